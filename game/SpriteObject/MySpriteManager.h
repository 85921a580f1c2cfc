#pragma once
// Owns the level's monsters and items: creates them from their definitions, keeps them in two
// lists in creation order, moves them with the map every frame, and decides every contact:
// monster against hero, item against hero, swipe against monster, and whether an actor has left
// the play area.
//
// The tests against the hero and the play area run on the collision thread, which only marks
// actors (dead state and dead type); the engine thread acts on the marks once a frame
// (detMonsterWithHero, detItemWithHero) and removes the marked actors.
//
// Pacing: the collision thread makes exactly one pass per frame. The engine thread starts it
// right before the frame is drawn, when every action, schedule and map step of the frame has
// moved the actors, and waits for it right after drawing, before anything moves again or reads
// a mark. While a pass runs the engine thread only draws, and drawing writes nothing the pass
// reads (the pass computes bounding boxes afresh instead of using the nodes' cached transforms),
// so no field is read while it is being written. The marks of a frame are therefore the same in
// every run, and the thread sleeps between frames instead of polling.
//
// The lists change only on the engine thread, each under its own mutex (gSpriteMutex for
// monsters, gItemMutex for items); the pass takes them one after the other, never both. The
// manager holds the creation reference of every actor in its lists; the level adds the actor to
// the map node (which adds its own reference) and the manager drops its reference when it
// removes the actor: out of the list first, then out of the scene (with clean-up, which ends its
// actions and schedules), then the reference.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "game/SpriteObject/ItemSprite.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"

class HeroSprite;
class ToolsFun;

// Guards the monster list and the monsters' dead marks.
extern std::mutex gSpriteMutex;
// Guards the item list and the items' dead marks.
extern std::mutex gItemMutex;

// The collision thread's state.
enum THREAD_STATE : int {
    THREAD_RUN = 0,   // a pass marks actors
    THREAD_STOP = 1,  // the thread ends (also: no thread yet)
    THREAD_HOLD = 2,  // passes mark nothing (the results screen is up)
};

class MySpriteManager {
public:
    // `hooks` (may be null) is the level; it is handed to every actor created here.
    explicit MySpriteManager(SpriteLevelHooks* hooks = nullptr);
    // Stops and joins the collision thread, then takes every remaining actor out of the scene
    // and drops it.
    ~MySpriteManager();
    MySpriteManager(const MySpriteManager&) = delete;
    MySpriteManager& operator=(const MySpriteManager&) = delete;

    // A monster initialised from its definition and appended to the list; the level is told
    // that a monster appeared. Not in the scene yet: the caller adds it to the map node and
    // then calls setMinf. An id without a definition is reported ("data get error!") and gives
    // null. Never call while holding gSpriteMutex.
    MonsterSprite* createMonsterById(int id);
    // An item initialised from its definition and appended to the list; null for an unknown id.
    // Never call while holding gItemMutex.
    ItemSprite* createItemById(int id);

    // Read on the engine thread; other threads only under the list's mutex.
    const std::vector<MonsterSprite*>& getMonsterSpriteList() const { return monsters_; }
    const std::vector<ItemSprite*>& getItemSpriteList() const { return items_; }

    // Every frame from the map's step: ground units, then scrolling items, follow the map.
    void updateMySprite(float dt);

    // Takes an actor out of the list, then out of its parent (with clean-up), and drops it.
    // Takes the list's mutex: never call while holding it. False when it is not in the list.
    bool removeMonster(MonsterSprite* monster);
    bool removeItem(ItemSprite* item);

    // --- the collision thread ---------------------------------------------------------------
    // Level start and resume: starts a thread unless one is running or held (stopping joins it).
    // From then on every frame makes one pass.
    void spriteCollisiion();
    // 0 run, 1 stop, 2 hold. Stopping ends the thread and joins it before returning.
    void setThreadState(int state);
    int getThreadState() const { return threadState_.load(); }
    bool getThreadStarted() const { return thread_.joinable(); }
    // Passes the thread has made (held passes included).
    unsigned long getPassCount() const;
    // The per-frame pacing, called by the director's draw hooks: start a pass, wait for it.
    // Waiting without a pass running returns at once.
    void beginCollisionPass();
    void finishCollisionPass();
    // One pass over the lists as the thread makes it: the monster marks under gSpriteMutex,
    // then the item marks under gItemMutex. Public for the benchmark and the tests.
    void collisionPass();

    // --- acting on the marks (engine thread, every frame, in this order) -------------------
    // Monsters marked by the pass: left the play area, ran into the hero, or cleared.
    void detMonsterWithHero();
    // The swipe cut at the current point of one live trail.
    void detMonsterWithTouchPos(const eng::Vec2& point);
    // Items marked by the pass: collected, or left the play area.
    void detItemWithHero();

    // Screen clear: 50 damage to every visible live monster; those it finishes are marked with
    // dead type 3 for the next detMonsterWithHero. Takes gSpriteMutex.
    void clearAllEnemy();
    // In story mode, ends the level when the boss that closes it (by `level`) has gone.
    void computeGameOver(int level, int monsterId);
    // The coin burst of a dead monster.
    void monsterDeadOp(MonsterSprite* monster);

    // The combo: monsters cut down since the level's combo timer last reset it, and the touch
    // point of the latest such cut.
    void setDoubleHits(int n) { doubleHits_ = n; }
    int getDoubleHits() const { return doubleHits_; }
    eng::Vec2 getDoubleHitsPos() const { return doubleHitsPos_; }

    // --- geometry ---------------------------------------------------------------------------
    // Where the collision circle centred at `centre` (image coordinates) of `sprite` lies in its
    // parent: the offset from the image centre turned by the sprite's rotation, added to its
    // position; the scale is not applied.
    static eng::Vec2 getRotateCenterPosOnLayer(const eng::Node& sprite, const eng::Vec2& centre);
    // Monster–hero contact (sprint rectangle, protected circle, coarse test, circle pairs).
    bool detTwoSpriteCln(const MonsterSprite& monster, const HeroSprite& hero) const;
    // Item–hero contact: a circle within 80 design units of the hero's position.
    bool detItemSpriteCln(const ItemSprite& item, const HeroSprite& hero) const;
    // Point–sprite cut test: within 35 design units of a circle's edge.
    bool detTouchPosWithSprite(const eng::Vec2& point, const MySprite& sprite) const;

    // The play areas: a monster whose bounding box misses its area has left the level, and so
    // has an item (unless a magnet draws it). Rectangles in scene points; touching counts as
    // inside.
    static eng::Rect monsterKeepArea();
    static eng::Rect itemKeepArea();
    static bool outsideMonsterKeepArea(const MonsterSprite& monster);
    static bool outsideItemKeepArea(const ItemSprite& item);
    // The middle of the screen that a sprinting hero sweeps.
    eng::Rect sprintArea() const;

    // The level's state dump: one entry per monster and per item, in list order.
    nlohmann::ordered_json dumpMonsters() const;
    nlohmann::ordered_json dumpItems() const;

    SpriteLevelHooks* getLevelHooks() const { return hooks_; }

private:
    void threadLoop();
    void markActors(HeroSprite* hero);
    void joinThread();
    // Out of the list (the caller holds its mutex), then out of the scene, then dropped.
    void removeMonstersLocked(const std::vector<MonsterSprite*>& gone);
    HeroSprite* hero() const { return hooks_ ? hooks_->getHero() : nullptr; }

    SpriteLevelHooks* hooks_;
    std::vector<MonsterSprite*> monsters_;
    std::vector<ItemSprite*> items_;
    int doubleHits_ = 0;
    eng::Vec2 doubleHitsPos_;

    // Taken on the engine thread when the manager is made: the pass reads no singleton.
    const ToolsFun* tools_;
    eng::Size scene_;

    std::atomic<int> threadState_{THREAD_STOP};
    std::thread thread_;
    // The pass hand-over: requested and done counts, guarded by passMutex_.
    mutable std::mutex passMutex_;
    std::condition_variable passCv_;
    unsigned long passRequested_ = 0;
    unsigned long passDone_ = 0;
    unsigned long passCount_ = 0;
    // The hero the pass tests against, set by the engine thread when it starts the pass.
    HeroSprite* passHero_ = nullptr;
};
