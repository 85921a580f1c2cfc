#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/core/Describable.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/UIWidget.h"
#include "game/frame/GlobalState.h"
#include "host/NodeCast.h"
#include "host/StateDump.h"
#include "host/UiDump.h"

namespace host {
namespace {

// A screen or a box of the game's own: a layer that describes itself.
struct Box : eng::Layer, eng::Describable {
    static Box* create(const char* name) {
        Box* b = eng::createAutoreleased<Box>();
        b->name = name;
        return b;
    }
    const char* describeName() const override { return name; }
    const char* name = "";
};

struct UiDumpTest : ::testing::Test {
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }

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
    Box* screen = Box::create("Screen");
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
    // Items of a disabled menu take no tap either.
    menu->setEnabled(false);
    list = collectUi(scene);
    EXPECT_EQ(list[0]["enabled"], false);

    // The screen layer names the scene; the boxes above it are overlays, engine layers
    // (the widget layer) are not. A screen without fields of its own adds no "screen" key.
    scene->addChild(Box::create("Above"), 6);
    auto state = collectState();
    EXPECT_EQ(state["scenes"], nlohmann::ordered_json::array({"Screen"}));
    EXPECT_EQ(state["top"], "Screen");
    EXPECT_EQ(state["overlays"], nlohmann::ordered_json::array({"Above"}));
    EXPECT_FALSE(state.contains("screen"));

    // So are the boxes opened inside the screen, while shown, ahead of those above it; its
    // engine layers (menus, colour layers) are not.
    screen->addChild(Box::create("Inside"), 20);
    Box* hiddenBox = Box::create("Hidden");
    hiddenBox->setVisible(false);
    screen->addChild(hiddenBox, 21);
    screen->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}), -1);
    EXPECT_EQ(collectState()["overlays"], nlohmann::ordered_json::array({"Inside", "Above"}));
}

// A screen with fields of its own.
struct Counter : Box {
    static Counter* create() { return eng::createAutoreleased<Counter>(); }
    const char* describeName() const override { return "Counter"; }
    void describe(eng::StateWriter& w) const override {
        w.field("count", 3);
        w.field("speed", 1.5);
        w.field("open", true);
        w.field("title", "menu");
    }
};

TEST_F(UiDumpTest, TheScreenIsTheFirstLayerDescribingItselfAndItsFieldsAreDumped) {
    // A scene of engine layers only has no screen to name.
    eng::Scene* plain = eng::Scene::create();
    plain->addChild(eng::Layer::create());
    eng::Director::instance().runWithScene(plain);
    eng::Director::instance().step(0);
    auto state = collectState();
    EXPECT_TRUE(state["top"].is_null()) << state["top"];
    EXPECT_EQ(state["overlays"], nlohmann::ordered_json::array());
    EXPECT_FALSE(state.contains("screen"));

    // Engine layers before the screen are passed over; a fade stands for the scene it leads to.
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}));
    scene->addChild(Counter::create(), 1);
    eng::Director::instance().replaceScene(eng::TransitionFade::create(0.2f, scene));
    eng::Director::instance().step(0);
    state = collectState();
    ASSERT_TRUE(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().sceneStack().back()));
    EXPECT_EQ(state["top"], "Counter");
    EXPECT_EQ(state["screen"].dump(), R"({"count":3,"speed":1.5,"open":true,"title":"menu"})");
}

// The per-type answers of nodeCast stand in for dynamic_cast: the same pointer for every kind of
// node, an interface beside Node (at an offset of its own) included, asked in any order and again
// once the answers are kept.
TEST_F(UiDumpTest, NodeCastGivesWhatDynamicCastGives) {
    int hits = 0;
    eng::Node* plain = eng::Node::create();
    Box* box = Box::create("box");
    eng::Menu* menu = eng::Menu::create();
    eng::MenuItem* item = eng::MenuItemSprite::create(eng::Node::create(), nullptr, [&hits](eng::Ref*) { ++hits; });
    const std::vector<const eng::Node*> nodes = {plain, box, menu, item, box, plain, item, menu};
    for (int round = 0; round < 2; ++round)
        for (const eng::Node* n : nodes) {
            EXPECT_EQ(nodeCast<eng::Layer>(n), dynamic_cast<const eng::Layer*>(n));
            EXPECT_EQ(nodeCast<eng::Describable>(n), dynamic_cast<const eng::Describable*>(n));
            EXPECT_EQ(nodeCast<eng::Menu>(n), dynamic_cast<const eng::Menu*>(n));
            EXPECT_EQ(nodeCast<eng::MenuItem>(n), dynamic_cast<const eng::MenuItem*>(n));
            EXPECT_EQ(nodeIs<eng::Layer>(n), dynamic_cast<const eng::Layer*>(n) != nullptr);
        }
    EXPECT_NE(static_cast<const void*>(nodeCast<eng::Describable>(box)), static_cast<const void*>(box));
    EXPECT_EQ(nodeCast<eng::Menu>(nullptr), nullptr);
}

}  // namespace
}  // namespace host
