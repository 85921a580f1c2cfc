/*
 * Builds the setting the benchmarks run in. Engine points the engine's process-wide singletons at
 * a render device, the asset tree and a scratch folder, and its destructor empties them again, so
 * it must outlive any stage or level built on it. On top of it goes either an ActorStage, a hero
 * with a sprite manager on an empty map, or a full level brought up by stepping the director
 * through its loading screen. ActorLoad and Fingers then supply the work: the caller fills once,
 * and around each step sends touches and tops the actors up. The remaining functions choose the
 * device and read speed and memory.
 */
#include "bench/BenchStage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ProcessStatus.h"
#include "engine/base/Random.h"
#include "engine/content/Animation.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "engine/sdl/SdlMemory.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"

namespace bench {

namespace {
const std::string kAssets = std::string(KWAFE_BUILD_DIR) + "/assets";
}

// --- the engine ------------------------------------------------------------------------------

Engine::Engine(const char* name, std::unique_ptr<eng::RenderDevice> device, long seed, bool verbose)
    : scratch_(name), assets_(std::filesystem::exists(kAssets + "/ui/play.png")), quiet_(!verbose) {
    eng::returnLargeBlocksToSystem();  // as the game's host does
    eng::useOwnPagesForLargeSdlBlocks();
    // The sink and echo settings are global, so quiet_ remembers that the destructor has to put
    // them back.
    if (quiet_) {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::setLogEcho(false);
    }
    auto& d = eng::Director::instance();
    d.reset();
    d.setRenderDevice(std::move(device));
    d.setDesignResolutionSize(800, 480);
    d.setFrameSize(800, 480);
    eng::FileUtils::instance().setAssetRoot(kAssets);
    eng::FileUtils::instance().setWritablePath(scratch_.str());
    eng::UserDefault::instance().reset();
    eng::Audio::instance().setBackend(nullptr);
    // Loader completions on fixed frames, as headless runs have them, so runs repeat.
    eng::TextureCache::instance().setLockStep(true);
    // Textures are the device's own: none cached by a run on another device.
    eng::TextureCache::instance().removeAllTextures();
    // A fixed seed, together with the lock-step loading above, gives each run the same random
    // sequence.
    eng::seedRandom(seed);
    ToolsFun::sharedTools();
}

// The scene goes first, while the caches and the device it draws with still exist; the device goes
// last, after the textures that belong to it. The log sink is restored at the very end, so the
// teardown is silent too.
Engine::~Engine() {
    auto& d = eng::Director::instance();
    d.reset();
    eng::TextureCache::instance().shutdown();
    eng::AnimationCache::instance().removeAllAnimations();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::ArmatureDataManager::instance().removeAll();
    eng::clearParticleConfigCache();
    eng::TextureCache::instance().removeAllTextures();
    HeroConfigData::releaseHeroConfigData();
    ToolsFun::releaseTools();
    d.setRenderDevice(nullptr);
    if (quiet_) eng::resetLogSink();
}

// SkipWithError only marks the benchmark and does not leave it, so the caller must return by
// itself on false.
bool Engine::ready(benchmark::State& state) const {
    if (!assets_) state.SkipWithError("the asset tree is not built (make build)");
    return assets_;
}

// --- a hero on a bare map --------------------------------------------------------------------

ActorStage::ActorStage(const std::initializer_list<const char*>& sheets, float mapSpeed) {
    HeroConfigData::sharedHeroConfigData()->gameMode = 0;
    for (const char* sheet : sheets) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    auto& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    map = eng::Node::create();
    scene->addChild(map);
    d.runWithScene(scene);
    // One step on the empty map, so the scene is already running when the actors join it.
    d.step(kFrame);

    hooks.mapSpeed = mapSpeed;
    hero = HeroSprite::createHeroById(1);
    hero->setPosition(350 * gScaleY, hero->getMinHeight() * gScaleY);
    map->addChild(hero, 2001);
    // Drops the creator's reference only after addChild, when the map holds the hero; released
    // earlier, the hero could be destroyed before it was attached.
    hero->release();
    hooks.hero = hero;
    manager = std::make_unique<MySpriteManager>(&hooks);
}

ActorStage::~ActorStage() {
    // The manager's collision thread and lists go before the scene that holds the actors.
    manager.reset();
    eng::Director::instance().reset();
}

// --- the actor load --------------------------------------------------------------------------

namespace {
// Entry side 100: thrown from a point the creator picks.
constexpr struct {
    int id, action, side;
} kKinds[] = {{0, 1, 1},  {1, 9, 2},  {2, 4, 1},  {3, 4, 1},  {4, 4, 1},  {5, 4, 1},   {6, 1, 1},
              {7, 5, 1},  {8, 8, 1},  {12, 7, 1}, {13, 16, 1}, {14, 13, 1}, {16, 11, 1}, {0, 12, 100}};
}  // namespace

ActorLoad::ActorLoad(MySpriteManager& manager, eng::Node* map, HeroSprite* hero, AddCoin addCoin)
    : manager_(manager), map_(map), hero_(hero), addCoin_(std::move(addCoin)) {
    // The default captures this, so it holds only while the ActorLoad stays at the same address.
    if (!addCoin_)
        addCoin_ = [this](eng::Vec2 at) {
            ItemSprite* coin = manager_.createItemById(0);
            if (!coin) return coin;
            map_->addChild(coin, 2);
            coin->setPosition(at);
            return coin;
        };
}

void ActorLoad::spawn(const Kind& k) {
    MonsterSprite* m = manager_.createMonsterById(k.id);
    if (!m) return;
    map_->addChild(m, 2);
    CreateMInf inf;
    inf.mId = k.id;
    inf.aId = k.action;
    inf.mType = k.side;
    // Steps of 7 columns and 5 rows share no factor, so 35 spawns in a row get different points:
    // spawned_ 8 gives x 40 + 1 * 30 = 70 and y 200 + 3 * 60 = 380.
    inf.posX = static_cast<float>(40 + spawned_ % 7 * 30);
    inf.posY = static_cast<float>(200 + spawned_ % 5 * 60);
    inf.data8 = 300;
    inf.data9 = 150;
    if (k.side == 100) m->setPosition(500, 300);
    m->setMinf(inf);
    ++spawned_;
}

void ActorLoad::addCoin(int n) {
    // n picks the place and, by its parity, the behaviour: n 7 lands at x 483, y 180 and, being
    // odd, homes in on the hero.
    ItemSprite* coin = addCoin_(eng::Vec2(float(420 + n % 50 * 9), float(100 + n % 5 * 40)));
    if (coin && n % 2) coin->startMoveToPlayer();
    ++coins_;
}

void ActorLoad::fill(int monsters, int coins) {
    monsterTarget_ = monsters;
    coinTarget_ = coins;
    for (int i = 0; i < monsters; ++i) {
        // Cycles through the 14 kinds; 40 monsters give three each of the first twelve and two
        // each of the last two.
        const auto& k = kKinds[size_t(i) % std::size(kKinds)];
        spawn({k.id, k.action, k.side});
    }
    for (int i = 0; i < coins; ++i) addCoin(i);
}

void ActorLoad::keepLevel() {
    const auto& monsters = manager_.getMonsterSpriteList();
    for (size_t i = 0; i < monsters.size(); ++i) {
        MonsterSprite* m = monsters[i];
        if (!MySpriteManager::outsideMonsterKeepArea(*m)) continue;
        // The kind is copied before removeMonster, as m must not be read afterwards.
        Kind k{m->getMonsterId(), m->getMInf()->aId, m->getMInf()->mType};
        // Side 100 is put back by id and action, so that spawn() gives the thrown kind its start
        // point again, whatever mType holds by now.
        if (k.id == 0 && k.action == 12) k.side = 100;
        manager_.removeMonster(m);
        spawn(k);
        // Looks at the same index again after the removal. At index 0 the unsigned value wraps,
        // and the loop's ++i brings it back to 0.
        --i;
    }
    // Monsters cut down or shot, coins collected: made good.
    for (size_t n = monsters.size(); n < size_t(monsterTarget_); ++n) {
        // The kind follows the running count, not the monster that was lost: spawned_ 40 gives
        // entry 12, id 16. n advances even if a spawn fails, so the loop ends.
        const auto& k = kKinds[size_t(spawned_) % std::size(kKinds)];
        spawn({k.id, k.action, k.side});
    }
    int coins = 0;
    for (ItemSprite* coin : manager_.getItemSpriteList()) {
        if (coin->getItemId() != 0) continue;
        ++coins;
        // A coin exactly on the hero or outside the keep area is moved, not made anew: 40 points
        // past the 800-point width, at its old height. It still counts towards the target.
        if (coin->getPosition() == hero_->getPosition() || MySpriteManager::outsideItemKeepArea(*coin))
            coin->setPosition(840, coin->getPositionY());
    }
    for (; coins < coinTarget_; ++coins) addCoin(int(coins_));
}

// --- fingers ---------------------------------------------------------------------------------

void Fingers::send(eng::TouchDispatcher::Phase phase) {
    auto& d = eng::Director::instance();
    std::vector<std::pair<int, eng::Vec2>> points;
    for (int i = 0; i < 5; ++i) points.emplace_back(firstId_ + i, d.convertToUI(at_(i, move_)));
    d.handleTouches(phase, points);
}

void Fingers::moves() {
    // move_ advances after each send, so the first move repeats the point of down(), and up()
    // lifts the fingers one point beyond the last move sent.
    for (int m = 0; m < 3; ++m, ++move_) send(eng::TouchDispatcher::Phase::Moved);
}

// --- a level ---------------------------------------------------------------------------------

eng::Vec2 swipeCircles(int i, long f) {
    // 0.15 radians a move is about 42 moves a turn, or 14 frames at three moves each; 1.3 radians
    // a finger keeps them out of step.
    const float a = float(f) * 0.15f + float(i) * 1.3f;
    return eng::Vec2(300 + 100 * float(i) + 60 * std::cos(a), 180 + 40 * float(i % 3) + 60 * std::sin(a));
}

void startLevelEntry(int mode, int level, int knife) {
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    hero->gameMode = mode;
    hero->currentLevel = level;
    hero->knife = knife;
    gMapId = -1;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(LoadingLayer::create(), 1);
    eng::Director::instance().runWithScene(scene);
}

LevelLayer* enterLevel(int mode, int level, int knife) {
    startLevelEntry(mode, level, knife);
    // The wait ends as soon as any level is up, so one left from an earlier entry must be reset
    // first or it is returned instead.
    for (int i = 0; i < 240 && !LevelLayer::sharedLevelLayer(); ++i) eng::Director::instance().step(kFrame);
    return LevelLayer::sharedLevelLayer();
}

void stepUnhurt() {
    // Set again before each step; while no level is up, this is a plain step.
    if (LevelLayer* level = LevelLayer::sharedLevelLayer())
        if (HeroSprite* hero = level->getHeroSprite()) hero->setInvincible(true);
    eng::Director::instance().step(kFrame);
}

// Any kind other than 0 and 1 draws every frame. Callers check for null before handing the device
// to Engine.
std::unique_ptr<eng::RenderDevice> makeDevice(int kind) {
    if (kind == 0) return std::make_unique<eng::NullRenderDevice>();
    auto dev = std::make_unique<eng::SdlRenderDevice>(800, 480);
    if (!dev->isValid()) return nullptr;
    dev->setDrawsOnlyCaptures(kind == 1);
    dev->setDecodesOnFirstDraw(kind == 1);
    return dev;
}

void realtimeCounter(benchmark::State& state, double frames, std::chrono::steady_clock::time_point start) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 600 frames in 2 seconds give 600 / 60 / 2 = 5. With no measurable time the counter is left
    // out.
    if (seconds > 0) state.counters["x_realtime"] = frames / 60.0 / seconds;
}

// --- memory ----------------------------------------------------------------------------------

namespace {
double statusMiB(const char* key) {
    const long kb = eng::processStatusKb(key);
    // A negative reading becomes exactly -1 instead of being scaled; 204800 kB gives 200.
    return kb < 0 ? -1 : double(kb) / 1024.0;
}
}  // namespace

double residentMiB() { return statusMiB("VmRSS"); }
double peakResidentMiB() { return statusMiB("VmHWM"); }

bool resetPeakResident() {
    // 5: reset the peak resident set size to the current one (Linux 4.0 on).
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    // The stream buffers the write, so a refusal by the kernel shows only after the flush; a
    // failed open also leaves the stream false.
    f.flush();
    return bool(f);
}

}  // namespace bench
