/*
 * Checks the settings file through real reads and writes in a scoped data directory: first start,
 * lookup by name, recovery from a damaged file, and reduction of numbers to 0 or 1. A restart is
 * imitated by creating a new SettingData over the same directory, since fields set in one object
 * reach another only through the file.
 */
#include "game/data/SettingData.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "engine/base/Log.h"
#include "game/data/DataTestSupport.h"

TEST(SettingData, FirstStartWritesBothSwitchesOn) {
    ScopedDataDir dir;
    SettingData s;
    s.init();
    EXPECT_EQ(s.musicEnabled, 1);
    EXPECT_EQ(s.effectEnabled, 1);
    std::string text = dir.read("setting.xml");
    // rfind with position 0 can match only at the start, so this requires the declaration to come
    // first.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>", 0), 0u);
    EXPECT_NE(text.find("<!--shoppingRecord-->"), std::string::npos);
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.Error());
    const TiXmlElement* e = doc.RootElement();
    EXPECT_STREQ(e->Value(), "shoppingRecord");
    // Walks the attributes in order, which pins the order in which visitFields names the fields.
    const TiXmlAttribute* a = e->FirstAttribute();
    ASSERT_TRUE(a && a->Next());
    EXPECT_STREQ(a->Name(), "musicEnabled");
    EXPECT_STREQ(a->Value(), "1");
    EXPECT_STREQ(a->Next()->Name(), "effectEnabled");
    EXPECT_STREQ(a->Next()->Value(), "1");
}

TEST(SettingData, ReadsByNameFromAnyElement) {
    ScopedDataDir dir;
    struct Case { const char* text; int music, effect; } cases[] = {
        {"<shoppingRecord effectEnabled=\"0\"/>", 1, 0},
        {"<other effectEnabled=\"1\" musicEnabled=\"0\"/>", 0, 1},
        {"<x musicEnabled=\"0\" effectEnabled=\"0\" extra=\"3\"/>", 0, 0},
        {"<x/>", 1, 1},
    };
    for (const Case& c : cases) {
        dir.write("setting.xml", c.text);
        // A new object for each case starts with both switches on, so an expected 1 for an absent
        // attribute shows the default was kept.
        SettingData s;
        s.readData();
        EXPECT_EQ(s.musicEnabled, c.music) << c.text;
        EXPECT_EQ(s.effectEnabled, c.effect) << c.text;
    }
}

TEST(SettingData, ToggleSurvivesARestartAndADamagedFileFallsBackToTheBackup) {
    ScopedDataDir dir;
    SettingData a;
    a.init();
    a.musicEnabled = 0;
    ASSERT_TRUE(a.writeData());
    SettingData b;
    b.init();
    EXPECT_EQ(b.musicEnabled, 0);
    EXPECT_EQ(b.effectEnabled, 1);
    // This third save puts music 0, effect 0 in the main file, while the backup holds the second
    // save, music 0, effect 1. That pair differs from the defaults 1, 1 and from the last save, so
    // reading it back below can only come from the backup.
    b.effectEnabled = 0;
    ASSERT_TRUE(b.writeData());

    // The text breaks off inside an attribute value, as after an interrupted write.
    dir.write("setting.xml", "<shoppingRecord musicEnabled=\"0");
    SettingData c;
    eng::resetLogErrorCount();
    c.init();
    EXPECT_GE(eng::logErrorCount(), 1);
    EXPECT_EQ(c.musicEnabled, 0) << "the backup: the save before the last";
    EXPECT_EQ(c.effectEnabled, 1);
    // The damaged text is kept under a second name, unchanged.
    EXPECT_EQ(dir.read("setting.xml.bad"), "<shoppingRecord musicEnabled=\"0");
}

TEST(SettingData, SwitchesReadAsZeroOrOne) {
    // "-3" counts as on because the test is for non-zero, not for positive; "x" converts to 0 and
    // so reads as off.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"7", 1}, {"-3", 1}, {"x", 0}};
    for (auto [text, expected] : cases) {
        SettingData d;
        ASSERT_TRUE(d.parseXml(std::string("<shoppingRecord musicEnabled=\"") + text + "\" effectEnabled=\"1\"/>"));
        EXPECT_EQ(d.musicEnabled, expected) << text;
    }
}
