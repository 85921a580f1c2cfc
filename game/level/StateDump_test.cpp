#include "game/level/StateDump.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "game/data/DataTestSupport.h"
#include "game/data/HeroConfigData.h"

// The dump's profile is the record in memory, field for field as its file would hold it: the
// same names in the same order, texts as strings (also "-1" and "false"), the rest as numbers.
TEST(GameStateDump, TheProfileListsEverySavedFieldInFileOrder) {
    ScopedDataDir dir;
    auto* d = new HeroConfigData();
    d->loginTime = "2014-01-16 <&>";
    d->coinTotal = -5;
    d->levelChallengeState[7][3] = 2;
    HeroConfigData::s_sharedHeroConfigData.reset(d);

    nlohmann::ordered_json dump;
    addGameStateToDump(dump);
    const nlohmann::ordered_json& profile = dump["profile"];
    ASSERT_TRUE(profile.is_object()) << dump.dump();

    TiXmlDocument doc;
    doc.Parse(d->toXml().c_str());
    ASSERT_FALSE(doc.Error());
    auto it = profile.items().begin();
    int texts = 0;
    for (const TiXmlAttribute* a = doc.RootElement()->FirstAttribute(); a; a = a->Next(), ++it) {
        if (a->NameTStr() == "checksum") break;  // the file's own, not a field
        ASSERT_NE(it, profile.items().end()) << "missing " << a->Name();
        EXPECT_EQ(it.key(), a->Name());
        if (it.value().is_string()) {
            ++texts;
            EXPECT_EQ(it.value().get<std::string>(), a->ValueStr()) << a->Name();
        } else {
            EXPECT_EQ(std::to_string(it.value().get<int>()), a->ValueStr()) << a->Name();
        }
    }
    EXPECT_EQ(it, profile.items().end());
    EXPECT_EQ(texts, 3);
    EXPECT_EQ(profile["userId"], "-1");
    EXPECT_EQ(profile["url"], "false");
    EXPECT_EQ(profile["levelChallengeState73"], 2);
}
