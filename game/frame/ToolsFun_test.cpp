/*
 * Checks the shared ToolsFun object: text lookup by key, tolerant float comparison, angles of
 * vectors, and the action time with its speed-ups. The fixture writes two small language files and
 * makes their folder the asset root before a test body asks for the tools. The action-time test
 * sets mode and level on the shared profile first, because the result depends on them.
 */
#include "game/frame/ToolsFun.h"

#include <gtest/gtest.h>

#include "game/data/DataTestSupport.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"

namespace {

class ToolsFunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "OK" appears twice and "loading" is empty, to fix what a lookup does with duplicates and
        // empty elements.
        dir.write("dataXml/langueChineseValue.xml",
                  "<?xml version=\"1.0\" ?>\n<!--langueKeyVaule-->\n<strings>\n"
                  "<OK>好</OK><loading></loading><OK>second</OK><back>返回</back>\n</strings>\n");
        dir.write("dataXml/langueEnglishValue.xml",
                  "<?xml version=\"1.0\" ?>\n<!--langueKeyVaule-->\n<englishStrings>\n"
                  "<OK>OK</OK><retry>Retry</retry>\n</englishStrings>\n");
        dir.useAsAssetRoot();
    }
    void TearDown() override { resetGameState(); }
    ScopedDataDir dir;
};

TEST_F(ToolsFunTest, LookupUsesTheChineseTable) {
    ToolsFun* t = ToolsFun::sharedTools();
    EXPECT_EQ(t, ToolsFun::sharedTools());
    EXPECT_EQ(gLgeValue(SK::OK), "好");           // first occurrence wins
    EXPECT_EQ(gLgeValue(SK::loading), "default");  // empty element
    EXPECT_EQ(gLgeValue(SK::retry), "defaultTest"); // only in the English file
    EXPECT_EQ(gLgeValue(SK::TIPS_KILL), "defaultTest");
    EXPECT_EQ(t->getSceneSize(), eng::Size(800, 480));
}

TEST_F(ToolsFunTest, FloatEqualsAndAngles) {
    ToolsFun* t = ToolsFun::sharedTools();
    EXPECT_TRUE(t->floatEquals(1.0f, 1.0f));
    EXPECT_TRUE(t->floatEquals(1.0f, 1.000005f));
    // The accepted difference lies between about 0.000005 and 0.00002.
    EXPECT_FALSE(t->floatEquals(1.0f, 1.00002f));
    // Degrees run counter-clockwise from +x; straight left gives 180, not -180.
    const struct { eng::Vec2 p; float deg; } cases[] = {
        {{1, 0}, 0}, {{0, 1}, 90}, {{1, 1}, 45}, {{-1, 0}, 180}, {{0, -1}, -90}};
    for (const auto& c : cases) EXPECT_NEAR(t->getAngleByPos(c.p), c.deg, 1e-4) << c.p.x << "," << c.p.y;
}

TEST_F(ToolsFunTest, ActionTimeByModeLevelAndSpeedUps) {
    ToolsFun* t = ToolsFun::sharedTools();
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    profile->currentLevel = 5;
    profile->gameMode = 0;
    EXPECT_FLOAT_EQ(t->getActionTime(), 1.3f);
    profile->gameMode = 1;
    EXPECT_FLOAT_EQ(t->getActionTime(), 1.5f);
    // 16 × 0.06 = 0.96, and 1.5 - 0.96 = 0.54, still above the floor.
    for (int i = 0; i < 16; ++i) t->subActionTime(0.06f);
    EXPECT_NEAR(t->getActionTime(), 0.54f, 1e-5);
    // 0.54 - 0.06 would be 0.48, so the result stops at 0.5.
    t->subActionTime(0.06f);
    EXPECT_FLOAT_EQ(t->getActionTime(), 0.5f);
    t->subActionTime(0.06f);
    EXPECT_FLOAT_EQ(t->getActionTime(), 0.5f);
}

}  // namespace
