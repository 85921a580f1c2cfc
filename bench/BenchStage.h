#pragma once
// What the game's benchmarks share: the engine set up on the built asset tree, a bare stage of a
// hero on a map node, the busy-level actor load (monsters of every ordinary kind and coins) kept
// level while it runs, five fingers swiping, a level of the game entered through its loading
// screen, and the process's resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/ScratchDir.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/SpriteObject/SpriteLevelHooks.h"

class HeroSprite;
class LevelLayer;

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// The engine on the built asset tree, a scratch data folder and `device`; the log silent unless
// `verbose`. Headless settings: 800 x 480, no sound, texture loads in lock-step, seed `seed`.
// Its end lets go of every scene, cache and game singleton, so the next stage starts afresh.
class Engine {
public:
    Engine(const char* name, std::unique_ptr<eng::RenderDevice> device, long seed = 42, bool verbose = false);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // False (and the benchmark marked skipped) when the asset tree has not been built.
    bool ready(benchmark::State& state) const;

private:
    eng::ScratchDir scratch_;
    bool assets_ = false;
    bool quiet_ = false;
};

// A hero running on a bare map node, with a sprite manager and a level that ignores reports:
// the actors without the rest of a level.
struct ActorStage {
    explicit ActorStage(const std::initializer_list<const char*>& sheets, float mapSpeed = 0);
    ~ActorStage();
    eng::Node* map = nullptr;  // owned by the running scene
    HeroSprite* hero = nullptr;
    QuietSpriteLevelHooks hooks;
    std::unique_ptr<MySpriteManager> manager;
};

// Monsters of every ordinary kind on their patterns (ground units with their fire, aimed,
// drifting, thrown and Bézier flyers) and coins, half scrolling with the map and half homing in on
// the hero. keepLevel() after each frame replaces a monster that has left the play area (or died)
// by a fresh one of its kind and brings a coin that is gone back at the right edge, so the load
// stays level while it is measured.
class ActorLoad {
public:
    // How a coin joins the scene (the level's own path, or a plain child of the map).
    using AddCoin = std::function<ItemSprite*(eng::Vec2 at)>;
    ActorLoad(MySpriteManager& manager, eng::Node* map, HeroSprite* hero, AddCoin addCoin = nullptr);
    void fill(int monsters = 40, int coins = 50);
    void keepLevel();
    long spawned() const { return spawned_; }
    size_t monsters() const { return manager_.getMonsterSpriteList().size(); }
    size_t items() const { return manager_.getItemSpriteList().size(); }

private:
    struct Kind {
        int id, action, side;
    };
    void spawn(const Kind& k);
    void addCoin(int n);

    MySpriteManager& manager_;
    eng::Node* map_;
    HeroSprite* hero_;
    AddCoin addCoin_;
    int monsterTarget_ = 0;
    int coinTarget_ = 0;
    long spawned_ = 0;
    long coins_ = 0;
};

// Five fingers moving along paths of their own (`at(finger, move)` in design points), touch ids
// from `firstId`. moves() sends a frame's three move events, as quick fingers give, so the trails
// outgrow their erasure (one point a frame) and stay long.
class Fingers {
public:
    using Path = eng::Vec2 (*)(int finger, long move);
    Fingers(Path at, int firstId) : at_(at), firstId_(firstId) {}
    void down() { send(eng::TouchDispatcher::Phase::Began); }
    void moves();
    void up() { send(eng::TouchDispatcher::Phase::Ended); }

private:
    void send(eng::TouchDispatcher::Phase phase);
    Path at_;
    int firstId_;
    long move_ = 0;
};

// Five circles of 60 points around spots spread over the right half of the screen, where the
// monsters come in.
eng::Vec2 swipeCircles(int finger, long move);

// Starts a level entry as the store's start does: the loading screen on a scene of its own
// (mode 0 story, 1 challenge, 2 endless); the director has not stepped it yet.
void startLevelEntry(int mode, int level, int knife);
// startLevelEntry, then steps until the level controller is up. Null when it did not come up
// within four seconds of game time.
LevelLayer* enterLevel(int mode, int level, int knife);
// One 1/60 s step with the level's hero kept unhurt, as `kwafe --unhurt` runs.
void stepUnhurt();

// 0 the null device; the SDL software renderer on 800 x 480 drawing only captures and decoding
// images when first drawn (1, as `kwafe --headless` does) or drawing every frame (2). Null when
// SDL has no renderer.
std::unique_ptr<eng::RenderDevice> makeDevice(int kind);

// How many times faster than real time at 60 fps `frames` frames were made since `start`.
void realtimeCounter(benchmark::State& state, double frames, std::chrono::steady_clock::time_point start);

// The process's resident set and its peak (VmRSS, VmHWM of /proc/self/status), in MiB; -1 when
// unreadable. resetPeakResident() starts the peak afresh from the current resident set (false
// where the kernel does not allow it).
double residentMiB();
double peakResidentMiB();
bool resetPeakResident();

}  // namespace bench
