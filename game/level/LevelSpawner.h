#pragma once
// The spawning state of a run and the choices made on it: the group tables, the endless walk
// through LevelData's sprite-type sequence (its index and 2 s timer), the two add pauses, and
// the count of spawned groups behind the speed steps. It belongs to the level controller, which
// forwards its spawning operations here and places what is chosen (monsters, items, warning
// signs) on its map. Engine thread only.
#include <vector>

#include "game/data/LevelData.h"

class LevelLayer;

class LevelSpawner {
public:
    explicit LevelSpawner(LevelLayer& level) : level_(level) {}

    // The group tables and the endless sequence come from `data` (null: kept as they are); it
    // must outlive the spawner.
    void useLevelData(LevelData* data);
    // The endless walk: one step every 2 s of play.
    void endlessStep(float dt);
    // One step of the endless walk through the sprite-type sequence.
    void addMonstersByIndex();
    // A random group of the table `type` selects; null (logged) when that table is empty.
    const MonsterOrder* getMonsterDataByType(int type);
    // "createMonsters" unless the add-monster pause is on, "createItems" unless the add-money
    // pause is on.
    void spawnGroup(const MonsterOrder* group);
    // Every item of a "createItems" group, counted as one order.
    void spawnItemGroup(const MonsterOrder& group);
    // Counts spawned groups; past the hero's speed-up length the map speeds up and the monsters'
    // action time shortens.
    void addAllOrders(int n);

    bool getAddMonsterPause() const { return addMonsterPause_; }
    void setAddMonsterPause(bool paused) { addMonsterPause_ = paused; }
    bool getAddMoneyPause() const { return addMoneyPause_; }
    void setAddMoneyPause(bool paused) { addMoneyPause_ = paused; }
    int getAllOrders() const { return allOrders_; }
    int getSpawnIndex() const { return spawnIndex_; }
    void setSpawnIndex(int index) { spawnIndex_ = index; }

private:
    LevelLayer& level_;
    // Easy, middle, hard, tank-and-plane, teaching, soldier-M6, fence.
    std::vector<MonsterOrder*>* orders_[7] = {};
    LevelData* levelData_ = nullptr;
    int spawnIndex_ = 0;
    float spawnTimer_ = 0;
    bool addMonsterPause_ = false;
    bool addMoneyPause_ = false;
    int allOrders_ = 0;
};
