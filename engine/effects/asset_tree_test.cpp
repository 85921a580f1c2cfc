// The generated asset tree read through the effect readers: every armature project, particle
// file and the lottery layout loads and plays without a logged error.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/SpriteFrameCache.h"
#include "engine/effects/Armature.h"
#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/UIWidget.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

namespace {

// The macro has to expand to a string literal, because it is joined to "/assets" at compile time.
const std::string kAssets = KWAFE_BUILD_DIR "/assets";

// Points the file reader at the generated tree for one test and starts it with no armature data
// registered. Both settings live in singletons, so they are undone afterwards.
class AssetTreeTest : public eng::test::SceneTest {
protected:
    void SetUp() override {
        // Skipping returns from SetUp at once, so the base set-up does not run. GoogleTest still
        // calls TearDown after a skip, so the steps there have to cope with that.
        if (!std::filesystem::exists(kAssets + "/heroSprites/loli1.xml")) GTEST_SKIP() << "no asset tree in " << kAssets;
        SceneTest::SetUp();
        FileUtils::instance().setAssetRoot(kAssets);
        // Data registered by earlier tests could otherwise stand in for a project that fails to
        // load here.
        ArmatureDataManager::instance().removeAll();
    }
    void TearDown() override {
        ArmatureDataManager::instance().removeAll();
        // Later tests in the same process would otherwise read their files from the generated
        // tree.
        FileUtils::instance().setAssetRoot("assets/");
        SceneTest::TearDown();
    }
};

TEST_F(AssetTreeTest, ArmatureProjectsLoadAndPlayEveryMovement) {
    struct Project {
        const char* stem;
        const char* armature;
        std::vector<std::string> movements;
    };
    const std::vector<std::string> hero = {"paobu", "juqiang1", "juqiang2", "juqiang3", "shuaidao",
                                           "shangsheng", "fangun", "xiajiang", "chongci"};
    const std::vector<std::string> boss = {"yidong", "gongji1", "gongji2"};
    const Project projects[] = {
        {"heroSprites/loli1", "loli1", hero}, {"heroSprites/loli2", "loli2", hero},
        {"heroSprites/loli3", "loli3", hero}, {"heroSprites/loli4", "loli4", hero},
        {"heroSprites/loli5", "loli5", hero}, {"monsters/monster20", "xieeyisheng", boss},
        {"monsters/monster21", "xieeyujing", boss},
    };
    for (const Project& p : projects) {
        SCOPED_TRACE(p.stem);
        ArmatureDataManager::instance().addArmatureProject(p.stem);
        Armature* a = Armature::create(p.armature);
        scene->addChild(a);
        EXPECT_GT(a->getBoneCount(), 0u);
        for (const std::string& m : p.movements) {
            a->getAnimation()->play(m);
            // A failed play leaves the current movement as it was, so comparing the name catches a
            // movement absent from the skeleton.
            EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), m);
            frames(2);
        }
        // The arguments after the name are blend, pass length in frames and looping; −1 leaves
        // blend and looping to the movement's own data.
        a->getAnimation()->play(p.movements[0], -1, 60, -1);  // the bosses' faster pace
        frames(2);
        a->removeFromParent();
    }
    // One check after the loop covers each project; the trace names the project only for failures
    // inside the loop.
    EXPECT_EQ(logErrorCount(), 0);
}

TEST_F(AssetTreeTest, ParticleFilesLoadWithTheirTexturesAndEmit) {
    for (const char* file : {"ui/item/coinPartical.plist", "particles/fire.plist", "particles/particle1.plist",
                             "particles/particle2.plist", "particles/particle3.plist", "particles/particle4.plist",
                             "particles/particle5.plist", "particles/particle6.plist",
                             "particles/particle7.plist"}) {
        SCOPED_TRACE(file);
        ParticleSystem* ps = ParticleSystem::create(file);
        scene->addChild(ps);
        EXPECT_NE(ps->getTexture(), nullptr);
        EXPECT_GT(ps->getTotalParticles(), 0);
        // Restarts emission from an empty pool, so the count below comes from the 10 frames that
        // follow.
        ps->resetSystem();
        frames(10);
        EXPECT_GT(ps->getParticleCount(), 0u);
    }
    EXPECT_EQ(logErrorCount(), 0);
}

TEST_F(AssetTreeTest, LotteryLayoutBuildsItsNamedWidgets) {
    // The lookups below go by exact string, so the names have to match the layout file's spelling,
    // "gombleButton0" included.
    UIWidget* root = widgetFromJsonFile("ui/gamebleUi_1/gamebleUi_1.json");
    for (const char* name : {"gambleRoot", "shutDown", "gombleButton0", "gambleButton1", "gambleButton2", "gambleRest",
                             "gamble0", "gamble1", "gamble2", "labelAtlasG", "labelAtlasDia"})
        EXPECT_NE(root->findWidget(name), nullptr) << name;
    EXPECT_EQ(logErrorCount(), 0);
}

}  // namespace
