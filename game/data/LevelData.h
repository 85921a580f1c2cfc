#pragma once
// Ready-made spawn groups ("orders") and the endless-mode sequence of group types, read once from
// the files under "levelData/" and kept for the process.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Singleton.h"

// The attribute names of a spawn record, in field order.
extern const char* const gAttribut[12];

// One monster or item to create.
struct CreateMInf {
    int mId = -1;  // monster or item id
    int aId = 0;
    int pId = 0;
    int pAId = 0;
    float posX = 0;
    float posY = 0;
    int mType = 0;  // entry side
    int explodeE = 0;
    int data8 = 0, data9 = 0, data10 = 0, data11 = 0;
};

// A named group of spawns: "createMonsters" (a monster wave) or "createItems" (an item pattern).
struct MonsterOrder {
    int order = 0;
    std::string name;
    std::vector<CreateMInf*> spawns;  // owned

    MonsterOrder() = default;
    ~MonsterOrder();
    MonsterOrder(const MonsterOrder&) = delete;
    MonsterOrder& operator=(const MonsterOrder&) = delete;
};

class LevelData {
public:
    static constexpr int kOrderFileCount = 7;
    // Order files by readLevelInf index: easy, middle, hard, tank and plane, teaching, soldier M6,
    // fence.
    static const char* const kOrderFiles[kOrderFileCount];

    // The game's data, read on the first call (thread-safe, whichever thread makes it).
    static LevelData* sharedLevelData();

    // readFiles false gives empty lists (to be filled from texts by the parse functions).
    explicit LevelData(bool readFiles = true);
    ~LevelData();
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    void readLevelInf(int index);
    // Appends the orders of an order file's text to list `index`; false (logged) when the text is
    // not a document or the index is not 0-6.
    bool parseLevelInf(int index, std::string_view text, const std::string& what);

    // Appends the integers of "levelData/level%d.xml" to the sprite-type sequence. n 1 empties the
    // sequence first; n 5 first sets the role begin index to the current length.
    void reSetLevelData(int n);
    bool parseSpriteType(int n, std::string_view text, const std::string& what);

    static void initCreateMInf(CreateMInf* record, const std::map<std::string, int>& attributes);

    std::vector<MonsterOrder*>* getEasyLevelDataInf() { return &orders_[0]; }
    std::vector<MonsterOrder*>* getMiddleLevelDataInf() { return &orders_[1]; }
    std::vector<MonsterOrder*>* getHardLevelDataInf() { return &orders_[2]; }
    std::vector<MonsterOrder*>* getTankPlaneLevelDataInf() { return &orders_[3]; }
    std::vector<MonsterOrder*>* getTeachingLevelDataInf() { return &orders_[4]; }
    std::vector<MonsterOrder*>* getSolderM6DataInf() { return &orders_[5]; }
    std::vector<MonsterOrder*>* getFenceDataInf() { return &orders_[6]; }
    std::vector<int>& getSpriteType() { return spriteType_; }
    int getRoleBeginIndex() const { return roleBeginIndex_; }

private:
    static eng::Singleton<LevelData> s_instance;

    void beginSequenceFile(int n);

    std::vector<MonsterOrder*> orders_[kOrderFileCount];
    std::vector<int> spriteType_;
    int roleBeginIndex_ = 0;
};
