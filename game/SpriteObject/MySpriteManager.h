#pragma once
// Owns the level's monsters and items: creates them from their definitions, keeps them in two
// lists in creation order, moves them with the map every frame, and decides every contact:
// monster against hero, item against hero, swipe against monster, and whether an actor has left
// the play area.
//
// The contact pass (monsters and items against the hero and the play area) works on values. Right
// before the frame is drawn, when every action, schedule and map step of the frame has moved the
// actors, the engine thread copies what the pass needs into a ContactSnapshot (ids, circles and
// boxes in the map's space, flags, the hero's shapes). The pass is a pure function of the
// snapshot (contactPass) giving marks by actor id; right after drawing, the engine thread applies
// them (dead state, dead type), dropping any whose actor has gone. The next frame's
// detMonsterWithHero and detItemWithHero act on the marks and remove the marked actors.
//
// Where the pass runs is a switch (ContactPass): on the collision thread, which computes while the
// engine thread draws, or inline on the engine thread. Both see the same snapshot at the same
// point of the frame, so they give the same marks. The thread only ever touches the snapshot and
// mark buffers: gSpriteMutex guards the monster half of both (with the hero), gItemMutex the item
// half, each held only for a copy and never both at once. No call-back runs under either lock, and
// the lists themselves are the engine thread's alone.
//
// The manager holds the creation reference of every actor in its lists; the level adds the actor
// to the map node (which adds its own reference) and the manager drops its reference when it
// removes the actor: out of the list (its id released) first, then out of the scene (with
// clean-up, which ends its actions and schedules), then the reference.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "game/SpriteObject/ActorTable.h"
#include "game/SpriteObject/ContactSnapshot.h"
#include "game/SpriteObject/ItemSprite.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"

class HeroSprite;
class ToolsFun;

// Guards the monster half of the contact pass's snapshot and mark buffers (and the hero's shapes).
extern std::mutex gSpriteMutex;
// Guards the item half of the snapshot and mark buffers.
extern std::mutex gItemMutex;

// The collision thread's state (also the inline pass's: the states mean the same there).
enum THREAD_STATE : int {
    THREAD_RUN = 0,   // a pass marks actors
    THREAD_STOP = 1,  // no passes (also: none started yet); the thread ends
    THREAD_HOLD = 2,  // passes mark nothing (the results screen is up)
};

// Where the contact pass runs: on the collision thread (the window, the phone) or inline on the
// engine thread (headless runs, platforms without threads). The marks are the same.
enum class ContactPass { Thread, Inline };

class MySpriteManager {
public:
    // `hooks` (may be null) is the level; it is handed to every actor created here.
    explicit MySpriteManager(SpriteLevelHooks* hooks = nullptr);
    // Stops and joins the collision thread, then takes every remaining actor out of the scene
    // and drops it.
    ~MySpriteManager();
    MySpriteManager(const MySpriteManager&) = delete;
    MySpriteManager& operator=(const MySpriteManager&) = delete;

    // A monster initialised from its definition, given an id and appended to the list; the level
    // is told that a monster appeared. Not in the scene yet: the caller adds it to the map node
    // and then calls setMinf. An id without a definition is reported ("data get error!") and
    // gives null.
    MonsterSprite* createMonsterById(int id);
    // An item initialised from its definition, given an id and appended to the list; null for an
    // unknown id.
    ItemSprite* createItemById(int id);

    // The engine thread's alone.
    const std::vector<MonsterSprite*>& getMonsterSpriteList() const { return monsters_; }
    const std::vector<ItemSprite*>& getItemSpriteList() const { return items_; }

    // Every frame from the map's step: ground units, then scrolling items, follow the map.
    void updateMySprite(float dt);

    // Takes an actor out of the list, then out of its parent (with clean-up), and drops it.
    // False when it is not in the list.
    bool removeMonster(MonsterSprite* monster);
    bool removeItem(ItemSprite* item);

    // --- the contact pass ------------------------------------------------------------------
    // Where the passes of managers started from now on run; process-wide, Thread by default.
    static void setDefaultContactPass(ContactPass where);
    static ContactPass defaultContactPass();
    // Level start and resume: from the next frame on, one pass a frame (on a new collision thread,
    // or inline, as the default says now), unless passes already run or are held.
    void spriteCollisiion();
    // 0 run, 1 stop, 2 hold. Stopping ends the passes; a thread is joined before this returns.
    void setThreadState(int state);
    int getThreadState() const { return threadState_.load(); }
    // Passes run (the thread, or the inline pass, has been started and not stopped).
    bool getThreadStarted() const { return started_; }
    // Where the running passes are made; meaningful while started.
    ContactPass getContactPass() const { return where_; }
    // Passes made since the manager was built (held passes included).
    unsigned long getPassCount() const { return passCount_; }
    // The per-frame pacing, called by the director's draw hooks: before drawing, take the
    // snapshot and start its pass; after drawing, wait for the marks and apply them. Each does
    // nothing unless passes run; finishing without a pass started returns at once.
    void beginCollisionPass();
    void finishCollisionPass();
    // One whole pass on the calling (engine) thread: snapshot, pass, marks applied. For the
    // tests and the benchmark.
    void collisionPass();
    // What the pass would be given now (engine thread).
    void takeSnapshot(ContactSnapshot& out) const;
    // Sets the marks' dead states and types on the actors that are still in the lists; a mark
    // whose actor has gone is dropped.
    void applyMarks(const ContactMarks& marks);

    // --- acting on the marks (engine thread, every frame, in this order) -------------------
    // Monsters marked by the pass: left the play area, ran into the hero, or cleared.
    void detMonsterWithHero();
    // The swipe cut at the current point of one live trail.
    void detMonsterWithTouchPos(const eng::Vec2& point);
    // Items marked by the pass: collected, or left the play area.
    void detItemWithHero();

    // Screen clear: 50 damage to every visible live monster; those it finishes are marked with
    // dead type 3 for the next detMonsterWithHero.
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
    void stopThread();
    HeroSprite* hero() const { return hooks_ ? hooks_->getHero() : nullptr; }

    SpriteLevelHooks* hooks_;
    std::vector<MonsterSprite*> monsters_;
    std::vector<ItemSprite*> items_;
    ActorTable<MonsterSprite> monsterIds_;
    ActorTable<ItemSprite> itemIds_;
    int doubleHits_ = 0;
    eng::Vec2 doubleHitsPos_;

    // Taken on the engine thread when the manager is made: the pass reads no singleton.
    const ToolsFun* tools_;
    eng::Size scene_;

    // Engine thread: whether passes run, where, whether one is under way, and its buffers.
    std::atomic<int> threadState_{THREAD_STOP};
    bool started_ = false;
    ContactPass where_ = ContactPass::Thread;
    bool passOpen_ = false;
    bool handedOver_ = false;  // the open pass is the thread's
    unsigned long passCount_ = 0;
    ContactSnapshot snapshot_;
    ContactMarks marks_;

    // The hand-over to the collision thread. passMutex_ guards the two counts; the shared
    // buffers are guarded by gSpriteMutex (monster half, hero) and gItemMutex (item half).
    std::thread thread_;
    std::mutex passMutex_;
    std::condition_variable passCv_;
    unsigned long passRequested_ = 0;
    unsigned long passDone_ = 0;
    ContactSnapshot sharedSnapshot_;
    ContactMarks sharedMarks_;
};
