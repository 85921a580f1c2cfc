#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/UIWidget.h"
#include "host/StateDump.h"
#include "host/UiDump.h"

namespace host {
namespace {

// A box of the game's own.
struct Box : eng::Layer {
    static Box* create() { return eng::createAutoreleased<Box>(); }
};

struct UiDumpTest : ::testing::Test {
    void TearDown() override { eng::Director::instance().reset(); }

    static eng::MenuItem* item(int tag, const char* image, eng::Vec2 pos) {
        eng::MenuItem* i = eng::MenuItem::create();
        i->setTag(tag);
        i->setNormalImageName(image);
        i->setContentSize(eng::Size(60, 30));
        i->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        i->setPosition(pos);
        return i;
    }
};

TEST_F(UiDumpTest, ListsShownMenuItemsAndButtonsInDesignPoints) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* screen = eng::Layer::create();
    scene->addChild(screen);

    eng::MenuItem* story = item(11, "btn_story.png", {20, 10});
    story->setScale(2);
    eng::MenuItem* off = item(12, "btn_off.png", {200, 10});
    off->setEnabled(false);
    eng::MenuItem* hidden = item(13, "btn_hidden.png", {300, 10});
    hidden->setVisible(false);
    eng::Menu* menu = eng::Menu::create({story, off, hidden});
    menu->setAnchorPoint(eng::Vec2(0, 0));
    menu->ignoreAnchorPointForPosition(true);
    menu->setPosition(100, 50);
    screen->addChild(menu);

    eng::Menu* hiddenMenu = eng::Menu::create({item(14, "x.png", {0, 0})});
    hiddenMenu->setVisible(false);
    screen->addChild(hiddenMenu);

    eng::UILayer* ui = eng::UILayer::create();
    eng::UIButton* start = eng::UIButton::create();
    start->setName("btnStart");
    start->setTag(7);
    start->setSizeExplicitly(true);
    start->setContentSize(eng::Size(80, 40));
    eng::setLogEcho(false);
    start->loadTextures("start_n.png", "", "");
    eng::setLogEcho(true);
    start->setTouchEnabled(false);
    ui->addWidget(start);
    scene->addChild(ui, 5);

    eng::Director::instance().runWithScene(scene);
    eng::Director::instance().step(0);

    auto list = collectUi(scene);
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["tag"], 11);
    EXPECT_TRUE(list[0]["name"].is_null());
    EXPECT_EQ(list[0]["image"], "btn_story.png");
    EXPECT_EQ(list[0]["enabled"], true);
    // 60x30 about its centre at (20, 10), scaled 2, in a menu at (100, 50).
    EXPECT_EQ(list[0]["rect"], nlohmann::ordered_json::array({60.0, 30.0, 120.0, 60.0}));
    EXPECT_EQ(list[1]["tag"], 12);
    EXPECT_EQ(list[1]["enabled"], false);
    EXPECT_EQ(list[2]["name"], "btnStart");
    EXPECT_EQ(list[2]["tag"], 7);
    EXPECT_EQ(list[2]["image"], "start_n.png");
    EXPECT_EQ(list[2]["enabled"], false);  // it ignores touches

    // The screen layer names the scene; layers above it are overlays.
    auto state = collectState();
    EXPECT_EQ(state["top"], "eng::Layer");
    EXPECT_EQ(state["overlays"], nlohmann::ordered_json::array({"eng::UILayer"}));

    // So are the game's own boxes opened inside the screen, while shown; its engine layers
    // (menus, colour layers) are not.
    screen->addChild(Box::create(), 20);
    Box* hiddenBox = Box::create();
    hiddenBox->setVisible(false);
    screen->addChild(hiddenBox, 21);
    screen->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}), -1);
    EXPECT_EQ(collectState()["overlays"],
              nlohmann::ordered_json::array({"host::(anonymous namespace)::Box", "eng::UILayer"}));
}

}  // namespace
}  // namespace host
