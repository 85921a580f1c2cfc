/*
 * Checks the language reader against small in-memory documents, broken files and the shipped
 * language files, and pins the order of the string key table. The cases depend on each other's
 * subject: the reader stores texts under element names, and the key table supplies the names that
 * the shipped files must contain.
 */
#include "game/frame/LangueFile.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/data/DataTestSupport.h"
#include "game/frame/StringKey.h"

TEST(LangueFile, ReadingRules) {
    std::map<std::string, std::string> table;
    ASSERT_TRUE(parseLangueText(R"(<?xml version="1.0" encoding="UTF-8" ?>
<!--langueKeyVaule-->
<anyRoot>
  <loading></loading>
  <OK attr="ignored">first</OK>
  <OK>second</OK>
  <back><inner>x</inner></back>
  <notAKey>stored</notAKey>
  <TIPS_CONTINUE>点击屏幕继续</TIPS_CONTINUE>
</anyRoot>)", "fixture", TIXML_ENCODING_UTF8, table));
    EXPECT_EQ(table.at("loading"), "default");
    EXPECT_EQ(table.at("OK"), "first");
    EXPECT_EQ(table.at("back"), "default");
    EXPECT_EQ(table.at("notAKey"), "stored");
    EXPECT_EQ(table.at("TIPS_CONTINUE"), "点击屏幕继续");
    // Seven child elements were not needed for five entries: the six in the fixture include OK
    // twice, and the nested inner element is not counted because only direct children of the root
    // are read.
    EXPECT_EQ(table.size(), 5u);

    // A second file does not overwrite what the table already holds.
    ASSERT_TRUE(parseLangueText("<s><OK>third</OK><retry>again</retry></s>", "more", TIXML_ENCODING_UNKNOWN, table));
    EXPECT_EQ(table.at("OK"), "first");
    EXPECT_EQ(table.at("retry"), "again");
}

TEST(LangueFile, MissingOrMalformedFileLeavesTheTable) {
    ScopedDataDir dir;
    dir.useAsAssetRoot();
    // The root element is left unclosed, so the parse fails even though a complete OK entry comes
    // before the break.
    dir.write("dataXml/bad.xml", "<strings><OK>yes</OK>");
    std::map<std::string, std::string> table{{"OK", "kept"}};
    eng::resetLogErrorCount();
    EXPECT_FALSE(readLangueFile("dataXml/absent.xml", TIXML_ENCODING_UTF8, table));
    EXPECT_FALSE(readLangueFile("dataXml/bad.xml", TIXML_ENCODING_UTF8, table));
    // Each of the two failed reads must log at least once.
    EXPECT_GE(eng::logErrorCount(), 2);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("OK"), "kept");
}

TEST(StringKey, TableOrderAndFamilies) {
    EXPECT_EQ(SK::STRING_KEY_COUNT, 276);
    // The samples sit at the edges of the key families, where a missing or extra key would shift
    // everything behind it. NAME and DESC alternate in the skills, so SKILL_9_DESC is 25 + 2 * 9 +
    // 1 = 44; likewise ACHIEVEMENT_34_DESC is 118 + 2 * 34 + 1 = 187.
    struct Case { int index; const char* key; } cases[] = {
        {0, "OK"}, {18, "PERSONALDATA_ACHIEVEMENTS"}, {19, "CHARACTER_0_NAME"}, {24, "CHARACTER_2_DESC"},
        {25, "SKILL_0_NAME"}, {26, "SKILL_0_DESC"}, {44, "SKILL_9_DESC"}, {45, "PROP_0_NAME"},
        {75, "KNIFE_0_NAME"}, {89, "RECORD_0_TITLE"}, {92, "RECORD_0_NAME"}, {105, "RECORD_0_VALUE"},
        {118, "ACHIEVEMENT_0_NAME"}, {187, "ACHIEVEMENT_34_DESC"}, {188, "TASK_0_DESC"}, {217, "TASK_29_DESC"},
        {218, "shopName"}, {227, "teachTips1"}, {233, "loading"}, {236, "gameTips1"}, {258, "gameTips23"},
        {263, "TIPS_CONTINUE"}, {275, "default"},
    };
    for (const Case& c : cases) EXPECT_STREQ(gLangueValueKey[size_t(c.index)], c.key) << c.index;
    EXPECT_EQ(int(K.loading), 233);
    EXPECT_EQ(int(SK::default_), 275);
    for (size_t i = SK::STRING_KEY_COUNT; i < gLangueValueKey.size(); ++i) ASSERT_STREQ(gLangueValueKey[i], "") << i;
}

// Both shipped language files hold a real text for every key and read without an error.
TEST(LangueFile, RealLanguageFilesCoverEveryKey) {
    ScopedDataDir dir;
    useRealAssets();
    eng::resetLogErrorCount();
    std::map<std::string, std::string> zh, en;
    ASSERT_TRUE(readLangueFile("dataXml/langueChineseValue.xml", TIXML_ENCODING_UTF8, zh));
    ASSERT_TRUE(readLangueFile("dataXml/langueEnglishValue.xml", TIXML_ENCODING_UNKNOWN, en));
    EXPECT_EQ(eng::logErrorCount(), 0);
    for (int k = 0; k < SK::STRING_KEY_COUNT; ++k) {
        const char* key = gLangueValueKey[size_t(k)];
        for (auto* table : {&zh, &en}) {
            auto it = table->find(key);
            ASSERT_NE(it, table->end()) << key;
            // The key "default" is exempt because its own text may equal the reader's fallback;
            // for other keys that text would mean an empty entry.
            if (std::strcmp(key, "default") != 0) {
                EXPECT_NE(it->second, "default") << key;
            }
        }
    }
    // Every key was found above, so with distinct keys an equal size also rules out entries that
    // the key table does not know.
    EXPECT_EQ(zh.size(), size_t(SK::STRING_KEY_COUNT));
    EXPECT_EQ(en.size(), size_t(SK::STRING_KEY_COUNT));
    EXPECT_NE(en.at("ABOUT").find('\n'), std::string::npos);  // line breaks survive the reader
}
