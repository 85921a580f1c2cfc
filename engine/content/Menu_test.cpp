/*
 * Feeds hand-made touches through the Director's dispatcher to a running scene with a menu, and
 * checks which items call back, which layers see the touch and how the items look. The fixture
 * puts a counting layer behind the menu, so a touch the menu leaves unclaimed shows up as a count
 * there. Later tests add rival receivers, remove nodes in the middle of a gesture, or skip touches
 * and check item kinds and alignment directly. Positions and sizes are picked so that expected
 * results can be worked out by hand.
 */
#include "engine/content/Menu.h"

#include "engine/content/ContentTestFixture.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"

namespace eng {
namespace {

using Phase = TouchDispatcher::Phase;

// Counts what reaches it, as a standard (all-at-once) layer or a targeted one.
class Recorder : public Layer {
public:
    static Recorder* create(bool targeted, int priority, bool swallows) {
        auto* r = createAutoreleased<Recorder>();
        if (targeted) r->setTouchMode(TouchMode::OneByOne);
        r->setTouchPriority(priority);
        r->setSwallowsTouches(swallows);
        r->setTouchEnabled(true);
        return r;
    }
    // With claim left true, a targeted recorder claims each touch offered to it; its swallow flag
    // then decides whether receivers behind it see that touch.
    bool onTouchBegan(Touch*) override { ++began; return claim; }
    void onTouchEnded(Touch*) override { ++ended; }
    // Counts calls, not fingers: a list holding several touches adds one.
    void onTouchesBegan(const TouchList&) override { ++began; }
    void onTouchesEnded(const TouchList&) override { ++ended; }
    int began = 0, ended = 0;
    bool claim = true;
};

// Scene shared by the tests: the standard layer at priority 0, the menu at z-order 1 and one item
// in it. The nodes are held as raw pointers, so a test that takes one out of the tree must keep
// its own reference if it goes on using it.
class MenuTouchTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        scene_ = Scene::create();
        standard_ = Recorder::create(false, 0, false);
        scene_->addChild(standard_);
        menu_ = Menu::create();
        // A new menu is centred on the window; at the origin the item's position is also its scene
        // position.
        menu_->setPosition(0, 0);
        scene_->addChild(menu_, 1);
        // 12 x 6, centred on (100, 100): x 94..106, y 97..103.
        item_ = MenuItemImage::create("wide.png", "small.png", [this](Ref* s) {
            ++activations_;
            sender_ = s;
        });
        item_->setPosition(100, 100);
        item_->setTag(7);
        menu_->addChild(item_);
        Director::instance().runWithScene(scene_);
        step();
    }
    void touch(Phase phase, Vec2 p, int id = 1) {
        // Enters below the window conversion, so p is in scene points with y counted upwards.
        // WorksWhileTheDirectorIsPaused uses the pixel entry instead.
        Director::instance().getTouchDispatcher().handle(phase, {{id, p, p}});
    }
    void tap(Vec2 p) {
        touch(Phase::Began, p);
        touch(Phase::Ended, p);
    }

    Scene* scene_ = nullptr;
    Recorder* standard_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemImage* item_ = nullptr;
    int activations_ = 0;
    Ref* sender_ = nullptr;
};

TEST_F(MenuTouchTest, ActivatesOnlyOnReleaseInside) {
    const Vec2 in(100, 100), in2(105, 102), out(150, 100);
    struct Gesture {
        const char* name;
        std::vector<std::pair<Phase, Vec2>> steps;
        int activations;
        int layerBegan;
    };
    // Each row gives the steps, then the expected activations and the touches the standard layer
    // should see. A press on the item is claimed even if it ends in no activation, so the layer
    // counts 0. In the last row the press lands outside: the layer gets it, and sliding onto the
    // item afterwards does not select it.
    const Gesture gestures[] = {
        {"tap", {{Phase::Began, in}, {Phase::Ended, in}}, 1, 0},
        {"slide within", {{Phase::Began, in}, {Phase::Moved, in2}, {Phase::Ended, in2}}, 1, 0},
        {"slide off", {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Ended, out}}, 0, 0},
        {"off and back", {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Moved, in}, {Phase::Ended, in}}, 1, 0},
        {"released off, unmoved", {{Phase::Began, in}, {Phase::Ended, out}}, 0, 0},
        {"cancelled", {{Phase::Began, in}, {Phase::Cancelled, in}}, 0, 0},
        {"pressed off", {{Phase::Began, out}, {Phase::Moved, in}, {Phase::Ended, in}}, 0, 1},
    };
    for (const Gesture& g : gestures) {
        // Counters restart for each row, so one gesture cannot hide the result of another. sender_
        // is not reset and keeps the last activation's item for the check after the loop.
        activations_ = 0;
        standard_->began = 0;
        for (auto& [phase, p] : g.steps) touch(phase, p);
        EXPECT_EQ(activations_, g.activations) << g.name;
        EXPECT_EQ(standard_->began, g.layerBegan) << g.name;
        EXPECT_FALSE(item_->isSelected()) << g.name;
        EXPECT_EQ(menu_->getSelectedItem(), nullptr) << g.name;
    }
    EXPECT_EQ(sender_, item_);

    // While pressed the selected image shows; sliding off shows the normal one again.
    touch(Phase::Began, in);
    EXPECT_TRUE(item_->isSelected());
    EXPECT_EQ(item_->getVisibleImage(), item_->getSelectedImage());
    touch(Phase::Moved, out);
    EXPECT_FALSE(item_->isSelected());
    EXPECT_EQ(item_->getVisibleImage(), item_->getNormalImage());
    touch(Phase::Ended, out);
}

TEST_F(MenuTouchTest, DisabledHiddenAndCoveredItems) {
    int top = 0;
    MenuItem* cover = MenuItemImage::create("wide.png", "", [&](Ref*) { ++top; });
    cover->setPosition(104, 100);  // overlaps x 98..106
    menu_->addChild(cover);
    tap({100, 100});
    EXPECT_EQ(top, 1);  // the later item lies on top
    EXPECT_EQ(activations_, 0);
    // The cover spans x 98..110 and the item x 94..106, so x 95 hits the item alone while x 100
    // hits both.
    tap({95, 100});
    EXPECT_EQ(activations_, 1);

    // A disabled item does not block the one beneath it: the same point now reaches item_.
    cover->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(activations_, 2);
    EXPECT_EQ(top, 1);
    cover->activate();  // a disabled item never calls back
    EXPECT_EQ(top, 1);

    // With the cover still disabled and item_ hidden, no item can take the touch and it falls
    // through to the layer. Its count of 1 also shows that every earlier tap was claimed.
    item_->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(activations_, 2);
    EXPECT_EQ(standard_->began, 1);  // nothing claimed it

    item_->setVisible(true);
    menu_->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(activations_, 2);
    // The menu is enabled again before it is hidden, so that the last tap fails through visibility
    // alone.
    menu_->setEnabled(true);
    menu_->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(activations_, 2);
}

TEST_F(MenuTouchTest, TargetedPriorityDecidesWhoSeesTheTouch) {
    // A targeted receiver after the menu never sees a touch the menu claimed...
    Recorder* after = Recorder::create(true, 0, true);
    scene_->addChild(after);
    tap({100, 100});
    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(after->began, 0);
    EXPECT_EQ(standard_->began, 0);
    // This point misses every item, so the menu declines the touch and the receiver behind it gets
    // its turn.
    tap({300, 300});
    EXPECT_EQ(after->began, 1);

    // ...and one before it that swallows takes every touch away from the menu.
    Recorder* before = Recorder::create(true, kMenuTouchPriority - 1, true);
    scene_->addChild(before);
    tap({100, 100});
    EXPECT_EQ(before->began, 1);
    EXPECT_EQ(activations_, 1);

    // A menu given a higher priority than that receiver gets its touches again.
    menu_->setTouchPriority(kMenuTouchPriority - 2);
    tap({100, 100});
    EXPECT_EQ(activations_, 2);
    EXPECT_EQ(before->began, 1);
}

TEST_F(MenuTouchTest, WorksWhileTheDirectorIsPaused) {
    Director::instance().pause();
    // Window pixels: the frame and design sizes are equal, y counts from the top.
    Director::instance().handleTouches(Phase::Began, {{1, Vec2(100, 480 - 100)}});
    Director::instance().handleTouches(Phase::Ended, {{1, Vec2(100, 480 - 100)}});
    step();
    EXPECT_EQ(activations_, 1);
    Director::instance().resume();
}

TEST_F(MenuTouchTest, ItemRemovedOrMenuLeftWhilePressed) {
    touch(Phase::Began, {100, 100});
    // The pressed item leaves the menu before the release, which must then activate nothing. item_
    // is not used again here, because the menu may have held the last reference.
    menu_->removeChild(item_);
    touch(Phase::Ended, {100, 100});
    EXPECT_EQ(activations_, 0);

    // An item whose call-back removes the whole menu.
    RefPtr<Menu> keep(menu_);
    MenuItem* closer = MenuItemImage::create("wide.png", "", [this](Ref*) { menu_->removeFromParent(); });
    closer->setPosition(100, 100);
    menu_->addChild(closer);
    tap({100, 100});
    EXPECT_EQ(menu_->getParent(), nullptr);
    step();
}

TEST_F(MenuTouchTest, ItemKindsShowTheirStateAndDescribeThemselves) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    // Starts the count after the sheet is loaded, so that the check for at least 3 errors below
    // covers the three failing creations and not the loading.
    resetLogErrorCount();
    MenuItemImage* framed = MenuItemImage::createWithSpriteFrameNames("a.png", "trim.png", "rot.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(16, 8));
    EXPECT_EQ(framed->getVisibleImage(), framed->getNormalImage());
    framed->setEnabled(false);
    EXPECT_EQ(framed->getVisibleImage(), framed->getDisabledImage());
    EXPECT_EQ(framed->getNormalImageName(), "a.png");

    EXPECT_EQ(item_->getTag(), 7);
    EXPECT_EQ(item_->getNormalImageName(), "wide.png");
    EXPECT_TRUE(item_->isEnabled());
    EXPECT_EQ(item_->rect(), Rect(94, 97, 12, 6));
    menu_->setPosition(10, 20);
    menu_->setScale(2);
    // The menu's offset and scale apply to the item's rectangle: 10 + 2 * 94 = 198, 20 + 2 * 97 =
    // 214, and 12 x 6 becomes 24 x 12.
    EXPECT_EQ(item_->sceneRect(), Rect(198, 214, 24, 12));

    EXPECT_EQ(MenuItemImage::create("missing.png", "small.png"), nullptr);
    EXPECT_EQ(MenuItemSprite::create(nullptr, Sprite::create("small.png")), nullptr);
    EXPECT_EQ(MenuItemImage::createWithSpriteFrameNames("nope.png", "", ""), nullptr);
    EXPECT_GE(logErrorCount(), 3);

    // Toggles cycle on activation and report the index they moved to.
    std::vector<unsigned> seen;
    // Declared before it is assigned because the call-back captures it by reference and reads it
    // only on activation.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                                MenuItemImage::create("small.png", ""),
                                                MenuItemImage::create("wide.png", ""));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(4, 2));
    toggle->activate();
    toggle->activate();
    toggle->activate();
    // Starting at index 0 of two items, three activations lead to 1, 0 and 1. The call-back sees
    // the new index because the move comes first.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getContentSize(), Size(12, 6));
    EXPECT_EQ(toggle->getNormalImageName(), "wide.png");
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    // Only 0 and 1 exist, so the selection stays where it was.
    toggle->setSelectedIndex(5);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);

    MenuItemLabel* label = MenuItemLabel::create(LabelTTF::create("Play", "Arial", 20));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(40, 25));
    label->selected();
    EXPECT_FLOAT_EQ(label->getScale(), 1.2f);
    label->unselected();
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
}

TEST_F(MenuTouchTest, AlignsItemsAroundItsOrigin) {
    Menu* m = Menu::create(MenuItemImage::create("wide.png", ""), MenuItemImage::create("small.png", ""),
                           MenuItemImage::create("wide.png", ""));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getChildrenCount(), 3u);
    EXPECT_EQ(m->getPosition(), Vec2(400, 240));  // centred on the window by default
    m->alignItemsVertically(4);  // heights 6, 2, 6 and two gaps: 22 in all
    // The column runs from y 11 down to -11. The first centre is 11 - 3 = 8, the second 11 - 6 - 4
    // - 1 = 0, the third -8.
    EXPECT_EQ(m->getChildren()[0]->getPosition(), Vec2(0, 8));
    EXPECT_EQ(m->getChildren()[1]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(m->getChildren()[2]->getPosition(), Vec2(0, -8));
    m->alignItemsHorizontally(2);  // widths 12, 4, 12 and two gaps: 32
    // The row runs from x -16 to 16, so the first centre is -16 + 6 = -10. Every y returns to 0,
    // which undoes the vertical layout.
    EXPECT_EQ(m->getChildren()[0]->getPosition(), Vec2(-10, 0));
    EXPECT_EQ(m->getChildren()[1]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(m->getChildren()[2]->getPosition(), Vec2(10, 0));
}

}  // namespace
}  // namespace eng
