/*
 * Spot-checks table rows by their flat index, then compares the lookups with those rows by
 * address, which proves that the very same row is returned and not an equal one.
 */
#include "game/data/StoreConfigData.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

TEST(StoreConfigData, TablesAndBoundedLookups) {
    const StoreConfigData* s = StoreConfigData::sharedStoreConfigData();
    ASSERT_EQ(s, StoreConfigData::sharedStoreConfigData());
    // Record index is character * 5 + level index.
    EXPECT_FALSE(s->characterLevelData[0].doubleJump);
    EXPECT_TRUE(s->characterLevelData[3].doubleJump);
    EXPECT_EQ(s->characterLevelData[3].level, 4);
    EXPECT_EQ(s->characterLevelData[1 * 5].cost, 100);
    EXPECT_TRUE(s->characterLevelData[1 * 5].costDiamond);
    EXPECT_EQ(s->characterLevelData[2 * 5 + 4].maxHp, 7);
    // Rows 15 to 19 are the five levels of the last character.
    for (int l = 0; l < 5; ++l) EXPECT_EQ(s->characterLevelData[size_t(15 + l)].magnetPercent, 1000);
    EXPECT_TRUE(s->knifeData[6].costDiamond);
    EXPECT_EQ(s->knifeData[6].cost, 50);
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(s->knifeData[size_t(k)].costDiamond);

    // Zeroed here so that the three out-of-range lookups below account for the whole count.
    eng::resetLogErrorCount();
    EXPECT_EQ(&s->getCharacterLevelData(2, 5), &s->characterLevelData[14]);
    EXPECT_EQ(&s->getCharacterLevelData(0, -1), &s->characterLevelData[0]);
    EXPECT_EQ(&s->getKnifeData(7), &s->knifeData[6]);
    EXPECT_EQ(eng::logErrorCount(), 3);
    EXPECT_EQ(&s->getCharacterLevelData(3, 4), &s->characterLevelData[19]);
    // Still 3, because a lookup at the highest valid pair logs nothing.
    EXPECT_EQ(eng::logErrorCount(), 3);
}
