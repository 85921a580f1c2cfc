#include "game/menus/GambleRules.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

const int* rewardsOf(int kind) {
    return kind == 0 ? gValueRewardGolden : kind == 1 ? gValueDia1Reward : gValueDia2Reward;
}
const int* weightsOf(int kind) {
    return kind == 0 ? gValuePercent : kind == 1 ? gValueDia1Percent : gValueDia2Percent;
}

TEST(GambleRules, TableTotalsAndIndexBoundaries) {
    EXPECT_EQ(gambleCumulativeWeight(0, 10), 399);
    EXPECT_EQ(gambleCumulativeWeight(1, 9), 344);
    EXPECT_EQ(gambleCumulativeWeight(2, 10), 364);
    EXPECT_EQ(gambleCumulativeWeight(0, 0), 0);

    struct Case { int kind; long r; int index; };
    const Case cases[] = {
        {0, 0, 0}, {0, 54, 0}, {0, 55, 1}, {0, 379, 6}, {0, 380, 7}, {0, 397, 8}, {0, 398, 9},
        {0, 399, 0},  // beyond the table: none matches
        {1, 324, 5}, {1, 325, 6}, {1, 343, 8}, {1, 344, 0},
        {2, 344, 6}, {2, 345, 7}, {2, 363, 9}, {2, -1, 0}, {7, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gambleIndexOf(c.kind, c.r), c.index) << "kind " << c.kind << " r " << c.r;
    }
}

// Sweeping r over one whole modulus hits every reachable index exactly (weight) times, so this
// checks the odds, the tier caps and which prizes restart the counter all at once.
TEST(GambleRules, TiersCapPrizesAndRestartCounters) {
    struct Case {
        int kind;
        int counter;
        int modulus;
        int lastIndex;            // highest reachable index
        std::set<int> resetting;  // indices that put the counter back to 0
    };
    const Case cases[] = {
        {0, 0, 380, 6, {}},       {0, 9, 380, 6, {}},       {0, 10, 398, 8, {7, 8}},
        {0, 19, 398, 8, {7, 8}},  {0, 20, 399, 9, {9}},     {0, 57, 399, 9, {9}},
        {1, 0, 325, 5, {}},       {1, 10, 343, 7, {6, 7}},  {1, 20, 344, 8, {8}},
        {2, 0, 345, 6, {}},       {2, 10, 363, 8, {6, 7}},  {2, 20, 364, 9, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " counter " << c.counter);
        std::map<int, int> hits;  // prize index -> count
        for (long r = 0; r < c.modulus; ++r) {
            int counter = c.counter;
            // A large multiple of the modulus must not change the outcome.
            int prize = gambleWeightedPrize(c.kind, counter, r + 1000L * c.modulus);
            int index = -1;
            for (int i = 0; i < gambleTableSize(c.kind); ++i)
                if (rewardsOf(c.kind)[i] == prize) index = i;
            ASSERT_GE(index, 0);
            ++hits[index];
            EXPECT_EQ(counter, c.resetting.count(index) ? 0 : c.counter) << "index " << index;
        }
        EXPECT_EQ(hits.rbegin()->first, c.lastIndex);
        for (auto [index, count] : hits) EXPECT_EQ(count, weightsOf(c.kind)[index]) << index;
    }
}

}  // namespace
