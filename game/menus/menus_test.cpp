// The screens outside a run, driven as a player would: taps and drags at their positions on the
// real scenes, with the null render device and the generated asset tree.
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/UserDefault.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/data/StoreConfigData.h"
#include "game/frame/ScreenTestSupport.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/GambleBox.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/MyDialogue.h"
#include "game/menus/StoreScene.h"

namespace fs = std::filesystem;
using Phase = eng::TouchDispatcher::Phase;

namespace {

// A file that cannot be opened yields an empty string rather than an error, so a missing save
// shows up as a failed attribute check in the calling test.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Depth first, the node itself before its children, and the first match wins. A null start gives
// null, so a failed lookup can be handed straight to tapNode, which reports it.
eng::Node* findByName(eng::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (eng::Node* child : node->getChildren())
        if (eng::Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

// Shared base for the menu tests. It runs a scene, sends touches through the director in scene
// coordinates, looks nodes up in the running scene, and reads back the files the game saved. The
// scratch directory and the recorder come from ScreenStage, and SetUp starts afresh before each
// test, so one test does not see another's profile.
class MenuScreens : public ScreenStage {
public:
    MenuScreens() : ScreenStage("kwafe-menus") {}
    void SetUp() override { startFresh(7); }

    void run(eng::Scene* scene) {
        eng::Director::instance().runWithScene(scene);
        frames(2);
    }
    // Past a 0.2 s fade and the first frames of the new screen.
    void settle() { frames(20); }

    // Tests give points with y growing upwards from the bottom edge, while touches arrive with y
    // growing downwards from the top. With a height of 480 the scene point (400, 232) is sent as
    // (400, 248).
    static eng::Vec2 view(eng::Vec2 scene) { return {scene.x, 480 - scene.y}; }
    // The same touch id 0 is used for each phase, so a Began, its Moved steps and the Ended belong
    // to one finger and form one gesture.
    void touch(Phase phase, eng::Vec2 p) { eng::Director::instance().handleTouches(phase, {{0, view(p)}}); }
    // Press and release fall in different frames, as with a real finger. The frame after the
    // release lets whatever the tap started take its first step before the test looks.
    void tap(eng::Vec2 p) {
        touch(Phase::Began, p);
        frames(1);
        touch(Phase::Ended, p);
        frames(1);
    }
    // The moves are evenly spaced: {500, 230} to {470, 230} in 6 steps passes x = 495, 490 and so
    // on to 470. The last Moved already reaches the target, so the Ended adds no distance. The
    // float cast matters, because i / steps in integers would stay 0 until the last step.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 6) {
        touch(Phase::Began, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            touch(Phase::Moved, from + (to - from) * (float(i) / steps));
            frames(1);
        }
        touch(Phase::Ended, to);
        frames(1);
    }
    // Taps the centre of a node, wherever it sits in the scene.
    void tapNode(eng::Node* node) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // without the tap, with the failure recorded here.
        ASSERT_NE(node, nullptr);
        // The tap goes through normal touch handling instead of calling the item's callback. A
        // node covered by a message box or a disabled menu therefore does not react, and several
        // tests depend on that.
        tap(node->convertToWorldSpaceAR(eng::Vec2()));
    }

    // Searches the running scene, which is the fade itself while a transition lasts, so tests call
    // settle() before asking which screen they reached. Null means that no such node is there; the
    // tests use this both for a closed box and for a screen that was left. Pointers from an
    // earlier scene must not be used after a change of scene.
    template <class T>
    T* top() {
        eng::Scene* s = eng::Director::instance().getRunningScene();
        return s ? findNode<T>(s) : nullptr;
    }
    // The type is checked as well as the tag, so a plain node that happens to carry the same
    // number is passed over and the search goes on among its children.
    eng::Node* item(eng::Node* root, int tag) {
        if (!root) return nullptr;
        if (root->getTag() == tag && dynamic_cast<eng::MenuItem*>(root)) return root;
        for (eng::Node* c : root->getChildren())
            if (eng::Node* hit = item(c, tag)) return hit;
        return nullptr;
    }
    // The file is read anew on each call. A string kept from an earlier call does not follow later
    // saves, so call this after the action under test.
    std::string savedProfile() const { return readFile(dir_ / "HeroConfig.xml"); }
    std::string savedSettings() const { return readFile(dir_ / "setting.xml"); }
    // Tests clear recorder_ just before a tap, so that front() is the first sound of that tap and
    // not one left from opening the screen.
    const std::vector<std::string>& sounds() const { return recorder_.effects(); }
};

}  // namespace

namespace {

constexpr float W = 800, H = 480;
// Scene coordinates with the origin at the lower left. The three mode buttons come out at (400,
// 232), (400, 152) and (400, 72), 80 apart.
const eng::Vec2 kStoryButton{W / 2, H / 2 - 8};
const eng::Vec2 kChallengeButton{W / 2, H / 2 - 88};
const eng::Vec2 kEndlessButton{W / 2, H / 2 - 168};
const eng::Vec2 kMusicButton{42, H - 33};
const eng::Vec2 kEffectButton{90, H - 33};
// The same point serves the two level selections and the store, so one constant can leave
// whichever screen a test has reached.
const eng::Vec2 kBackButton{42, H - 40};
const eng::Vec2 kCardCentre{W / 2, H / 2 - 10};

// A plain text search, not an XML parse. The closing quote belongs to the pattern, so sprint with
// value 1 does not match a stored sprint="10".
bool hasAttr(const std::string& xml, const std::string& name, const std::string& value) {
    return xml.find(name + "=\"" + value + "\"") != std::string::npos;
}

// Runs the round trip for each mode: a fresh main menu, a tap on the mode button, the fade, the
// screen reached, and its back button. In mode 2 the screen reached is the store, whose back
// button leads to the main menu as well.
TEST_F(MenuScreens, MainMenuEntersEachModeAndComesBack) {
    struct Case {
        eng::Vec2 button;
        int mode;
        std::function<bool(MenuScreens*)> arrived;
    };
    const Case cases[] = {
        {kStoryButton, 0, [](MenuScreens* t) { return t->top<LevelSelectLayer>() != nullptr; }},
        {kChallengeButton, 1, [](MenuScreens* t) { return t->top<LevelSelectChallengeLayer>() != nullptr; }},
        {kEndlessButton, 2, [](MenuScreens* t) { return t->top<StoreScene>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        run(LevelScene::create());
        ASSERT_NE(top<MainMenu>(), nullptr);
        recorder_.clear();
        tap(c.button);
        // The mode has to be set by the tap itself, before the fade ends, because the next screen
        // depends on it; the store, for one, picks its way back from gameMode.
        EXPECT_EQ(hero()->gameMode, c.mode);
        ASSERT_FALSE(sounds().empty());
        EXPECT_EQ(sounds().front(), "music/transition.mp3");
        // Through a 0.2 s fade.
        auto fading = [] {
            return dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()) != nullptr;
        };
        // The counts fit 60 frames a second, where 0.2 s is 12 frames. The tap has already run 1
        // frame after the release, so 9 more make 10, still inside the fade, and another 6 make
        // 16, past its end.
        EXPECT_TRUE(fading());
        frames(9);
        EXPECT_TRUE(fading());
        frames(6);
        EXPECT_FALSE(fading());
        settle();
        EXPECT_TRUE(c.arrived(this));
        tap(kBackButton);
        settle();
        EXPECT_NE(top<MainMenu>(), nullptr);
        // Drops the screens of this case so that the next one starts from a newly run main menu.
        eng::Director::instance().reset();
    }
}

// The key asks the platform to quit on these four screens, including those whose on-screen back
// button returns to an earlier screen. The two ways back are separate and must stay so.
TEST_F(MenuScreens, BackKeyOnEveryMenuScreenSendsQuitGame) {
    std::function<eng::Scene*()> screens[] = {
        [] { return LevelScene::create(); }, [] { return LevelSelectLayer::scene(); },
        [] { return LevelSelectChallengeLayer::scene(); }, [] { return StoreScene::scene(); }};
    for (auto& make : screens) {
        // Cleared for each screen, so that the count of exactly one message below belongs to this
        // key press and a message sent twice would be noticed.
        recorder_.clear();
        eng::Director::instance().reset();
        run(make());
        eng::Director::instance().keyBack();
        frames(1);
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.messages()[0], R"({"calling_method_name":"quitGame"})");
    }
}

// Follows both switches through their visible marker, the saved settings and the audio state,
// since a switch that changed just one of the three would leave the game inconsistent.
TEST_F(MenuScreens, SoundSwitchesToggleAndSaveSettings) {
    run(LevelScene::create());
    EXPECT_EQ(eng::Audio::instance().currentMusic(), "music/menuLayer.mp3");
    MainMenu* menu = top<MainMenu>();
    eng::Node* music = item(menu, MAIN_MUSIC);
    eng::Node* effect = item(menu, MAIN_EFFECT);
    ASSERT_TRUE(music && effect);
    // A fresh profile has music on. The marker is a child of the button that is shown or hidden,
    // and it stands for off, so hidden means the music plays.
    EXPECT_FALSE(music->getChildByTag(kSoundOffMarkerTag)->isVisible());

    recorder_.clear();
    tap(kMusicButton);
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().front(), "music/transition.mp3");
    EXPECT_TRUE(hasAttr(savedSettings(), "musicEnabled", "0"));
    EXPECT_TRUE(music->getChildByTag(kSoundOffMarkerTag)->isVisible());
    // Switching music off stops the track rather than muting it, which is why no current track is
    // left; the second tap has to start the menu track again.
    EXPECT_EQ(eng::Audio::instance().currentMusic(), "");
    tap(kMusicButton);
    EXPECT_TRUE(hasAttr(savedSettings(), "musicEnabled", "1"));
    EXPECT_FALSE(music->getChildByTag(kSoundOffMarkerTag)->isVisible());
    EXPECT_EQ(eng::Audio::instance().currentMusic(), "music/menuLayer.mp3");

    recorder_.clear();
    tap(kEffectButton);
    ASSERT_FALSE(sounds().empty());
    // The tap that turns effects off still produces the button sound in the recorder, although the
    // effect volume is 0 afterwards.
    EXPECT_EQ(sounds().front(), "music/transition.mp3");
    EXPECT_TRUE(hasAttr(savedSettings(), "effectEnabled", "0"));
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0);
    EXPECT_TRUE(effect->getChildByTag(kSoundOffMarkerTag)->isVisible());

    // A new main menu starts from the saved switches: silent, with the marker shown.
    SettingData::sharedSettingData()->musicEnabled = 0;
    // The field was set directly, without the button that would have stopped the track. It is
    // stopped here by hand, otherwise a track still playing would hide whether the new menu starts
    // one. The effect switch is still off from the tap above.
    eng::Audio::instance().stopBackgroundMusic(true);
    eng::Director::instance().reset();
    run(LevelScene::create());
    EXPECT_EQ(eng::Audio::instance().currentMusic(), "");
    EXPECT_TRUE(item(top<MainMenu>(), MAIN_MUSIC)->getChildByTag(kSoundOffMarkerTag)->isVisible());
    EXPECT_TRUE(item(top<MainMenu>(), MAIN_EFFECT)->getChildByTag(kSoundOffMarkerTag)->isVisible());
}

// Checks both halves of a modal box: the menu below is dead while the box is open and works again
// once it is closed.
TEST_F(MenuScreens, AboutBoxSwallowsTouchesUntilClosed) {
    run(LevelScene::create());
    tapNode(item(top<MainMenu>(), MAIN_ABOUT));
    frames(10);
    MyDialogue* box = top<MyDialogue>();
    ASSERT_NE(box, nullptr);
    tap(kStoryButton);  // under the box: nothing
    settle();
    EXPECT_NE(top<MainMenu>(), nullptr);
    EXPECT_EQ(hero()->gameMode, 0);
    // The story button sets mode 0, which is also the fresh value. Starting from 1 makes the last
    // check meaningful, because the mode can become 0 again only if the tap reached the button.
    hero()->gameMode = 1;
    recorder_.clear();
    tapNode(box->getCloseItem());
    frames(2);
    EXPECT_EQ(top<MyDialogue>(), nullptr);
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().front(), "music/transition.mp3");
    tap(kStoryButton);
    EXPECT_EQ(hero()->gameMode, 0);
}

TEST_F(MenuScreens, StoryCarouselOpensCentredOnCurrentLevel) {
    // Level indices count from 0, so this is the fourth card. It stays locked, as levelState is
    // untouched, and still carries its two stars: stars and lock are drawn independently.
    hero()->currentLevel = 3;
    hero()->levelStar[3] = 2;
    run(LevelSelectLayer::scene());
    const LevelCarousel& row = top<LevelSelectLayer>()->carousel();
    ASSERT_EQ(row.cards().size(), 8u);
    const float cw = row.cards()[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(row.cards()[3]->getPositionX(), W / 2);
    EXPECT_FLOAT_EQ(row.cards()[3]->getPositionY(), H / 2 - 10);
    // Neighbouring centres lie 0.8 of a card width apart. With the 228 wide card that is 182.4,
    // putting card 2 at 217.6 and card 4 at 582.4, so the cards overlap slightly at full scale.
    EXPECT_FLOAT_EQ(row.cards()[2]->getPositionX(), W / 2 - 0.8f * cw);
    EXPECT_FLOAT_EQ(row.cards()[4]->getPositionX(), W / 2 + 0.8f * cw);
    EXPECT_FLOAT_EQ(row.cards()[3]->getScale(), 1);
    EXPECT_LT(row.cards()[4]->getScale(), 1);
    // Locks on the locked levels only; card 3 shows two stars and one empty star, left to right.
    EXPECT_EQ(row.cards()[0]->getChildByTag(kLevelLockTag), nullptr);
    EXPECT_NE(row.cards()[3]->getChildByTag(kLevelLockTag), nullptr);
    // The stars are recognised by the frame they show, which also sorts out the other sprites on
    // the card. They are collected in child order, so the checks below also need them to be added
    // from left to right.
    eng::SpriteFrame* star = eng::SpriteFrameCache::instance().spriteFrameByName("star.png");
    eng::SpriteFrame* empty = eng::SpriteFrameCache::instance().spriteFrameByName("starBkg.png");
    std::vector<eng::Sprite*> stars;
    for (eng::Node* child : row.cards()[3]->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
            if (sprite->isFrameDisplayed(star) || sprite->isFrameDisplayed(empty)) stars.push_back(sprite);
    ASSERT_EQ(stars.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(stars[size_t(j)]->isFrameDisplayed(j < 2 ? star : empty)) << j;
        // For a card 228 wide this gives x = 72, 114 and 156. The middle one is exactly half the
        // width, which is what the last check of this test holds on to.
        EXPECT_FLOAT_EQ(stars[size_t(j)]->getPositionX(), cw - 156 + 42.0f * j);
    }
    // The row's positions centre it on a card 228 wide: the card art is made that wide.
    EXPECT_FLOAT_EQ(stars[1]->getPositionX(), cw / 2);
}

// Reached without the main menu (a level entered directly and left), a selection loads the
// lottery marks' frames itself; TearDown finds no logged error.
TEST_F(MenuScreens, SelectionsWithoutTheMainMenuFindTheLotteryMarks) {
    for (auto scene : {&LevelSelectLayer::scene, &LevelSelectChallengeLayer::scene}) {
        // The frame cache is shared by the whole process, so an earlier screen may have left these
        // frames loaded. Removing them first makes their presence afterwards proof that this
        // selection loaded them itself.
        eng::SpriteFrameCache::instance().removeSpriteFramesFromFile("ui/gamebleUi_1/gamebleUi/gambleBlink.plist");
        run(scene());
        EXPECT_TRUE(eng::SpriteFrameCache::instance().hasSpriteFrame("gambleBlink0.png"));
    }
}

TEST_F(MenuScreens, DragSnapsOneCardAndPastTheEndsSnapsBack) {
    run(LevelSelectLayer::scene());
    const LevelCarousel& row = top<LevelSelectLayer>()->carousel();
    // A short drag to the left: card 0 stays nearest, yet the row steps to card 1.
    drag({500, 230}, {470, 230});
    // The choice is made at the moment of release; the frames that follow only move the row there.
    // The 30 points dragged are far less than half the 182.4 between cards, so picking the nearest
    // card would have kept card 0.
    EXPECT_EQ(row.selected(), 1);
    frames(60);
    // The row reaches its place by an animation over many frames, hence a tolerance here, where
    // the opening position above is compared as an exact float.
    EXPECT_NEAR(row.cards()[1]->getPositionX(), W / 2, 0.01);
    EXPECT_NEAR(row.cards()[1]->getScale(), 1, 1e-4);
    // To the right on card 1 and again on card 0: back to 0, and it stays there.
    drag({300, 230}, {330, 230});
    frames(60);
    drag({300, 230}, {340, 230});
    frames(60);
    EXPECT_EQ(row.selected(), 0);
    EXPECT_NEAR(row.cards()[0]->getPositionX(), W / 2, 0.01);
    // Pulled past its first card the row freezes at once, then snaps back on release.
    touch(Phase::Began, {300, 230});
    frames(1);
    touch(Phase::Moved, {320, 230});
    frames(1);
    // The first move past the end is still applied, 20 points, and then the row stops following.
    // The move to 380 would otherwise put card 0 at 480, and going back to 360 would put it at
    // 460; it stays at 420 for both.
    EXPECT_FLOAT_EQ(row.cards()[0]->getPositionX(), W / 2 + 20);
    touch(Phase::Moved, {380, 230});
    frames(1);
    touch(Phase::Moved, {360, 230});  // back towards the start: still frozen
    frames(1);
    EXPECT_FLOAT_EQ(row.cards()[0]->getPositionX(), W / 2 + 20);
    touch(Phase::Ended, {360, 230});
    frames(60);
    EXPECT_EQ(row.selected(), 0);
    EXPECT_NEAR(row.cards()[0]->getPositionX(), W / 2, 0.01);
    // Only vertical movement beyond 9 points is a drag as well: next card.
    drag({400, 200}, {400, 240});
    EXPECT_EQ(row.selected(), 1);
    frames(60);
    // A tap on a locked centred card opens nothing: its lock shakes, and is still again after.
    eng::Node* lock = row.cards()[1]->getChildByTag(kLevelLockTag);
    ASSERT_NE(lock, nullptr);
    recorder_.clear();
    tap(kCardCentre);
    frames(3);
    // Looked at after a few frames, in the middle of the shake. After settle() both rotation and
    // scale must be exactly back, or repeated taps would leave the lock crooked.
    EXPECT_NE(lock->getRotation(), 0);
    settle();
    EXPECT_EQ(lock->getRotation(), 0);
    EXPECT_EQ(lock->getScale(), 1);
    EXPECT_NE(top<LevelSelectLayer>(), nullptr);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(hero()->currentLevel, 0);
    // No test step before this has saved, so the mere absence of the profile file shows that
    // neither dragging nor tapping a locked card writes anything.
    EXPECT_FALSE(fs::exists(dir_ / "HeroConfig.xml"));
}

// A card reacts only when it is open, centred and hit. The test opens level 1, misses the card
// once, brings it to the centre and then taps it.
TEST_F(MenuScreens, TapOnCentredOpenCardSavesLevelAndOpensStore) {
    hero()->levelState[1] = 1;
    run(LevelSelectLayer::scene());
    // Beside the card: nothing.
    tap({W / 2, 20});
    settle();
    EXPECT_NE(top<LevelSelectLayer>(), nullptr);
    drag({500, 230}, {470, 230});
    frames(60);
    tap(kCardCentre);
    // The level is set and written by the tap, before the fade to the store has finished, so
    // leaving the game during the fade would keep the choice.
    EXPECT_EQ(hero()->currentLevel, 1);
    EXPECT_TRUE(hasAttr(savedProfile(), "currentLevel", "1"));
    settle();
    EXPECT_NE(top<StoreScene>(), nullptr);
}

// A new profile has a single open tile, the first of the first card. Indices start at 0 while the
// labels start at 1, so tile(0, 1) is the one called 1-2.
TEST_F(MenuScreens, ChallengeTilesOfAFreshProfile) {
    run(LevelSelectChallengeLayer::scene());
    LevelSelectChallengeLayer* layer = top<LevelSelectChallengeLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->carousel().cards()[0]->getPositionX(), W / 2);
    for (int b = 0; b < 8; ++b)
        for (int s = 0; s < 4; ++s) {
            bool open = b == 0 && s == 0;
            EXPECT_EQ(layer->tile(b, s)->getChildByTag(kLevelLockTag) == nullptr, open) << b << "-" << s;
        }
    // The locked tile 1-2 and the card's rim do nothing; 1-1 opens the store.
    tapNode(layer->tile(0, 1));
    eng::Node* card = layer->carousel().cards()[0];
    // A point 3 inside the right edge of the card: it hits the card but none of its tiles, and so
    // must select nothing.
    tap(card->getPosition() + eng::Vec2(card->getContentSize().width / 2 - 3, 0));
    settle();
    ASSERT_NE(top<LevelSelectChallengeLayer>(), nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "HeroConfig.xml"));
    // The first tap in this test that may save. The missing file checked above and the attribute
    // checked below together show that the save comes from this tile.
    tapNode(layer->tile(0, 0));
    EXPECT_TRUE(hasAttr(savedProfile(), "currentChallengeLevelBig", "0"));
    settle();
    EXPECT_NE(top<StoreScene>(), nullptr);
}

TEST_F(MenuScreens, ChallengeAchievedTileCanBeChosenAgain) {
    // Makes the selection open with card 5 in the centre. Without it card 0 would be centred and
    // the tile tapped below would be out of reach.
    hero()->currentChallengeLevelBig = 5;
    hero()->levelChallengeState[5][3] = 2;
    run(LevelSelectChallengeLayer::scene());
    LevelSelectChallengeLayer* layer = top<LevelSelectChallengeLayer>();
    EXPECT_EQ(layer->tile(5, 3)->getChildByTag(kLevelLockTag), nullptr);
    EXPECT_GE(layer->tile(5, 3)->getChildrenCount(), 2u);  // number and achieved mark
    // Positions are looked up among the tiles of the centred card alone. A tile of card 4 gives -1
    // although it exists, which keeps a tap on a side card from choosing a level there.
    EXPECT_EQ(layer->getIndexSmall(layer->tile(4, 1)->convertToWorldSpaceAR({})), -1);
    tapNode(layer->tile(5, 3));
    EXPECT_EQ(hero()->currentChallengeLevelBig, 5);
    EXPECT_EQ(hero()->currentChallengeLevelSmall, 3);
    const std::string xml = savedProfile();
    EXPECT_TRUE(hasAttr(xml, "currentChallengeLevelBig", "5"));
    EXPECT_TRUE(hasAttr(xml, "currentChallengeLevelSmall", "3"));
}

}  // namespace

namespace {

// Adds what the store tests share: opening the store, reading the message box and closing it. A
// test sets up hero() first and then opens the store, since the panels are filled from the profile
// as the store opens.
class StoreScreen : public MenuScreens {
protected:
    // Money changed on hero() after this call still counts, because a purchase reads the totals at
    // the moment of the tap. Panels need setCharacter() or setKnife() to show fields that were
    // changed directly.
    StoreScene* openStore() {
        run(StoreScene::scene());
        StoreScene* store = top<StoreScene>();
        EXPECT_NE(store, nullptr);
        return store;
    }
    // Gives an empty string when no box is open, so a message that failed to appear shows as a
    // plain mismatch instead of a crash.
    std::string dialogueText() {
        MyDialogue* box = top<MyDialogue>();
        return box ? box->getLabel()->getString() : "";
    }
    // Does nothing when no box is open. Tests call it between purchases, because an open message
    // keeps taps from reaching the store and the next purchase would silently not happen.
    void closeDialogue() {
        if (MyDialogue* box = top<MyDialogue>()) {
            frames(10);
            tapNode(box->getCloseItem());
            frames(1);
        }
    }
};

TEST_F(StoreScreen, FreshProfile) {
    StoreScene* store = openStore();
    EXPECT_TRUE(store->getUpgradeItem()->isVisible());
    EXPECT_FALSE(store->getBuyItem()->isVisible());
    // The price shown is that of the next level, not of the current one: 5000 leads from level 1
    // to level 2. The labels show the stored level index plus 1.
    EXPECT_EQ(store->getCharacterPrice()->getString(), "5000");
    EXPECT_EQ(store->getKnifePrice()->getString(), "1000");
    EXPECT_EQ(store->characterLabel(0)->getString(), "1");
    EXPECT_EQ(store->characterLabel(6)->getString(), "2");
    EXPECT_EQ(store->knifeLabel(0)->getString(), "0%");
    EXPECT_EQ(store->knifeLabel(2)->getString(), "10%");
    // At character 0 only the right arrow; at 3 only the left one.
    EXPECT_FALSE(store->getLeftArrow()->isVisible());
    EXPECT_TRUE(store->getRightArrow()->isVisible());
    // Three taps lead from character 0 to 3, the last one. Browsing changes hero()->character
    // itself, which is why start can then refuse on account of a character that was merely looked
    // at.
    for (int i = 0; i < 3; ++i) tapNode(store->getRightArrow());
    EXPECT_EQ(hero()->character, 3);
    EXPECT_TRUE(store->getLeftArrow()->isVisible());
    EXPECT_FALSE(store->getRightArrow()->isVisible());
    // Character 3 is not available: no price, no button, and start refuses.
    EXPECT_FALSE(store->getCharacterPrice()->isVisible());
    EXPECT_FALSE(store->getBuyItem()->isVisible());
    EXPECT_FALSE(store->getUpgradeItem()->isVisible());
    // The item can still be tapped for an unavailable character; the refusal comes as a message,
    // and the store has to stay open behind it.
    tapNode(store->getStartItem());
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_CHARACTER_ISUNLOCK));
    EXPECT_NE(top<StoreScene>(), nullptr);
}

TEST_F(StoreScreen, ConsumablesCost1500Coins) {
    hero()->coinTotal = 1499;
    StoreScene* store = openStore();
    // One coin short: nothing is bought, and the store says why (its message then holds the
    // store, so the second tap does nothing either).
    tapNode(store->getBuySprintItem());
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_NOT_ENOUGH_COIN));
    tapNode(store->getBuyCoverItem());
    // Neither the refused purchase nor the tap under the message may touch the total. The 2 covers
    // are what a fresh profile starts with.
    EXPECT_EQ(hero()->coinTotal, 1499);
    EXPECT_EQ(hero()->sprint, 0);
    EXPECT_EQ(hero()->protectCover, 2);
    closeDialogue();
    EXPECT_EQ(top<MyDialogue>(), nullptr);

    // Exactly the price. Together with 1499 above this pins the comparison: a total equal to the
    // price is enough, one coin less is not.
    hero()->coinTotal = 1500;
    tapNode(store->getBuySprintItem());
    EXPECT_EQ(hero()->coinTotal, 0);
    EXPECT_EQ(hero()->sprint, 1);
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_SUCCESS_BUY));
    // Read after a single purchase to show that the new total and the new count are written
    // together, at once, and not when the store is left.
    const std::string xml = savedProfile();
    EXPECT_TRUE(hasAttr(xml, "coinTotal", "0"));
    EXPECT_TRUE(hasAttr(xml, "sprint", "1"));
    // While the message is up the store beneath does not react.
    hero()->coinTotal = 1500;
    frames(10);
    tapNode(store->getBuyCoverItem());
    EXPECT_EQ(hero()->protectCover, 2);
    closeDialogue();
    EXPECT_EQ(top<MyDialogue>(), nullptr);
    tapNode(store->getBuyCoverItem());
    EXPECT_EQ(hero()->protectCover, 3);
}

// Counts at the top of their range stay there: no wrap to a negative total.
TEST_F(StoreScreen, PurchasesAtTheTopOfTheRangeSaturate) {
    hero()->coinTotal = 2147483647;
    hero()->sprint = 2147483647;
    hero()->protectCover = 2147483647;
    StoreScene* store = openStore();
    tapNode(store->getBuySprintItem());
    // Without this the message of the first purchase would swallow the second tap, and the total
    // below would be short by 1500 instead of 3000.
    closeDialogue();
    tapNode(store->getBuyCoverItem());
    EXPECT_EQ(hero()->sprint, 2147483647);
    EXPECT_EQ(hero()->protectCover, 2147483647);
    // Both purchases are paid even though neither count can rise: 2147483647 - 3000 = 2147480647.
    EXPECT_EQ(hero()->coinTotal, 2147483647 - 3000);
    EXPECT_TRUE(hasAttr(savedProfile(), "protectCover", "2147483647"));
}

TEST_F(StoreScreen, BuyingCharacterTwoForDiamonds) {
    // State 1 means the character can be bought, 2 that it is owned. At 1 the buy item stands
    // where an owned character has the upgrade item.
    hero()->characterState[2] = 1;
    hero()->diamondTotal = 199;
    StoreScene* store = openStore();
    tapNode(store->getRightArrow());
    tapNode(store->getRightArrow());
    ASSERT_EQ(hero()->character, 2);
    EXPECT_TRUE(store->getBuyItem()->isVisible());
    EXPECT_EQ(store->getCharacterPrice()->getString(), "200");
    // A character not yet owned shows its first and second level, so the player sees what the
    // purchase brings and what would follow.
    EXPECT_EQ(store->characterLabel(0)->getString(), "1");
    EXPECT_EQ(store->characterLabel(6)->getString(), "2");
    tapNode(store->getBuyItem());  // one diamond short
    EXPECT_EQ(hero()->characterState[2], 1);
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_NOT_ENOUGH_DIAMOND));
    closeDialogue();
    EXPECT_EQ(top<MyDialogue>(), nullptr);

    // Raised to exactly the price while the store is open. The purchase takes all 200, sets the
    // state to 2 and starts the character at level index 0, which the panel shows as level 1.
    hero()->diamondTotal = 200;
    tapNode(store->getBuyItem());
    EXPECT_EQ(hero()->diamondTotal, 0);
    EXPECT_EQ(hero()->characterState[2], 2);
    EXPECT_EQ(hero()->characterLevel[2], 0);
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_SUCCESS_UNLOCK));
    EXPECT_TRUE(hasAttr(savedProfile(), "characterState2", "2"));
    EXPECT_TRUE(store->getUpgradeItem()->isVisible());
    EXPECT_FALSE(store->getBuyItem()->isVisible());
}

TEST_F(StoreScreen, TopCharacterLevelAndLastKnifeHideTheirUpgrades) {
    // Index 3 is shown as level 4, with one upgrade left. Paying 30000 leads to index 4, shown as
    // 5, after which there is no next record to show or to sell.
    hero()->characterLevel[0] = 3;
    hero()->coinTotal = 30000;
    hero()->knife = 5;
    hero()->diamondTotal = 50;
    StoreScene* store = openStore();
    EXPECT_EQ(store->getCharacterPrice()->getString(), "30000");
    tapNode(store->getUpgradeItem());
    EXPECT_EQ(hero()->characterLevel[0], 4);
    EXPECT_EQ(hero()->coinTotal, 0);
    EXPECT_EQ(dialogueText(), gLgeValue(SK::STORE_SUCCESS_UPGRADE));
    EXPECT_FALSE(store->getUpgradeItem()->isVisible());
    EXPECT_FALSE(store->getCharacterPrice()->isVisible());
    EXPECT_EQ(store->characterLabel(0)->getString(), "5");
    for (int i = 6; i < 12; ++i) EXPECT_EQ(store->characterLabel(i)->getString(), "-") << i;
    // The success message has to go before the knife button below can be reached.
    closeDialogue();

    EXPECT_EQ(store->getKnifePrice()->getString(), "50");
    // The knife is paid in diamonds at this step, 50 for knife 6, while the character upgrade took
    // coins. Having exactly enough of both shows that each price goes to its own currency.
    tapNode(store->getKnifeUpgradeItem());
    EXPECT_EQ(hero()->knife, 6);
    EXPECT_EQ(hero()->diamondTotal, 0);
    EXPECT_FALSE(store->getKnifeUpgradeItem()->isVisible());
    EXPECT_FALSE(store->getKnifePrice()->isVisible());
    EXPECT_EQ(store->knifeLabel(0)->getString(), "100%");
    EXPECT_EQ(store->knifeLabel(2)->getString(), "-");
    EXPECT_EQ(store->knifeLabel(3)->getString(), "-");
    // Read once after both purchases, so it also shows that the second save keeps what the first
    // one wrote.
    const std::string xml = savedProfile();
    EXPECT_TRUE(hasAttr(xml, "knife", "6"));
    EXPECT_TRUE(hasAttr(xml, "characterLevel0", "4"));
}

// False for a null sprite. Otherwise the sprite is compared with the frame now in the cache, so
// the sheet holding the name must be loaded.
bool showsFrame(eng::Sprite* sprite, const std::string& name) {
    return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::instance().spriteFrameByName(name));
}

// The character panel by state and level: which records fill the two columns, the card and the
// name plate, the price with its currency and which item is offered.
TEST_F(StoreScreen, CharacterPanelByStateAndLevel) {
    // One row per kind of panel. {0, 2, 0, 0, 1, 1} is an owned character at level 0: columns from
    // records 0 and 1, price from record 1. {1, 2, 4, 4, -1, -1} is at the top level, with no next
    // column and no price. {2, 1, -1, 0, 1, 0} can be bought, so the price is that of record 0.
    // {3, 0, -1, 0, 1, -1} is unavailable, with values but no price.
    struct Case {
        int character, state, level;
        int currentRecord, nextRecord;  // level indices shown; -1: the next column shows "-"
        int priceRecord;                // -1: no price, no item
    };
    const Case cases[] = {
        {0, 2, 0, 0, 1, 1},  {1, 2, 3, 3, 4, 4},   {1, 2, 4, 4, -1, -1},
        {2, 1, -1, 0, 1, 0}, {3, 0, -1, 0, 1, -1},
    };
    StoreScene* store = openStore();
    StoreConfigData* tables = StoreConfigData::sharedStoreConfigData();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " state " << c.state
                                        << " level " << c.level);
        // The fields are written directly and the panel is filled again by setCharacter(). This
        // reaches each state without playing up to it, and shows that one open store can switch
        // between states with nothing left over from the row before.
        hero()->character = c.character;
        hero()->characterState[c.character] = c.state;
        hero()->characterLevel[c.character] = c.level;
        store->setCharacter();
        EXPECT_TRUE(showsFrame(store->getCharacterCard(),
                               "c_" + std::to_string(c.character) + "_" + std::to_string(c.state) + ".png"));
        EXPECT_EQ(store->getNamePlate()->isVisible(), c.state != 0);
        if (c.state != 0) {
            EXPECT_TRUE(showsFrame(store->getNamePlate(), "c_" + std::to_string(c.character) + "_n.png"));
        }
        // Checks six labels from first on, 0 for the current level and 6 for the next, against the
        // record itself. The expected texts come from the tables, so changed balance values do not
        // break the test.
        auto column = [&](int first, int record) {
            const CharacterLevelData& r = tables->getCharacterLevelData(c.character, record);
            const std::string want[6] = {std::to_string(record + 1),
                                         gLgeValue(r.doubleJump ? SK::STORE_YES : SK::STORE_NO),
                                         std::to_string(r.maxHp),
                                         std::to_string(r.magnetPercent),
                                         std::to_string(r.protectTime),
                                         std::to_string(r.sprintTime)};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(store->characterLabel(first + i)->getString(), want[i]) << first + i;
        };
        column(0, c.currentRecord);
        if (c.nextRecord >= 0) {
            column(6, c.nextRecord);
        } else {
            for (int i = 6; i < 12; ++i) EXPECT_EQ(store->characterLabel(i)->getString(), "-") << i;
        }
        EXPECT_EQ(store->getCharacterPrice()->isVisible(), c.priceRecord >= 0);
        EXPECT_EQ(store->getCharacterIcon()->isVisible(), c.priceRecord >= 0);
        // Buy and upgrade share the condition that a price exists and differ in the state alone,
        // so at most one of them is visible.
        EXPECT_EQ(store->getBuyItem()->isVisible(), c.priceRecord >= 0 && c.state == 1);
        EXPECT_EQ(store->getUpgradeItem()->isVisible(), c.priceRecord >= 0 && c.state == 2);
        if (c.priceRecord >= 0) {
            const CharacterLevelData& r = tables->getCharacterLevelData(c.character, c.priceRecord);
            EXPECT_EQ(store->getCharacterPrice()->getString(), std::to_string(r.cost));
            EXPECT_TRUE(showsFrame(store->getCharacterIcon(), r.costDiamond ? "diamond.png" : "coin.png"));
        }
    }
}

// The knife panel from the first to the last knife.
TEST_F(StoreScreen, KnifePanelByKnife) {
    StoreScene* store = openStore();
    StoreConfigData* tables = StoreConfigData::sharedStoreConfigData();
    // The first knife, one in the middle, the last that still has a successor and the last of all.
    // Knife 6 comes at the end, so the panel has to hide parts that were visible for 5.
    for (int k : {0, 3, 5, 6}) {
        SCOPED_TRACE(k);
        hero()->knife = k;
        store->setKnife();
        const std::string n = std::to_string(k);
        EXPECT_TRUE(showsFrame(store->getKnifePicture(), "k_" + n + ".png"));
        EXPECT_TRUE(showsFrame(store->getKnifeNameCurrent(), "k_" + n + "_n.png"));
        const KnifeData& now = tables->getKnifeData(k);
        EXPECT_EQ(store->knifeLabel(0)->getString(), std::to_string(now.percent) + "%");
        EXPECT_EQ(store->knifeLabel(1)->getString(), std::to_string(now.damagePercent) + "%");
        const bool hasNext = k < 6;
        // The name, button, price and currency icon of the next knife appear and vanish together.
        // The casts give the list one common element type.
        for (eng::Node* node : {static_cast<eng::Node*>(store->getKnifeNameNext()),
                                static_cast<eng::Node*>(store->getKnifeUpgradeItem()),
                                static_cast<eng::Node*>(store->getKnifePrice()),
                                static_cast<eng::Node*>(store->getKnifeIcon())})
            EXPECT_EQ(node->isVisible(), hasNext);
        if (!hasNext) {
            EXPECT_EQ(store->knifeLabel(2)->getString(), "-");
            EXPECT_EQ(store->knifeLabel(3)->getString(), "-");
            // There is no record after knife 6, so the comparison with the next one must not be
            // reached.
            continue;
        }
        const KnifeData& next = tables->getKnifeData(k + 1);
        EXPECT_TRUE(showsFrame(store->getKnifeNameNext(), "k_" + std::to_string(k + 1) + "_n.png"));
        EXPECT_EQ(store->knifeLabel(2)->getString(), std::to_string(next.percent) + "%");
        EXPECT_EQ(store->knifeLabel(3)->getString(), std::to_string(next.damagePercent) + "%");
        // As with characters, the price and its currency come from the record being bought, k + 1,
        // while the picture shows knife k.
        EXPECT_EQ(store->getKnifePrice()->getString(), std::to_string(next.cost));
        EXPECT_TRUE(showsFrame(store->getKnifeIcon(), next.costDiamond ? "diamond.png" : "coin.png"));
    }
}

// The store is entered from three places and keeps no note of which one; gameMode alone decides
// where its back button leads.
TEST_F(StoreScreen, BackFollowsTheMode) {
    struct Case { int mode; std::function<bool(MenuScreens*)> arrived; };
    const Case cases[] = {
        {0, [](MenuScreens* t) { return t->top<LevelSelectLayer>() != nullptr; }},
        {1, [](MenuScreens* t) { return t->top<LevelSelectChallengeLayer>() != nullptr; }},
        {2, [](MenuScreens* t) { return t->top<MainMenu>() != nullptr; }},
    };
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        // Set before the store is opened here, in place of the menu screens that would have set it
        // on the way.
        hero()->gameMode = c.mode;
        openStore();
        tap(kBackButton);
        settle();
        EXPECT_TRUE(c.arrived(this)) << c.mode;
    }
}

}  // namespace

namespace {

// Tests of the lottery overlay. The box is opened through the main menu's own item, so that the
// opener's part, switching its menu off and on and keeping the free draw mark, is exercised too.
// Flags and counters live in the stored settings and must be set before opening.
class LotteryScreen : public MenuScreens {
protected:
    GambleBox* openFromMainMenu() {
        run(LevelScene::create());
        tapNode(item(top<MainMenu>(), MAIN_GAMBLE));
        frames(1);
        GambleBox* box = top<GambleBox>();
        EXPECT_NE(box, nullptr);
        return box;
    }
    // Presses a draw button and waits out the 1.0 s spin.
    void draw(GambleBox* box, const char* button) {
        // Button names are matched letter for letter, and the coin button is spelt gombleButton0
        // while the diamond ones begin with gamble. The 70 frames exceed the 60 of a one second
        // spin, so the prize is booked on return. After a refused draw they merely pass.
        tapNode(findByName(box, button));
        frames(70);
    }
    static eng::UserDefault& stored() { return eng::UserDefault::instance(); }
};

TEST_F(LotteryScreen, FreeFirstAndFixedSecondCoinDraws) {
    hero()->coinTotal = 0;
    GambleBox* box = openFromMainMenu();
    eng::Menu* menu = dynamic_cast<eng::Menu*>(top<MainMenu>()->getChildByTag(MAIN_MENU_TAG));
    // The main menu lies under the overlay and is switched off as long as the box is open; closing
    // it has to turn the menu on again, as checked at the end.
    EXPECT_FALSE(menu->isEnabled());
    ASSERT_NE(box->getChildByTag(kFreeBadgeTag[0]), nullptr);

    draw(box, "gombleButton0");  // free, with no coins at all
    // The free draw pays a fixed 600 and takes nothing, and it still counts as a draw: the counter
    // goes to 1.
    EXPECT_EQ(hero()->coinTotal, 600);
    EXPECT_TRUE(stored().getBoolForKey("firstGameble0"));
    EXPECT_EQ(box->getChildByTag(kFreeBadgeTag[0]), nullptr);
    EXPECT_EQ(GambleBox::drawCounter(0), 1);
    EXPECT_EQ(sounds().back(), "music/gambleEnd.ogg");

    draw(box, "gombleButton0");  // 500 coins short of nothing: refused
    // The second coin draw costs 500 and has a fixed prize of 1500, so the total goes from 600 to
    // 1600. From the third draw on the prize depends on chance.
    EXPECT_EQ(hero()->coinTotal, 600 - 500 + 1500);
    EXPECT_TRUE(stored().getBoolForKey("secondGameble0"));

    hero()->coinTotal = 499;
    draw(box, "gombleButton0");
    // One coin below the price: nothing is taken, nothing is won, and the counter stays at 2, so a
    // refused press does not bring the player closer to the next tier.
    EXPECT_EQ(hero()->coinTotal, 499);
    EXPECT_EQ(GambleBox::drawCounter(0), 2);

    // Diamond draw 1: free first pays 8; then 3 diamonds are not enough.
    draw(box, "gambleButton1");
    EXPECT_EQ(hero()->diamondTotal, 8);
    // The diamond prize is drawn from the number sheet, whose cells begin at '+'.
    ASSERT_NE(box->prizeLabel(1), nullptr);
    EXPECT_EQ(box->prizeLabel(1)->getString(), "8");
    // The cell is the distance of the character from the first one in the sheet: '8' is 56 and '+'
    // is 43, so cell 13. A wrong first character would show another glyph although the string is
    // right.
    EXPECT_EQ(box->prizeLabel(1)->cellAt(0), '8' - '+');
    hero()->diamondTotal = 3;
    // A diamond draw costs 4, so 3 are refused and stay untouched.
    draw(box, "gambleButton1");
    EXPECT_EQ(hero()->diamondTotal, 3);

    tapNode(findByName(box, "shutDown"));
    frames(1);
    EXPECT_EQ(top<GambleBox>(), nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // Two coin draws and one diamond draw were carried out. The two refused presses are missing
    // from the stored counters.
    EXPECT_EQ(stored().getIntegerForKey("gambleGoldenTime"), 2);
    EXPECT_EQ(stored().getIntegerForKey("gambleDia1Time"), 1);
    // Diamond draw 2's free draw is left: the mark stays.
    EXPECT_NE(top<MainMenu>()->getChildByTag(kFirstDrawMarkTag), nullptr);
}

TEST_F(LotteryScreen, APrizeAtTheTopOfTheRangeSaturates) {
    hero()->coinTotal = 2147483647;
    hero()->diamondTotal = 2147483647;
    GambleBox* box = openFromMainMenu();
    // Being free, this draw takes nothing first, so the prize is added to a total that is already
    // full.
    draw(box, "gombleButton0");  // the free coin draw
    EXPECT_EQ(hero()->coinTotal, 2147483647);
    draw(box, "gambleButton1");  // the free diamond draw
    EXPECT_EQ(hero()->diamondTotal, 2147483647);
}

// Totals of any length stay in their pill, right of its currency icon (a square of the pill's
// height at its left end); short ones keep their full size.
TEST_F(LotteryScreen, TotalsOfAnyLengthFitTheirPill) {
    GambleBox* box = openFromMainMenu();
    ASSERT_NE(box, nullptr);
    // From a single digit to the ten digits of the largest int, with both currencies at the same
    // value. setCoinAndDiamond() fills the labels again from hero(), so one open box serves all
    // four.
    for (int total : {0, 3600, 1234567, 2147483647}) {
        hero()->coinTotal = total;
        hero()->diamondTotal = total;
        box->setCoinAndDiamond();
        for (auto [labelName, pillName] : {std::pair{"labelAtlasG", "coinPill"}, std::pair{"labelAtlasDia", "diaPill"}}) {
            eng::Node* label = findByName(box, labelName);
            eng::Node* pill = findByName(box, pillName);
            ASSERT_TRUE(label && pill) << labelName;
            const eng::Rect l = label->boundingBox(), p = pill->boundingBox();
            // Adding the pill's height to its left edge gives the right edge of the square icon,
            // so the digits may not run into it. The small slack absorbs float rounding when a
            // label is scaled to fit exactly.
            EXPECT_GE(l.minX(), p.minX() + p.size.height - 0.01f) << labelName << " " << total;
            EXPECT_LE(l.maxX(), p.maxX()) << labelName << " " << total;
            EXPECT_GE(l.minY(), p.minY()) << labelName << " " << total;
            EXPECT_LE(l.maxY(), p.maxY()) << labelName << " " << total;
            // Full size is demanded for totals below a million only; the longer ones may be shrunk
            // to stay inside.
            if (total < 1000000) {
                EXPECT_FLOAT_EQ(label->getScale(), 1) << labelName << " " << total;
            }
        }
    }
}

TEST_F(LotteryScreen, LastFreeDrawRemovesTheOpenersMark) {
    // Marks both diamond draws as used, which leaves the coin draw as the last free one. The mark
    // is still there after opening and must be gone once that draw is made and the box closed.
    stored().setBoolForKey("firstGameble1", true);
    stored().setBoolForKey("firstGameble2", true);
    GambleBox* box = openFromMainMenu();
    ASSERT_NE(top<MainMenu>()->getChildByTag(kFirstDrawMarkTag), nullptr);
    draw(box, "gombleButton0");
    tapNode(findByName(box, "shutDown"));
    frames(1);
    EXPECT_EQ(top<MainMenu>()->getChildByTag(kFirstDrawMarkTag), nullptr);
}

// With a seeded random source the weighted draws repeat exactly; this replays the same seed
// through the rules to know what each draw must pay, from counter 10 until a top prize restarts it.
TEST_F(LotteryScreen, TiersFollowTheCounterAndSurviveARestart) {
    // With the free draws and the fixed second coin draw marked as used, the very first press is
    // already a paid, weighted draw.
    for (const char* key : {"firstGameble0", "secondGameble0", "firstGameble1", "firstGameble2"})
        stored().setBoolForKey(key, true);
    // Written before the box is opened, which then starts from it. A counter of 10 skips the tier
    // of the earliest draws.
    stored().setIntegerForKey("gambleGoldenTime", 10);
    hero()->coinTotal = 1000000;
    GambleBox* box = openFromMainMenu();
    ASSERT_EQ(GambleBox::drawCounter(0), 10);

    // The first seed whose draws reach a restarting prize (1500 or 1750) while the counter is
    // still in its second tier.
    long seed = 0;
    std::vector<int> expected;
    for (long candidate = 1; candidate < 1000 && !seed; ++candidate) {
        eng::seedRandom(candidate);
        expected.clear();
        int counter = 10;
        for (int i = 0; i < 10; ++i) {
            // The rule function changes counter itself: a top prize sets it to 0. The loop stops
            // there, otherwise it adds 1 as the box does after a draw. One random number per draw
            // is assumed, so if the box or its animation took another from the same source, the
            // replay would no longer match.
            expected.push_back(gambleWeightedPrize(GAMBLE_GOLDEN, counter, eng::random48()));
            if (counter == 0) {
                seed = candidate;
                break;
            }
            ++counter;
        }
    }
    ASSERT_NE(seed, 0);
    ASSERT_TRUE(expected.back() == 1500 || expected.back() == 1750);
    // The bound is written as i + 1 < size() because size() - 1 would wrap round for an empty
    // list. The last prize is left out, being the one that restarts the counter.
    for (size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_LE(expected[i], 750);

    // Seeded again after the box is open, so random numbers used while opening it do not shift the
    // sequence.
    eng::seedRandom(seed);
    for (int prize : expected) {
        int before = hero()->coinTotal;
        draw(box, "gombleButton0");
        // The gain is the prize less the price of 500, so 1500 shows as 1000. ASSERT ends the test
        // at the first difference, since later draws would be out of step anyway.
        ASSERT_EQ(hero()->coinTotal - before, prize - 500);
    }
    EXPECT_EQ(GambleBox::drawCounter(0), 1);  // restarted by the top prize, then counted

    tapNode(findByName(box, "shutDown"));
    frames(1);
    EXPECT_EQ(stored().getIntegerForKey("gambleGoldenTime"), 1);
    // A restart: the stored settings are read again from the file.
    stored().reset();
    eng::Director::instance().reset();
    openFromMainMenu();
    EXPECT_EQ(GambleBox::drawCounter(0), 1);
}

// The spin takes 1.0 s; closing the overlay before it ends still books the paid draw.
TEST_F(LotteryScreen, SpinLastsOneSecondAndClosingMidSpinBooksTheDraw) {
    // With the free draw used, the first press here is the fixed second one. Its prize of 1500 is
    // known, which allows exact totals.
    stored().setBoolForKey("firstGameble0", true);
    hero()->coinTotal = 1000;
    GambleBox* box = openFromMainMenu();
    tapNode(findByName(box, "gombleButton0"));
    // With the frame run by the tap this makes 55, short of the 60 of one second. The price is
    // gone already, 1000 - 500, while the prize is still due. Ten more frames make 65, past the
    // end.
    frames(54);
    EXPECT_TRUE(box->isSpinning());
    EXPECT_EQ(hero()->coinTotal, 500);
    frames(10);
    EXPECT_FALSE(box->isSpinning());
    EXPECT_EQ(hero()->coinTotal, 500 + 1500);  // the fixed second draw

    tapNode(findByName(box, "gombleButton0"));
    frames(30);
    ASSERT_TRUE(box->isSpinning());
    // Taken during the spin, so the price is already off: 2000 - 500 = 1500. Closing must add the
    // prize, at least 300, giving 1800 or more.
    const int paid = hero()->coinTotal;
    recorder_.clear();
    tapNode(findByName(box, "shutDown"));
    frames(1);
    EXPECT_EQ(top<GambleBox>(), nullptr);
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().front(), "music/transition.mp3");
    EXPECT_GE(hero()->coinTotal, paid + 300);  // the smallest weighted prize
    // The fixed draw and the one cut short both count. The free draw was marked as used rather
    // than made, so it adds nothing.
    EXPECT_EQ(stored().getIntegerForKey("gambleGoldenTime"), 2);
}

// Counters from a hand-edited settings file: a negative one counts from 0, one at the top of
// the range stays there instead of overflowing.
TEST_F(LotteryScreen, OutOfRangeStoredCountersAreSafe) {
    // The flags make both tested draws paid and weighted, which is where the counters matter.
    for (const char* key : {"firstGameble0", "secondGameble0", "firstGameble1", "secondGameble1"})
        stored().setBoolForKey(key, true);
    stored().setIntegerForKey("gambleGoldenTime", std::numeric_limits<int>::max());
    stored().setIntegerForKey("gambleDia1Time", -5);
    hero()->coinTotal = 1000;
    hero()->diamondTotal = 10;
    GambleBox* box = openFromMainMenu();
    EXPECT_EQ(eng::logErrorCount(), 1);  // the negative counter
    // The logged error was expected and has been counted. It has to be cleared, since the end of a
    // test checks that no error is left.
    eng::resetLogErrorCount();
    EXPECT_EQ(GambleBox::drawCounter(1), 0);
    draw(box, "gombleButton0");
    const int golden = GambleBox::drawCounter(0);
    EXPECT_TRUE(golden == std::numeric_limits<int>::max() || golden == 1) << golden;  // 1: 8888 won
    draw(box, "gambleButton1");
    EXPECT_EQ(GambleBox::drawCounter(1), 1);
    // The draw takes 4 from 10 and pays at most 8, so 14 is the upper bound. A larger total would
    // mean that the counter had not been treated as 0.
    EXPECT_LE(hero()->diamondTotal, 10 - 4 + 8);  // first tier: at most 8
}

// Every opener shows the blinking mark at its lottery item and, only while a free first draw is
// left, the second mark 20 right of and 60 above it.
TEST_F(LotteryScreen, OpenersShowTheFirstDrawMarkWhileAFreeDrawIsLeft) {
    const std::function<eng::Scene*()> openers[] = {[] { return LevelScene::create(); },
                                                    [] { return LevelSelectLayer::scene(); },
                                                    [] { return LevelSelectChallengeLayer::scene(); }};
    for (int used = 0; used <= 3; ++used) {  // how many of the three free draws are used
        // The flags are set from the front: with used = 2, draws 0 and 1 are spent and draw 2 is
        // still free. Writing false as well undoes the settings of the round before.
        for (int k = 0; k < 3; ++k) stored().setBoolForKey("firstGameble" + std::to_string(k), k < used);
        for (int o = 0; o < 3; ++o) {
            SCOPED_TRACE(testing::Message() << "opener " << o << ", used " << used);
            eng::Director::instance().reset();
            run(openers[o]());
            // The screen's layer is the first child of the scene. The mark is looked up among its
            // direct children, since it hangs on the layer and not on the menu item.
            eng::Node* screen = eng::Director::instance().getRunningScene()->getChildren().front();
            eng::Node* opener = nullptr;  // the lottery item sits at y = 48
            // A std::function, so that the lambda can call itself by name. The item has no tag
            // that the three screens share, hence the search by height; with several matches the
            // last one wins.
            std::function<void(eng::Node*)> find = [&](eng::Node* n) {
                if (dynamic_cast<eng::MenuItem*>(n) && n->getPositionY() == 48) opener = n;
                for (eng::Node* c : n->getChildren()) find(c);
            };
            find(screen);
            ASSERT_NE(opener, nullptr);
            eng::Node* mark = screen->getChildByTag(kFirstDrawMarkTag);
            if (used == 3) {
                EXPECT_EQ(mark, nullptr);
            } else {
                ASSERT_NE(mark, nullptr);
                // An opener at (x, 48) has its mark at (x + 20, 108). Z order 1 keeps the mark
                // above siblings at 0.
                EXPECT_EQ(mark->getPosition(), opener->getPosition() + eng::Vec2(20, 60));
                EXPECT_EQ(mark->getZOrder(), 1);
            }
        }
    }
}

// The selections differ from the main menu in that the layer itself handles touches for dragging
// the cards. Switching off the menu alone would leave the row movable under the overlay.
TEST_F(LotteryScreen, OpensOverBothLevelSelections) {
    for (int mode = 0; mode < 2; ++mode) {
        eng::Director::instance().reset();
        run(mode == 0 ? LevelSelectLayer::scene() : LevelSelectChallengeLayer::scene());
        eng::Layer* screen = mode == 0 ? static_cast<eng::Layer*>(top<LevelSelectLayer>())
                                       : static_cast<eng::Layer*>(top<LevelSelectChallengeLayer>());
        auto* menu = dynamic_cast<eng::Menu*>(screen->getChildByTag(kLevelSelectMenuTag));
        ASSERT_NE(menu, nullptr);
        eng::Node* opener = nullptr;  // the lottery item sits at y = 48
        for (eng::Node* c : menu->getChildren())
            if (c->getPositionY() == 48) opener = c;
        tapNode(opener);
        frames(1);
        GambleBox* box = top<GambleBox>();
        ASSERT_NE(box, nullptr) << mode;
        // Both the layer and its menu must be off while the box is open, and both on again after
        // closing, otherwise the cards or the buttons would stay dead.
        EXPECT_FALSE(screen->isTouchEnabled());
        EXPECT_FALSE(menu->isEnabled());
        tapNode(findByName(box, "shutDown"));
        frames(1);
        EXPECT_TRUE(screen->isTouchEnabled());
        EXPECT_TRUE(menu->isEnabled());
    }
}

}  // namespace
