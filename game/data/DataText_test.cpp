/*
 * Pins down the edge cases of the number conversion and of the character-wise cut with literal
 * inputs.
 */
#include "game/data/DataText.h"

#include <climits>

#include <gtest/gtest.h>

TEST(DataText, ConvertsLikeTheCConversionAndSaturates) {
    // "- 5" gives 0 because the digits must follow the sign directly. Both int limits pass
    // unchanged, while the twenty-digit values saturate towards their sign.
    struct Case { const char* text; int expected; } cases[] = {
        {"42", 42}, {"  \t42abc", 42}, {"-7", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {nullptr, 0},
        {"- 5", 0}, {"12.9", 12}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(dataTextToInt(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(DataText, CutsAtCharactersNotBytes) {
    EXPECT_EQ(cutToChars("abcdef", 4), "abcd");
    EXPECT_EQ(cutToChars("abc", 19), "abc");
    // Three-byte characters: a byte cut at 4 would split the second one.
    EXPECT_EQ(cutToChars("\xe7\x8e\xa9\xe5\xae\xb6\xe5\x90\x8d", 2), "\xe7\x8e\xa9\xe5\xae\xb6");
    EXPECT_EQ(cutToChars("", 3), "");
}
