#pragma once
// Owns the level's monsters and items: creates them from their definitions, keeps them in two
// lists in creation order and moves them with the map every frame. The lists change only on the
// engine thread, each under its own mutex (gSpriteMutex for monsters, gItemMutex for items), so
// a pass on another thread may read them under the same mutex.
//
// The manager holds the creation reference of every actor in its lists; the level adds the actor
// to the map node (which adds its own reference) and the manager drops its reference when it
// removes the actor.
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "game/SpriteObject/ItemSprite.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"

// Guards the monster list and the monsters' dead marks.
extern std::mutex gSpriteMutex;
// Guards the item list and the items' dead marks.
extern std::mutex gItemMutex;

class MySpriteManager {
public:
    // `hooks` (may be null) is the level; it is handed to every actor created here.
    explicit MySpriteManager(SpriteLevelHooks* hooks = nullptr);
    // Takes every remaining actor out of the scene and drops it.
    ~MySpriteManager();
    MySpriteManager(const MySpriteManager&) = delete;
    MySpriteManager& operator=(const MySpriteManager&) = delete;

    // A monster initialised from its definition and appended to the list; the level is told
    // that a monster appeared. Not in the scene yet: the caller adds it to the map node and
    // then calls setMinf. An id without a definition gives null ("data get error!"). Never call
    // while holding gSpriteMutex.
    MonsterSprite* createMonsterById(int id);
    // An item initialised from its definition and appended to the list; null for an unknown id.
    // Never call while holding gItemMutex.
    ItemSprite* createItemById(int id);

    // Read on the engine thread; other threads only under the list's mutex.
    const std::vector<MonsterSprite*>& getMonsterSpriteList() const { return monsters_; }
    const std::vector<ItemSprite*>& getItemSpriteList() const { return items_; }

    // Every frame from the map's step: ground units, then scrolling items, follow the map.
    void updateMySprite(float dt);

    // Takes an actor out of its parent (with clean-up) and out of the list, and drops it.
    // Takes the list's mutex: never call while holding it. False when it is not in the list.
    bool removeMonster(MonsterSprite* monster);
    bool removeItem(ItemSprite* item);

    // The play areas: a monster whose bounding box misses its area has left the level, and so
    // has an item (unless a magnet draws it). Rectangles in scene points; touching counts as
    // inside.
    static eng::Rect monsterKeepArea();
    static eng::Rect itemKeepArea();
    static bool outsideMonsterKeepArea(const MonsterSprite& monster);
    static bool outsideItemKeepArea(const ItemSprite& item);

    // The level's state dump: one entry per monster and per item, in list order.
    nlohmann::ordered_json dumpMonsters() const;
    nlohmann::ordered_json dumpItems() const;

    SpriteLevelHooks* getLevelHooks() const { return hooks_; }

private:
    SpriteLevelHooks* hooks_;
    std::vector<MonsterSprite*> monsters_;
    std::vector<ItemSprite*> items_;
};
