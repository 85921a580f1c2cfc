#pragma once
// The lottery's price and prize tables and its weighted draw. Kept apart from GambleBox so the
// odds can be checked without building the overlay.

// What each draw costs: coins for the coin draw, diamonds for the two diamond draws.
extern const int gGambleCost;
extern const int gGambleCostDia1;
extern const int gGambleCostDia2;
// Draw counts of one kind after which the second and the third prize tier open.
extern const int gGoldenLuckTime1;
extern const int gGoldenLuckTime2;

// Relative weights and prizes (coins for the coin draw, diamonds otherwise).
extern const int gValuePercent[10];
extern const int gValueRewardGolden[10];
extern const int gValueDia1Percent[9];
extern const int gValueDia1Reward[9];
extern const int gValueDia2Percent[10];
extern const int gValueDia2Reward[10];

// The three draws.
enum GambleKind { GAMBLE_GOLDEN = 0, GAMBLE_DIA1 = 1, GAMBLE_DIA2 = 2 };
inline constexpr int kGambleKindCount = 3;

// The sum of the first i weights of the kind's table (0 for i = 0; i is clamped to the table).
int gambleCumulativeWeight(int kind, int i);
// The table index whose cumulative range [cum(i), cum(i + 1)) holds r; 0 when none does.
int gambleIndexOf(int kind, long r);
// Number of entries of the kind's table (0 for an unknown kind).
int gambleTableSize(int kind);

// One weighted draw (after the free and the fixed second draw): picks the tier by the kind's draw
// counter, the index by r (a non-negative 31-bit random value), and restarts the counter at 0 when
// the tier's top prizes come up. Returns the prize. The caller increments the counter afterwards.
int gambleWeightedPrize(int kind, int& counter, long r);
