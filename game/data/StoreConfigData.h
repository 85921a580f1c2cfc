#pragma once
// What each character level and each knife gives in play and costs in the store. The tables are
// constants of the program; the store sells from them and the hero takes its abilities from them.
#include <array>
#include <cstdint>

#include "engine/base/Singleton.h"

inline constexpr int kCharacterCount = 4;
inline constexpr int kCharacterLevelCount = 5;
inline constexpr int kKnifeCount = 7;

struct CharacterLevelData {
    int32_t level;          // 1 to 5, for display
    bool doubleJump;
    int32_t maxHp;
    int32_t magnetPercent;  // coin-magnet range: 300 * gScaleY * magnetPercent / 100 points
    int32_t protectTime;    // seconds
    int32_t sprintTime;     // seconds
    bool costDiamond;       // price in diamonds (true) or coins
    int32_t cost;           // level 1: buying the character; levels 2-5: upgrading to it
};

struct KnifeData {
    int32_t percent;        // coin bonus: factor 1 + percent / 100
    int32_t damagePercent;  // cutting damage: factor 1 + damagePercent / 100
    bool costDiamond;
    int32_t cost;
};

class StoreConfigData {
public:
    static StoreConfigData* sharedStoreConfigData();

    // Character-major: index = character * kCharacterLevelCount + level index.
    std::array<CharacterLevelData, kCharacterCount * kCharacterLevelCount> characterLevelData;
    std::array<KnifeData, kKnifeCount> knifeData;

    // Bounds-checked lookups for callers holding profile values: out-of-range arguments are
    // logged and clamped into the tables.
    const CharacterLevelData& getCharacterLevelData(int character, int levelIndex) const;
    const KnifeData& getKnifeData(int knife) const;

private:
    StoreConfigData();
    static eng::Singleton<StoreConfigData> s_SharedStoreConfigData;
};
