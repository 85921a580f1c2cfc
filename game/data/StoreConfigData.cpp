/*
 * Holds the store's fixed price and ability tables and looks rows up by character, level and
 * knife. Both tables are filled in the constructor, and the row order is the index, so moving a
 * row changes what a saved profile's numbers refer to. The lookups return references into the
 * shared object and bring bad indexes back into range.
 */
#include "game/data/StoreConfigData.h"

#include <algorithm>

#include "engine/base/Log.h"

eng::Singleton<StoreConfigData> StoreConfigData::s_SharedStoreConfigData;

StoreConfigData* StoreConfigData::sharedStoreConfigData() {
    return s_SharedStoreConfigData.get([] { return new StoreConfigData(); });
}

// Five rows per character, in level order. The currency can change within a character: the second
// one costs 100 diamonds to buy, and its next level costs 5000 coins.
StoreConfigData::StoreConfigData()
    : characterLevelData{{
          // level, doubleJump, maxHp, magnet%, protect s, sprint s, diamonds, cost
          {1, false, 3, 100, 4, 2, false, 0},
          {2, false, 3, 120, 5, 3, false, 5000},
          {3, false, 3, 140, 6, 4, false, 10000},
          {4, true, 3, 160, 7, 5, false, 20000},
          {5, true, 4, 180, 8, 6, false, 30000},

          {1, true, 3, 120, 5, 3, true, 100},
          {2, true, 3, 140, 6, 4, false, 5000},
          {3, true, 3, 160, 7, 5, false, 10000},
          {4, true, 4, 180, 8, 6, false, 20000},
          {5, true, 5, 200, 9, 7, false, 30000},

          {1, true, 5, 150, 6, 4, true, 200},
          {2, true, 5, 170, 7, 5, false, 5000},
          {3, true, 5, 190, 8, 6, false, 10000},
          {4, true, 6, 210, 9, 7, false, 20000},
          {5, true, 7, 250, 10, 8, false, 30000},

          {1, true, 5, 1000, 6, 4, true, 300},
          {2, true, 5, 1000, 7, 5, false, 5000},
          {3, true, 5, 1000, 8, 6, false, 10000},
          {4, true, 6, 1000, 9, 7, false, 20000},
          {5, true, 7, 1000, 10, 8, false, 30000},
      }},
      knifeData{{
          // percent, damagePercent, diamonds, cost
          {0, 0, false, 0},
          {10, 10, false, 1000},
          {20, 20, false, 5000},
          {30, 30, false, 10000},
          {40, 40, false, 20000},
          {50, 50, false, 30000},
          {100, 100, true, 50},
      }} {}

// levelIndex counts from 0 while the row's level counts from 1. Character 1 with level index 2
// gives 1 * 5 + 2 = 7, the level 3 row costing 10000 coins. Character 9 with level index -1 is
// clamped to 3 and 0, row 15.
const CharacterLevelData& StoreConfigData::getCharacterLevelData(int character, int levelIndex) const {
    if (character < 0 || character >= kCharacterCount || levelIndex < 0 ||
        levelIndex >= kCharacterLevelCount) {
        eng::logError("StoreConfigData: character %d level %d out of range, clamped", character,
                      levelIndex);
        character = std::clamp(character, 0, kCharacterCount - 1);
        levelIndex = std::clamp(levelIndex, 0, kCharacterLevelCount - 1);
    }
    return characterLevelData[size_t(character * kCharacterLevelCount + levelIndex)];
}

const KnifeData& StoreConfigData::getKnifeData(int knife) const {
    if (knife < 0 || knife >= kKnifeCount) {
        eng::logError("StoreConfigData: knife %d out of range, clamped", knife);
        // Knife 7 becomes 6, the last row, and -1 becomes 0, the one without a bonus.
        knife = std::clamp(knife, 0, kKnifeCount - 1);
    }
    return knifeData[size_t(knife)];
}
