#include "game/menus/GambleRules.h"

#include "engine/base/Log.h"

const int gGambleCost = 500;
const int gGambleCostDia1 = 4;
const int gGambleCostDia2 = 10;
const int gGoldenLuckTime1 = 10;
const int gGoldenLuckTime2 = 20;

const int gValuePercent[10] = {55, 65, 65, 65, 55, 40, 35, 10, 8, 1};
const int gValueRewardGolden[10] = {300, 400, 450, 500, 550, 640, 750, 1500, 1750, 8888};
const int gValueDia1Percent[9] = {65, 65, 65, 55, 40, 35, 10, 8, 1};
const int gValueDia1Reward[9] = {1, 2, 3, 4, 5, 8, 15, 20, 88};
const int gValueDia2Percent[10] = {65, 65, 65, 55, 40, 35, 20, 10, 8, 1};
const int gValueDia2Reward[10] = {5, 6, 7, 8, 10, 12, 20, 30, 50, 688};

namespace {

struct Tier {
    int modulus;
    int resetFirst;  // indices [resetFirst, resetLast] restart the counter; -1: none
    int resetLast;
};

struct Table {
    const int* weights;
    const int* rewards;
    int size;
    Tier tiers[3];  // below gGoldenLuckTime1 draws, below gGoldenLuckTime2, and from then on
};

// The moduli are cumulative sums of the weights, so each tier caps the reachable index. The reset
// indices of both diamond draws are one lower than the coin draw's: in the second diamond draw's
// top tier a 50 restarts the counter and the 688 does not.
const Table kTables[kGambleKindCount] = {
    {gValuePercent, gValueRewardGolden, 10, {{380, -1, -1}, {398, 7, 8}, {399, 9, 9}}},
    {gValueDia1Percent, gValueDia1Reward, 9, {{325, -1, -1}, {343, 6, 7}, {344, 8, 8}}},
    {gValueDia2Percent, gValueDia2Reward, 10, {{345, -1, -1}, {363, 6, 7}, {364, 8, 8}}},
};

const Table* tableOf(int kind) {
    if (kind < 0 || kind >= kGambleKindCount) {
        eng::logError("lottery: unknown draw kind %d", kind);
        return nullptr;
    }
    return &kTables[kind];
}

}  // namespace

int gambleTableSize(int kind) {
    const Table* t = tableOf(kind);
    return t ? t->size : 0;
}

int gambleCumulativeWeight(int kind, int i) {
    const Table* t = tableOf(kind);
    if (!t) return 0;
    if (i > t->size) i = t->size;
    int sum = 0;
    for (int k = 0; k < i; ++k) sum += t->weights[k];
    return sum;
}

int gambleIndexOf(int kind, long r) {
    const Table* t = tableOf(kind);
    if (!t) return 0;
    for (int i = 0; i < t->size; ++i) {
        if (gambleCumulativeWeight(kind, i) <= r && r < gambleCumulativeWeight(kind, i + 1)) return i;
    }
    return 0;
}

int gambleWeightedPrize(int kind, int& counter, long r) {
    const Table* t = tableOf(kind);
    if (!t) return 0;
    if (r < 0) r = 0;
    const Tier& tier = counter < gGoldenLuckTime1   ? t->tiers[0]
                       : counter < gGoldenLuckTime2 ? t->tiers[1]
                                                    : t->tiers[2];
    int i = gambleIndexOf(kind, r % tier.modulus);
    if (tier.resetFirst >= 0 && i >= tier.resetFirst && i <= tier.resetLast) counter = 0;
    return t->rewards[i];
}
