/*
 * Builds a UI layer from a JSON layout, sends touches through the Director's dispatcher and checks
 * who receives them. The fixture places a counting layer in the same scene: a touch the UI takes
 * leaves that count alone, and one it lets through raises it, while a second counter records
 * button releases. Both counters run on through a test, so each expected value includes the steps
 * before it. The layout reader is also tested by itself on malformed text, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/UIWidget.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

namespace {

// A receiver standing for the screen beneath: a targeted layer at the menu priority.
struct Beneath : Layer {
    int began = 0;
    // Returning true claims the touch, and the count shows that the UI layer let it through.
    bool onTouchBegan(Touch*) override { ++began; return true; }
};

class UITest : public eng::test::SceneTest {
protected:
    // The base setup runs first because it provides the scene that the layers are added to.
    void SetUp() override {
        SceneTest::SetUp();
        beneath = new Beneath;
        beneath->init();
        beneath->setTouchMode(TouchMode::OneByOne);
        beneath->setTouchPriority(kMenuTouchPriority);
        beneath->setTouchEnabled(true);
        scene->addChild(beneath);
        // Gives up the reference held since new. The scene keeps the layer alive, so the pointer
        // stays usable in the tests.
        beneath->release();

        // Must come before the layout is loaded, since panel.json is looked up under this root.
        FileUtils::instance().setAssetRoot(eng::test::kEffectsData);
        root = widgetFromJsonFile("panel.json");
        layer = UILayer::create();
        layer->addWidget(root);
        scene->addChild(layer, 1);
        // The cast does not check the widget's kind. A name that is not found stays null through
        // the cast and is caught by the assertion.
        ok = static_cast<UIButton*>(layer->getWidgetByName("okBtn"));
        ASSERT_NE(ok, nullptr);
        ok->addReleaseEvent([this](UIWidget* w) {
            EXPECT_EQ(w, ok);
            ++released;
        });
    }
    void TearDown() override {
        // The asset root is global, so it is put back for tests that run later.
        FileUtils::instance().setAssetRoot("assets/");
        SceneTest::TearDown();
    }
    // Sends one touch to the dispatcher. The second point is the same place with y counted from
    // the opposite edge of a 480-high screen: y = 200 becomes 280.
    static void touch(TouchDispatcher::Phase phase, Vec2 p, int id = 1) {
        Director::instance().getTouchDispatcher().handle(phase, {{id, p, Vec2(p.x, 480 - p.y)}});
    }
    // Runs a whole press, move and release under one touch id, so the dispatcher sees a single
    // touch. The move is sent even when both points are equal.
    static void tap(Vec2 down, Vec2 up) {
        touch(TouchDispatcher::Phase::Began, down);
        touch(TouchDispatcher::Phase::Moved, up);
        touch(TouchDispatcher::Phase::Ended, up);
    }
    Beneath* beneath = nullptr;
    UIWidget* root = nullptr;
    UILayer* layer = nullptr;
    UIButton* ok = nullptr;
    int released = 0;
};

// okBtn: centre (300, 200) in the scene (panel at 200,100 + 100,100), 64 × 64.
constexpr Vec2 kOk{300, 200};

TEST_F(UITest, LayoutBuildsNamedNestedWidgetsWithDefaults) {
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(800, 480));
    UIWidget* panel = root->findWidget("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->kind(), UIWidget::Kind::Layout);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_FALSE(panel->isTouchEnabled());

    EXPECT_EQ(ok->getParent(), panel);
    EXPECT_EQ(ok->getTag(), 12);
    EXPECT_TRUE(ok->isTouchEnabled());
    // The button is anchored at its centre, while the panel above is anchored at its corner.
    EXPECT_EQ(ok->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ok->getContentSize(), Size(64, 64));
    // With the centre at (300, 200) and a size of 64, the corner is 300 - 32 = 268 and 200 - 32 =
    // 168.
    EXPECT_EQ(ok->getWorldRect(), Rect(268, 168, 64, 64));
    EXPECT_EQ(root->findWidget("sizedByImage")->getContentSize(), Size(8, 8));  // spark.png

    auto* bg = static_cast<UIImageView*>(root->findWidget("bg"));
    EXPECT_EQ(bg->kind(), UIWidget::Kind::ImageView);
    EXPECT_FALSE(bg->isTouchEnabled());
    auto* coin = static_cast<UILabelAtlas*>(root->findWidget("coin"));
    EXPECT_EQ(coin->getStringValue(), "120");
    // Three characters make 12, so each is 4 wide; the five characters set below make 20.
    EXPECT_EQ(coin->getContentSize(), Size(12, 4));
    coin->setStringValue("99999");
    EXPECT_EQ(coin->getContentSize(), Size(20, 4));

    // The unknown type is skipped with its children; only that is logged.
    EXPECT_EQ(root->findWidget("mystery"), nullptr);
    EXPECT_EQ(root->findWidget("lost"), nullptr);
    EXPECT_EQ(logErrorCount(), 1);
}

TEST_F(UITest, ReleaseFiresOnlyOnReleaseInsideAndWhileTouchable) {
    // The button reaches 32 from its centre, so an offset of 10 is still inside and the 100 used
    // next is outside.
    tap(kOk, kOk + Vec2(10, 10));
    EXPECT_EQ(released, 1);
    tap(kOk, kOk + Vec2(100, 0));  // dragged off before release
    EXPECT_EQ(released, 1);
    touch(TouchDispatcher::Phase::Began, kOk);  // off and back on counts as inside
    touch(TouchDispatcher::Phase::Moved, kOk + Vec2(100, 0));
    touch(TouchDispatcher::Phase::Moved, kOk);
    EXPECT_TRUE(ok->isPressed());
    touch(TouchDispatcher::Phase::Ended, kOk);
    EXPECT_EQ(released, 2);

    ok->setTouchEnabled(false);
    tap(kOk, kOk);
    EXPECT_EQ(released, 2);
    ok->setTouchEnabled(true);
    // The touch setting is checked again at release: a press that began properly does not fire
    // once touch is off.
    touch(TouchDispatcher::Phase::Began, kOk);  // touch disabled between press and release
    ok->setTouchEnabled(false);
    touch(TouchDispatcher::Phase::Ended, kOk);
    EXPECT_EQ(released, 2);
    // Each condition is undone before the next is tried; otherwise a later case could pass for the
    // earlier reason.
    ok->setTouchEnabled(true);

    ok->setEnabled(false);
    tap(kOk, kOk);
    EXPECT_EQ(released, 2);
    ok->setEnabled(true);
    touch(TouchDispatcher::Phase::Began, kOk);
    // A cancelled touch ends without a release event, even though it ends inside the button.
    touch(TouchDispatcher::Phase::Cancelled, kOk);
    EXPECT_EQ(released, 2);
    ok->setVisible(false);
    tap(kOk, kOk);
    EXPECT_EQ(released, 2);
    ok->setVisible(true);
    // A last plain tap shows that the button still works, so the missing releases above came from
    // the states under test.
    tap(kOk, kOk);
    EXPECT_EQ(released, 3);
}

TEST_F(UITest, LayerTakesTouchesOnButtonsAndModalAreasBeforeTheScreenBeneath) {
    tap(kOk, kOk);  // a button swallows
    EXPECT_EQ(released, 1);
    EXPECT_EQ(beneath->began, 0);
    ok->setEnabled(false);  // a disabled button in front still absorbs
    tap(kOk, kOk);
    EXPECT_EQ(beneath->began, 0);
    // The button is still disabled from the step before, so it is the touch setting that decides
    // whether a touch is absorbed, not the enabled state.
    ok->setTouchEnabled(false);  // a button with touch off lets it through
    tap(kOk, kOk);
    EXPECT_EQ(beneath->began, 1);
    tap(Vec2(700, 50), Vec2(700, 50));  // the touch-enabled "modal" layout absorbs
    EXPECT_EQ(beneath->began, 1);
    tap(Vec2(50, 400), Vec2(50, 400));  // nothing touch-enabled there
    EXPECT_EQ(beneath->began, 2);
    // Hiding the layer turns off its modal areas too: the point that was absorbed above now
    // reaches the layer beneath.
    layer->setVisible(false);
    tap(Vec2(700, 50), Vec2(700, 50));
    EXPECT_EQ(beneath->began, 3);
}

TEST_F(UITest, ShownButtonsForTheStateDump) {
    ok->setEnabled(false);
    auto shown = layer->shownButtons();
    ASSERT_EQ(shown.size(), 2u);  // hiddenBtn is not shown
    EXPECT_EQ(shown[0].name, "okBtn");
    EXPECT_EQ(shown[0].tag, 12);
    EXPECT_EQ(shown[0].normalImage, "spark.png");
    EXPECT_FALSE(shown[0].enabled);
    // The two flags are reported separately: disabling the button leaves its touch setting on.
    EXPECT_TRUE(shown[0].touchEnabled);
    EXPECT_EQ(shown[0].rect, Rect(268, 168, 64, 64));
    EXPECT_EQ(shown[1].name, "sizedByImage");
    // Hiding the parent removes both buttons from the list, although their own visible flags are
    // unchanged.
    root->findWidget("panel")->setVisible(false);
    EXPECT_TRUE(layer->shownButtons().empty());
}

TEST(UILayoutReaderTest, MalformedLayoutsGiveAnEmptyRoot) {
    // 5000 objects opened and never closed. A reader that recursed without a depth limit could run
    // out of stack here.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "{\"root\":";
    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x01{]"},
        {"truncated", "{\"root\": {\"type\": \"Layout\", \"name\": \"a\""},
        {"not an object", "[1, 2]"},
        {"no root", "{\"version\": 1}"},
        {"root of unknown type", "{\"root\": {\"type\": \"Wheel\", \"name\": \"w\"}}"},
        {"root not an object", "{\"root\": 5}"},
        {"deep nesting", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetLogErrorCount();
        UIWidget* w = widgetFromJsonText(c.text, c.what);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->getChildren().empty());
        // The truncated text names a widget "a" before it breaks off, so this shows that no
        // half-read tree is returned.
        EXPECT_EQ(w->findWidget("a"), nullptr);
        EXPECT_GE(logErrorCount(), 1);
    }
    // Wrong value types keep defaults; the widget survives.
    resetLogErrorCount();
    UIWidget* w = widgetFromJsonText(R"({"root": {"type": "Button", "name": "b", "x": "far", "visible": "yes",
        "children": 3, "tag": 1e300}})", "types");
    EXPECT_EQ(w->getName(), "b");
    EXPECT_EQ(w->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(w->isVisible());
    // 1e300 is a valid JSON number but far outside the range of an int, so the tag keeps its
    // default.
    EXPECT_EQ(w->getTag(), 0);
    // One error for each bad value: x, visible, children and tag.
    EXPECT_EQ(logErrorCount(), 4);
    EXPECT_TRUE(widgetFromJsonFile("/nonexistent/layout.json")->getChildren().empty());
}

}  // namespace
