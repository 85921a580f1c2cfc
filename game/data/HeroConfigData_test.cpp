#include "game/data/HeroConfigData.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "engine/base/Log.h"
#include "game/data/DataTestSupport.h"

namespace {

// The saved attribute names in file order, written out independently of the reader.
std::vector<std::string> expectedNames() {
    // 13 single fields, then 4 + 8 + 8 + 4 + 32 numbered ones, 69 in all. Adding, removing or
    // moving a saved field has to be repeated here; since files are read by position, such a
    // change also shifts the values of profiles already saved.
    std::vector<std::string> n = {"userId", "loginTime", "url", "scoreRecord", "coinTotal", "diamondTotal",
                                  "character", "knife", "sprint", "protectCover", "currentLevel",
                                  "currentChallengeLevelBig", "currentChallengeLevelSmall"};
    for (int i = 0; i < 4; ++i) n.push_back("characterLevel" + std::to_string(i));
    for (int i = 0; i < 8; ++i) n.push_back("levelState" + std::to_string(i));
    for (int i = 0; i < 8; ++i) n.push_back("levelStar" + std::to_string(i));
    for (int i = 0; i < 4; ++i) n.push_back("characterState" + std::to_string(i));
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 4; ++k) n.push_back("levelChallengeState" + std::to_string(j) + std::to_string(k));
    return n;
}

// A profile text with the given values in file order (names as written).
std::string profileText(const std::vector<std::pair<std::string, std::string>>& attrs) {
    // Values are inserted as they are, without escaping, so a caller must pass text that is
    // already valid inside a quoted attribute.
    std::string s = "<?xml version=\"1.0\" ?>\n<!--personalInfo-->\n<personalInfo";
    for (auto& [k, v] : attrs) s += " " + k + "=\"" + v + "\"";
    return s + " />\n";
}

// The attributes of a default profile in file order, with the values named in over exchanged. The
// order comes from toXml(), as the reader needs it. A name in over that matches no attribute is
// ignored, so a misspelt one leaves the plain defaults.
std::vector<std::pair<std::string, std::string>> defaultsWith(std::map<std::string, std::string> over) {
    HeroConfigData d;
    std::unique_ptr<TiXmlDocument> doc(new TiXmlDocument());
    doc->Parse(d.toXml().c_str());
    std::vector<std::pair<std::string, std::string>> out;
    for (const TiXmlAttribute* a = doc->RootElement()->FirstAttribute(); a; a = a->Next())
        out.emplace_back(a->Name(), over.count(a->Name()) ? over[a->Name()] : a->ValueStr());
    return out;
}

}  // namespace

TEST(HeroConfigData, FirstStartWritesEveryFieldInOrderWithDefaults) {
    ScopedDataDir dir;
    HeroConfigData d;
    d.init();
    std::string text = dir.read("HeroConfig.xml");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>", 0), 0u);
    EXPECT_NE(text.find("<!--personalInfo-->"), std::string::npos);

    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.Error());
    const TiXmlElement* e = doc.RootElement();
    EXPECT_STREQ(e->Value(), "personalInfo");
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) names.push_back(a->Name());
    // The checksum comes last, after every field, so readers by position pass over it.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "checksum");
    names.pop_back();
    EXPECT_EQ(names, expectedNames());

    auto attr = [&](const char* n) { return std::string(e->Attribute(n) ? e->Attribute(n) : "?"); };
    EXPECT_EQ(attr("userId"), "-1");
    EXPECT_EQ(attr("loginTime"), "-1");
    EXPECT_EQ(attr("url"), "false");
    EXPECT_EQ(attr("coinTotal"), "3000");
    EXPECT_EQ(attr("protectCover"), "2");
    EXPECT_EQ(attr("characterLevel0"), "0");
    EXPECT_EQ(attr("characterLevel1"), "0");
    EXPECT_EQ(attr("characterLevel2"), "-1");
    EXPECT_EQ(attr("characterLevel3"), "-1");
    EXPECT_EQ(attr("characterState0"), "2");
    EXPECT_EQ(attr("characterState1"), "2");
    EXPECT_EQ(attr("characterState2"), "0");
    EXPECT_EQ(attr("levelState0"), "1");
    EXPECT_EQ(attr("levelState1"), "0");
    EXPECT_EQ(attr("levelChallengeState00"), "1");
    EXPECT_EQ(attr("levelChallengeState01"), "0");
    EXPECT_EQ(attr("levelChallengeState73"), "0");
}

TEST(HeroConfigData, SavedValuesComeBackAndGameModeIsNotSaved) {
    ScopedDataDir dir;
    HeroConfigData a;
    a.coinTotal = 123456;
    a.character = 1;
    a.levelStar[7] = 3;
    a.levelChallengeState[5][2] = 2;
    // Characters that XML reserves: they must be escaped on writing and decoded on reading to come
    // back the same.
    a.userId = "p<&>\"1";
    a.gameMode = 2;
    ASSERT_TRUE(a.writeData());
    HeroConfigData b;
    b.readData();
    EXPECT_EQ(b.coinTotal, 123456);
    EXPECT_EQ(b.character, 1);
    EXPECT_EQ(b.levelStar[7], 3);
    EXPECT_EQ(b.levelChallengeState[5][2], 2);
    EXPECT_EQ(b.userId, "p<&>\"1");
    // b is a new object, so a mode other than 0 could only have come from the file.
    EXPECT_EQ(b.gameMode, 0);
}

TEST(HeroConfigData, ReadsByPositionNotByName) {
    HeroConfigData d;
    // Names swapped by hand: the values still land by position.
    auto attrs = defaultsWith({{"coinTotal", "11"}, {"diamondTotal", "22"}});
    // Positions 4 and 5 are coinTotal and diamondTotal. Only the names change places; 11 still
    // stands fifth and so still goes to coinTotal.
    std::swap(attrs[4].first, attrs[5].first);
    ASSERT_TRUE(d.parseXml(profileText(attrs)));
    EXPECT_EQ(d.coinTotal, 11);
    EXPECT_EQ(d.diamondTotal, 22);

    // Missing trailing attributes keep the defaults; the element's name is not looked at.
    HeroConfigData e;
    // Five attributes fill the first five fields, userId to coinTotal. When they run out the
    // visitor returns early and the remaining fields stay as they were.
    ASSERT_TRUE(e.parseXml("<anything a=\"u\" b=\"t\" c=\"l\" d=\"77\" e=\"500\"/>"));
    EXPECT_EQ(e.userId, "u");
    EXPECT_EQ(e.url, "l");
    EXPECT_EQ(e.scoreRecord, 77);
    EXPECT_EQ(e.coinTotal, 500);
    EXPECT_EQ(e.diamondTotal, 0);
    EXPECT_EQ(e.protectCover, 2);
    EXPECT_EQ(e.levelState[0], 1);
}

TEST(HeroConfigData, TextsAreCutTo19And99Characters) {
    ScopedDataDir dir;
    std::string cjk;
    for (int i = 0; i < 25; ++i) cjk += "\xe7\x8e\xa9";  // 25 three-byte characters
    HeroConfigData d;
    ASSERT_TRUE(d.parseXml(profileText(defaultsWith(
        {{"userId", std::string(25, 'u')}, {"loginTime", cjk}, {"url", std::string(120, 'h')}}))));
    EXPECT_EQ(d.userId, std::string(19, 'u'));
    // 19 characters of three bytes each, 57 bytes: the limit counts characters, so a multi-byte
    // text keeps as many of them as an ASCII one.
    EXPECT_EQ(d.loginTime.size(), 19u * 3);
    EXPECT_EQ(d.url, std::string(99, 'h'));
    // The cut text is still valid UTF-8: the profile reads back after a save.
    ASSERT_TRUE(d.writeData());
    HeroConfigData again;
    eng::resetLogErrorCount();
    again.readData();
    // No errors means the file itself was accepted, not replaced by a backup or by defaults.
    EXPECT_EQ(eng::logErrorCount(), 0);
    EXPECT_EQ(again.loginTime, d.loginTime);
}

TEST(HeroConfigData, OutOfRangeIndicesAreClampedWithAMessage) {
    // The pointer to member lets one loop check a different int field in each row.
    struct Case { const char* name; const char* value; int HeroConfigData::*field; int expected; };
    const Case cases[] = {
        {"character", "9", &HeroConfigData::character, 3},
        {"character", "-4", &HeroConfigData::character, 0},
        {"coinTotal", "-5", &HeroConfigData::coinTotal, 0},
        {"diamondTotal", "-2147483648", &HeroConfigData::diamondTotal, 0},
        {"sprint", "-1", &HeroConfigData::sprint, 0},
        {"protectCover", "99999999999", &HeroConfigData::protectCover, 2147483647},
        {"scoreRecord", "-7", &HeroConfigData::scoreRecord, 0},
        {"knife", "7", &HeroConfigData::knife, 6},
        {"knife", "-1", &HeroConfigData::knife, 0},
        {"currentLevel", "8", &HeroConfigData::currentLevel, 7},
        {"currentLevel", "-3", &HeroConfigData::currentLevel, 0},
        {"currentChallengeLevelBig", "12", &HeroConfigData::currentChallengeLevelBig, 7},
        {"currentChallengeLevelSmall", "4", &HeroConfigData::currentChallengeLevelSmall, 3},
    };
    // A new object for each row keeps one clamped value from hiding the next.
    for (const Case& c : cases) {
        HeroConfigData d;
        eng::resetLogErrorCount();
        ASSERT_TRUE(d.parseXml(profileText(defaultsWith({{c.name, c.value}}))));
        EXPECT_EQ(d.*(c.field), c.expected) << c.name << "=" << c.value;
        // At least one, since the message may come from either stage: "99999999999" is already
        // reported by the number conversion, while "-2147483648" is a valid int and is reported by
        // the clamp.
        EXPECT_GE(eng::logErrorCount(), 1) << c.name;
    }

    HeroConfigData d;
    eng::resetLogErrorCount();
    ASSERT_TRUE(d.parseXml(profileText(defaultsWith({{"characterLevel1", "5"}, {"characterLevel2", "-2"},
                                                     {"levelState3", "3"}, {"levelStar4", "4"},
                                                     {"levelStar5", "-1"}, {"characterState3", "7"},
                                                     {"levelChallengeState72", "9"}}))));
    // Exactly one message for each of the seven bad values, which also shows that the untouched
    // defaults lie inside their ranges.
    EXPECT_EQ(eng::logErrorCount(), 7);
    EXPECT_EQ(d.characterLevel[1], 4);
    // The lower bound of a character level is -1, which marks a character that is not owned, so -2
    // is raised to -1 and not to 0.
    EXPECT_EQ(d.characterLevel[2], -1);
    EXPECT_EQ(d.levelState[3], 2);
    EXPECT_EQ(d.levelStar[4], 3);
    EXPECT_EQ(d.levelStar[5], 0);
    EXPECT_EQ(d.characterState[3], 2);
    EXPECT_EQ(d.levelChallengeState[7][2], 2);

    // A selected character that is only browsed (not owned) is kept; the hero's record falls
    // back to an owned character's, never before its own records.
    HeroConfigData s;
    eng::resetLogErrorCount();
    ASSERT_TRUE(s.parseXml(profileText(defaultsWith({{"character", "2"}}))));
    EXPECT_EQ(s.character, 2);
    EXPECT_EQ(eng::logErrorCount(), 0);
    // Character 2 has level -1 by default. The search for the lowest owned character finds
    // character 0 at level 0, hence record 0.
    EXPECT_EQ(s.heroRecordIndex(), 0 * kCharacterLevelCount + 0);
    HeroConfigData owned;
    ASSERT_TRUE(owned.parseXml(profileText(defaultsWith({{"character", "2"}, {"characterLevel2", "3"}}))));
    EXPECT_EQ(owned.character, 2);
    // With a level of 3 character 2 is owned and its own record is used: 2 * 5 + 3 = 13.
    EXPECT_EQ(owned.heroRecordIndex(), 2 * kCharacterLevelCount + 3);
}

// The store keeps the browsed character; the next start must not throw the choice away.
TEST(HeroConfigData, ASavedUnownedCharacterSurvivesARestart) {
    ScopedDataDir dir;
    HeroConfigData d;
    // Character 3 is not owned by default, so the saved choice and the hero that plays differ
    // after the restart.
    d.character = 3;
    ASSERT_TRUE(d.writeData());
    HeroConfigData back;
    back.readData();
    EXPECT_EQ(back.character, 3);
    EXPECT_EQ(back.heroRecordIndex(), 0);
}

TEST(HeroConfigData, ADamagedFileWithoutBackupIsKeptAsideAndDefaultsAreWritten) {
    // An empty file, one cut off inside an attribute, bytes that are not XML, and a document
    // without a root element.
    const std::string damaged[] = {"", "<personalInfo userId=\"1\" coinTotal=\"9", "\x01\x02garbage", "<!--only-->"};
    for (const std::string& text : damaged) {
        // A new directory for each text, so no .bad file or rewritten profile carries over from
        // the round before.
        ScopedDataDir dir;
        dir.write("HeroConfig.xml", text);
        HeroConfigData d;
        eng::resetLogErrorCount();
        d.readData();
        EXPECT_GE(eng::logErrorCount(), 1);
        // In the truncated text coinTotal begins with 9; the default shows that nothing is taken
        // from a refused file.
        EXPECT_EQ(d.coinTotal, 3000);
        EXPECT_EQ(d.characterLevel[2], -1);
        // Nothing of the player's is destroyed: the damaged file is kept aside.
        EXPECT_EQ(dir.read("HeroConfig.xml.bad"), text);
        // The second read goes through the defaults that the first one wrote, so those must form a
        // readable profile.
        HeroConfigData r;
        r.readData();
        EXPECT_EQ(r.coinTotal, 3000);
    }
}

// Each save keeps the file it replaces; a profile that cannot be read any more (a flipped byte,
// a truncated write) is kept aside and the backup's values come back, also on the start after.
TEST(HeroConfigData, AnUnreadableProfileIsKeptAsideAndTheBackupComesBack) {
    // The first "personalInfo" is in the XML comment, so the field values stay intact. The file is
    // refused only because the byte 0xFF cannot occur in UTF-8.
    const auto flipToNonUtf8 = [](std::string t) { t[t.find("personalInfo") + 3] = char(0xFF); return t; };
    const auto truncate = [](std::string t) { return t.substr(0, t.size() / 2); };
    // The unary plus turns each lambda into a function pointer; the two lambda types differ and
    // could not share one initializer list otherwise.
    for (auto damage : {+flipToNonUtf8, +truncate}) {
        ScopedDataDir dir;
        HeroConfigData first;
        first.coinTotal = 1234;
        first.levelState[3] = 2;
        ASSERT_TRUE(first.writeData());
        first.coinTotal = 5678;
        // The second save turns the 1234 file into the backup. Without it there would be nothing
        // to restore.
        ASSERT_TRUE(first.writeData());
        EXPECT_NE(dir.read("HeroConfig.xml.bak").find("coinTotal=\"1234\""), std::string::npos);
        const std::string bad = damage(dir.read("HeroConfig.xml"));
        dir.write("HeroConfig.xml", bad);
        dir.write("HeroConfig.xml.tmp.Ab12Cd", "<half a write");  // left by a killed save

        HeroConfigData back;
        back.readData();
        // The value of the save before last: 5678 was only in the damaged file, so recovery costs
        // the latest save.
        EXPECT_EQ(back.coinTotal, 1234);
        EXPECT_EQ(back.levelState[3], 2);
        EXPECT_EQ(dir.read("HeroConfig.xml.bad"), bad);
        EXPECT_FALSE(std::filesystem::exists(dir.file("HeroConfig.xml.tmp.Ab12Cd")));
        // The restored text was written back under the main name, so this start reads an ordinary
        // profile.
        HeroConfigData again;
        again.readData();
        EXPECT_EQ(again.coinTotal, 1234);
    }
}

// TinyXML turns "&#xD800;" into bytes that are not UTF-8; kept as they are, the next save would
// write them and the start after that would refuse the whole profile.
TEST(HeroConfigData, ABadCharacterReferenceInATextSurvivesTwoRestarts) {
    ScopedDataDir dir;
    HeroConfigData first;
    first.coinTotal = 4321;
    ASSERT_TRUE(first.writeData());
    std::string text = dir.read("HeroConfig.xml");
    const size_t at = text.find("userId=\"-1\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "userId=\"a&#xD800;b\"");
    text.erase(text.find(" checksum=\""), 20);  // edited by hand: no checksum any more
    dir.write("HeroConfig.xml", text);
    for (int start = 0; start < 2; ++start) {
        HeroConfigData d;
        eng::resetLogErrorCount();
        d.readData();
        EXPECT_EQ(d.coinTotal, 4321) << "start " << start;
        EXPECT_EQ(d.userId, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b") << "start " << start;
        EXPECT_EQ(eng::logErrorCount(), 0);
        ASSERT_TRUE(d.writeData());
    }
}

// A one-bit flip that the number reader would take as another value ("38" read as "3(" is 3):
// the checksum finds it, the damaged file is kept aside and the backup's values come back.
TEST(HeroConfigData, AFlippedDigitIsDamageNotAValue) {
    ScopedDataDir dir;
    HeroConfigData first;
    first.diamondTotal = 30;
    ASSERT_TRUE(first.writeData());
    first.diamondTotal = 38;
    ASSERT_TRUE(first.writeData());
    std::string text = dir.read("HeroConfig.xml");
    const size_t at = text.find("diamondTotal=\"38\"");
    ASSERT_NE(at, std::string::npos);
    text[at + 15] = char(text[at + 15] ^ 0x10);  // '8' becomes '('
    dir.write("HeroConfig.xml", text);

    HeroConfigData back;
    back.readData();
    EXPECT_EQ(back.diamondTotal, 30);
    EXPECT_EQ(dir.read("HeroConfig.xml.bad"), text);
}

// The profile damaged during a level, saved over, then damaged again: the backup is still the
// last good file, so the player keeps the coins and levels instead of starting from defaults.
TEST(HeroConfigData, ADamagedProfileNeverBecomesTheBackup) {
    ScopedDataDir dir;
    HeroConfigData d;
    d.coinTotal = 12521;
    d.levelState[4] = 1;
    ASSERT_TRUE(d.writeData());
    ASSERT_TRUE(d.writeData());
    dir.write("HeroConfig.xml", "<?xml version=\"1.0\" ?>\n<personalInfo userId=\"-1\" loginT");
    d.coinTotal = 12600;
    ASSERT_TRUE(d.writeData());  // the end of the level
    EXPECT_NE(dir.read("HeroConfig.xml.bak").find("coinTotal=\"12521\""), std::string::npos);
    dir.write("HeroConfig.xml", "\x01garbage");

    HeroConfigData back;
    back.readData();
    EXPECT_EQ(back.coinTotal, 12521);
    EXPECT_EQ(back.levelState[4], 1);
}
