/*
 * Drives menus and their items through the director's touch entry point, as real input would
 * arrive. The fixture starts each test with reset engine state and a running scene, and its
 * helpers build items that count activations and send touches in scene coordinates. The tests
 * cover hit testing, swallowing, removal during a call-back, the image shown for each state, and
 * the lifetime of images and sub-items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/StateReset.h"
#include "engine/content/Menu.h"
#include "engine/core/Director.h"

namespace {

using namespace eng;
using P = TouchDispatcher::Phase;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is reset before as well as after, so a test does not depend on what ran
        // earlier in the process.
        resetEngineState();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // One step lets the scene take over before a test adds its menu; a menu refuses touches
        // unless it is running.
        Director::instance().step(1 / 60.f);
    }
    void TearDown() override { resetEngineState(); }
    // A 100 x 40 item centred at (x, y), counting its activations.
    MenuItem* item(float x, float y, int& hits) {
        auto* n = Node::create();
        n->setContentSize({100, 40});
        auto* i = MenuItemSprite::create(n, nullptr, [&hits](Ref*) { ++hits; });
        i->setPosition(x, y);
        return i;
    }
    // Window pixels equal scene points at the default 800 x 480 frame, but y runs down.
    static void touch(P phase, int id, float x, float y) {
        Director::instance().handleTouches(phase, {{id, {x, 480 - y}}});
    }
    static void tap(float x, float y, int id = 1) {
        touch(P::Began, id, x, y);
        touch(P::Ended, id, x, y);
    }
    Scene* scene = nullptr;
};

TEST_F(MenuTest, ActivatesOnlyOnReleaseInsideAnEnabledItem) {
    int a = 0, b = 0;
    MenuItem* ia = item(200, 100, a);
    MenuItem* ib = item(200, 300, b);
    auto* menu = Menu::create({ia, ib});
    // A new menu sits at the window's centre; moving it to the origin makes item positions equal
    // scene points.
    menu->setPosition(0, 0);
    scene->addChild(menu);

    tap(200, 100);
    EXPECT_EQ(a, 1);
    touch(P::Began, 2, 200, 100);
    EXPECT_TRUE(ia->isSelected());
    touch(P::Moved, 2, 200, 200);  // slides off
    EXPECT_FALSE(ia->isSelected());
    // The release is off the item, so the count stays at 1.
    touch(P::Ended, 2, 200, 200);
    EXPECT_EQ(a, 1);
    ib->setEnabled(false);
    tap(200, 300);
    EXPECT_EQ(b, 0);
    ia->setScale(2);  // scaled items hit-test by what is drawn
    // At scale 2 the item spans x 100 to 300, so 290 hits; unscaled it would end at 250.
    tap(290, 100);
    EXPECT_EQ(a, 2);
    menu->setEnabled(false);
    tap(200, 100);
    EXPECT_EQ(a, 2);
}

// Claims and counts each touch that reaches it, which shows what the menu let through.
struct Beneath : Layer {
    int began = 0;
    bool onTouchBegan(Touch*) override { ++began; return true; }
};

TEST_F(MenuTest, SwallowsOnlyTouchesOnItemsAndWorksWhilePaused) {
    int a = 0;
    auto* menu = Menu::create({item(400, 240, a)});
    menu->setPosition(0, 0);
    auto* below = new Beneath;
    below->init();
    below->setTouchMode(TouchMode::OneByOne);
    below->setTouchPriority(0);
    below->setTouchEnabled(true);
    scene->addChild(below);
    // The scene holds its own reference after addChild, so the one from new is given up here.
    below->release();
    scene->addChild(menu);

    Director::instance().pause();
    tap(400, 240);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(below->began, 0);
    // The item covers x 350 to 450 and y 220 to 260, so this touch misses it and goes on to the
    // layer below.
    tap(10, 10);
    EXPECT_EQ(below->began, 1);
    Director::instance().resume();
}

TEST_F(MenuTest, ItemRemovingItsMenuInTheCallbackIsSafe) {
    int hits = 0;
    Menu* menu = nullptr;
    auto* n = Node::create();
    n->setContentSize({50, 50});
    // The call-back captures the menu variable by reference because the menu is only created after
    // the item.
    auto* i = MenuItemSprite::create(n, nullptr, [&](Ref*) {
        ++hits;
        menu->removeFromParent();
    });
    i->setPosition(100, 100);
    menu = Menu::create({i});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    tap(100, 100);
    // The step drains the frame's pool, so anything still using the removed menu would show up
    // here.
    Director::instance().step(1 / 60.f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    auto* normal = Node::create();
    auto* selected = Node::create();
    auto* disabled = Node::create();
    normal->setContentSize({30, 20});
    auto* i = MenuItemSprite::create(normal, selected, disabled, nullptr);
    EXPECT_EQ(i->getContentSize(), Size(30, 20));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    i->selected();
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Unselecting first makes the later check depend on the disabled state alone.
    i->unselected();
    i->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
}

TEST_F(MenuTest, ItemsKeepTheirImagesAndSubItemsAlive) {
    // An image taken off its item by someone else, once the frame's pool is drained: the item
    // still shows and describes it (the sanitizer build catches a dangling image).
    auto* normal = Node::create();
    auto* selected = Node::create();
    // The RefPtrs keep the items themselves alive over the step below, as they have no parent.
    RefPtr<MenuItemSprite> i(MenuItemSprite::create(normal, selected, nullptr));
    auto* label = Node::create();
    RefPtr<MenuItemLabel> l(MenuItemLabel::create(label));
    auto* off = MenuItem::create();
    RefPtr<MenuItemToggle> t(MenuItemToggle::createWithCallback(nullptr, MenuItem::create(), off));
    // From here only the item's own reference keeps the image alive.
    selected->removeFromParent();
    label->removeFromParent();
    Director::instance().step(1 / 60.f);
    i->selected();
    EXPECT_EQ(i->getVisibleImage(), selected);
    EXPECT_TRUE(selected->isVisible());
    // With no selected image left, the item falls back to the normal one.
    i->setSelectedImage(nullptr);
    i->unselected();
    EXPECT_EQ(i->getVisibleImage(), normal);
    l->setEnabled(false);
    EXPECT_EQ(label->getColor(), (Color3B{126, 126, 126}));
    // The sub-item not on show is no child, yet it lives to be shown.
    EXPECT_EQ(off->getParent(), nullptr);
    // Switching to the second sub-item makes it a child of the toggle.
    t->setSelectedIndex(1);
    EXPECT_EQ(off->getParent(), t.get());
}

}  // namespace
