/*
 * Shows the loading screen while a level's images and data tables are brought in, then builds the
 * level in the same scene. The work runs in two stages: image requests are counted as they are
 * answered, and the last answer starts the loader, which reads the tables in steps. A timer polls
 * an atomic flag set by the last step, and once it is seen the loader is stopped, the level is
 * started and this screen removes itself. The list of images is also kept in a static, so that
 * they can be released after the screen is gone.
 */
#include "game/frame/LoadingLayer.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StateReset.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/effects/Armature.h"
#include "engine/platform/MessageBridge.h"
#include "game/data/DataInitial.h"
#include "game/data/HeroConfigData.h"
#include "game/data/LevelData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/SceneFlow.h"
#include "game/frame/ToolsFun.h"

std::atomic<bool> LoadingLayer::s_loadingDone{false};
eng::CurrentInstance<LoadingLayer> LoadingLayer::s_current;
std::vector<std::string> LoadingLayer::s_lastImages;
const eng::ResetHook LoadingLayer::s_reset(eng::ResetScope::Application, eng::reset_order::kCaches, [] {
    s_loadingDone.store(false);
    s_lastImages.clear();
});

namespace {

// The first and last entries of a list are placeholders, overwritten with the map and the hero
// sheet. The last entry is "test" only in the long list.
constexpr const char* kPreload[16] = {
    "bkg/mapBkg0.png",         "monsters/monsterImages.png", "heroSprites/proEffect.png",
    "heroSprites/heroItem1B.png", "ui/mainUi/ganTanHao.png", "monsters/mDeadEffect1.png",
    "monsters/monster3.png",   "monsters/monster5.png",      "tips/gameTips.png",
    "monsters/monster6.png",   "monsters/monster9.png",      "monsters/monster10.png",
    "monsters/monster11.png",  "monsters/mDeffect9.png",     "monsters/mDead9Effect.png",
    "test"};
constexpr int kStoryMaps[7] = {2, 1, 0, 1, 0, 3, 2};
constexpr const char* kTipFont = "微软雅黑";

// Swaps a four-character extension: "bkg/mapBkg0.png" gives "bkg/mapBkg0.plist".
std::string plistOf(const std::string& image) {
    return image.size() >= 4 ? image.substr(0, image.size() - 4) + ".plist" : image + ".plist";
}

// Drops a background map that is about to be replaced by another.
void releaseMap(int mapId) {
    // Only maps 0 and 1 come with a frame sheet; the others are plain images.
    if (mapId <= 1) eng::SpriteFrameCache::instance().removeSpriteFramesFromFile(plistOf(LoadingLayer::mapFile(mapId)));
    eng::TextureCache::instance().removeTextureForKey(LoadingLayer::mapFile(mapId));
}

}  // namespace

int LoadingLayer::storyMapOf(int currentLevel) {
    return currentLevel >= 0 && currentLevel < 7 ? kStoryMaps[currentLevel] : 0;
}

// In mode 0, level 1 uses sheet 5 whatever the character. Otherwise characters 1 and 3 share sheet
// 4.
int LoadingLayer::heroSheetOf(int mode, int currentLevel, int character) {
    if (mode == 0 && currentLevel == 1) return 5;
    switch (character) {
        case 0: return 1;
        case 1: return 4;
        case 2: return 2;
        case 3: return 4;
        default:
            eng::logError("LoadingLayer: character %d has no hero sheet, using sheet 1", character);
            return 1;
    }
}

std::string LoadingLayer::mapFile(int mapId) {
    char name[32];
    std::snprintf(name, sizeof name, mapId > 1 ? "bkg/mapBkg%d.jpg" : "bkg/mapBkg%d.png", mapId);
    return name;
}

// Mode 0 at level 0 gets 10 entries, and the hero sheet takes the place of monster6.png at index
// 9. Mode 2, or mode 0 at a later level, gets all 16, with the sheet in place of "test". Mode 1
// gets the short list.
std::vector<std::string> LoadingLayer::imageListFor(int mode, int currentLevel, int character, int mapId) {
    const bool longList = mode == 2 || (mode == 0 && currentLevel != 0);
    std::vector<std::string> list(kPreload, kPreload + (longList ? 16 : 10));
    list.front() = mapFile(mapId);
    char sheet[40];
    std::snprintf(sheet, sizeof sheet, "heroSprites/loli%d.png", heroSheetOf(mode, currentLevel, character));
    list.back() = sheet;
    return list;
}

LoadingLayer* LoadingLayer::create() { return eng::createAutoreleased<LoadingLayer>(); }

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    // A new level entry: the previous loading thread has been joined by its own screen.
    s_loadingDone.store(false, std::memory_order_relaxed);
    // Image callbacks hold only a weak reference to this pointer, so an answer that arrives after
    // the screen is destroyed finds nothing and is ignored.
    alive_ = std::make_shared<LoadingLayer*>(this);
    setKeypadEnabled(true);
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    // The level's images first: the loader decodes them while this screen loads its own.
    loadImage();

    // The game's look behind the words (the screen has nothing else to show while it loads).
    if (eng::Sprite* backdrop = eng::Sprite::create("ui/bkgs/loadingBkg.jpg")) {
        backdrop->setPosition(win.width / 2, win.height / 2);
        addChild(backdrop, 0);
    }

    eng::LabelTTF* tip = eng::LabelTTF::create(gLgeValue(SK::gameTips23), kTipFont, 15);
    tip->getTexture()->setAliasTexParameters();
    tip->setPosition((win.width - 250) * 0.5f, 50);
    addChild(tip, 2, kTipTag);
    schedule(&LoadingLayer::updateGameTips, 4.0f);

    eng::LabelTTF* loading = eng::LabelTTF::create(gLgeValue(SK::loading), kTipFont, 15);
    loading->getTexture()->setAliasTexParameters();
    loading->setPosition(win.width - 175, 50);
    addChild(loading, 2);

    // The runner needs its armature data before create, so its files are registered here and do
    // not wait for the image list.
    eng::ArmatureDataManager::instance().addArmatureFileInfo("heroSprites/loli2.png", "heroSprites/loli2.plist",
                                                             "heroSprites/loli2.xml");
    eng::Armature* runner = eng::Armature::create("loli2");
    runner->setPosition(win.width - 125, 125);
    runner->setScale(0.3f);
    runner->getAnimation()->play("paobu");
    addChild(runner, 2);
    return true;
}

LoadingLayer::~LoadingLayer() {
    s_current.clear(this);
    // A screen left before its data arrived (the game closing) ends its loading work after the
    // current step, so no loading thread outlives it.
    loader_.stop();
}

// The tip text is fetched anew at each tick; the cast gives null, and nothing happens, if the
// label is not there.
void LoadingLayer::updateGameTips(float) {
    if (auto* tip = dynamic_cast<eng::LabelTTF*>(getChildByTag(kTipTag))) tip->setString(gLgeValue(SK::gameTips23));
}

void LoadingLayer::loadImage() {
    // Registered here and cleared in the destructor, so the current instance does not outlive the
    // screen.
    s_current.set(this);
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    mode_ = hero->gameMode.load();
    int m = 0;
    if (mode_ == 2) {
        // Endless runs keep the map loaded before: both endless maps are small.
        m = int(eng::random48() % 2);
    } else {
        // Mode 1 draws one of the four maps at random; story levels take theirs from the table, so
        // level 5 gives map 3.
        m = mode_ == 1 ? int(eng::random48() % 4) : storyMapOf(hero->currentLevel);
        // This must run before gMapId is overwritten, since it names the old map. At -1 no map has
        // been loaded, and an unchanged map stays cached.
        if (m != gMapId && gMapId != -1) releaseMap(gMapId);
    }
    gMapId = m;
    images_ = imageListFor(mode_, hero->currentLevel, hero->character, m);
    // A static copy, because releaseLoadingTexture needs the names when this object may no longer
    // exist.
    s_lastImages = images_;
    loaded_ = 0;
    std::weak_ptr<LoadingLayer*> alive = alive_;
    eng::TextureCache::Batch together;
    for (const std::string& name : images_) {
        eng::TextureCache::instance().addImageAsync(name, [alive](eng::Texture2D* t) {
            if (auto self = alive.lock()) (*self)->loadImageCallBack(t);
        });
    }
}

// The texture is not examined: a failed image must count too, or the total would never be reached
// and the screen would stay up.
void LoadingLayer::loadImageCallBack(eng::Texture2D*) {
    // Every request is answered once, found or not; the level starts when all have been.
    if (++loaded_ != int(images_.size())) return;
    schedule(&LoadingLayer::loadingEnd, 0.1f);
    startLoadingWork();
}

void LoadingLayer::startLoadingWork() {
    // A loader already at work must not have its step counter set back to 0 under it.
    if (loader_.running()) return;
    // The loader's steps read these two fields, so they are set before it is woken.
    endless_ = mode_ == 2;
    nextTables_ = 0;
    loader_.notify();
}

// Does one step per call and returns false when none is left. Separate steps give stop a point at
// which to end the work early.
bool LoadingLayer::loadNextTables() {
    switch (nextTables_++) {
        case 0: DataInitial::initialDataSource(); return true;
        case 1:
            if (endless_) LevelData::sharedLevelData();
            // Set last, and in every mode, since the level waits for it even when no endless data
            // is read. The release store makes the tables visible to the thread that reads the
            // flag with acquire.
            s_loadingDone.store(true, std::memory_order_release);
            return true;
        default: return false;
    }
}

void LoadingLayer::loadingEnd(float) {
    // Headless runs wait for the work here, so the level starts on the same frame every run.
    if (eng::TextureCache::instance().isLockStep()) loader_.finish();
    // Not ready yet: the timer stays scheduled and asks again 0.1 seconds later.
    if (!s_loadingDone.load(std::memory_order_acquire)) return;
    // The loader ends before the level is built and before this object can go away.
    loader_.stop();
    unschedule(&LoadingLayer::loadingEnd);
    eng::Node* scene = getParent();
    if (!scene) return;
    // Removal from the scene may drop the last other reference, so this one keeps the object alive
    // until the function returns.
    eng::RefPtr<LoadingLayer> keep(this);
    if (!startLevelIn(scene)) eng::logError("LoadingLayer: the level could not be built");
    // The screen is removed even if the level could not be built.
    removeFromParentAndCleanup(true);
}

void LoadingLayer::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }

void LoadingLayer::releaseLoadingTexture() {
    auto& textures = eng::TextureCache::instance();
    auto& frames = eng::SpriteFrameCache::instance();
    textures.dumpCachedTextureInfo();
    // Index 0 is the map's slot, set by imageListFor, which the frame sheet check below relies on.
    // With map 2 its texture is dropped but no plist is looked for; the remaining names lose both
    // texture and frames.
    for (size_t i = 0; i < s_lastImages.size(); ++i) {
        const std::string& name = s_lastImages[i];
        textures.removeTextureForKey(name);
        // The two larger maps are plain images without a frame sheet.
        if (i == 0 && gMapId > 1) continue;
        const std::string plist = plistOf(name);
        frames.removeSpriteFramesFromFile(plist);
        eng::log("plistFilename = %s", plist.c_str());
    }
    textures.dumpCachedTextureInfo();
}

void LoadingLayer::describe(eng::StateWriter& w) const {
    w.field("images", int(images_.size()));
    w.field("loaded", loaded_);
    w.field("data_loaded", dataLoaded());
}
