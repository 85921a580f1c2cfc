#pragma once
// Counts a player owns (coins, diamonds, sprints, covers, scores) stay in 0 … 2^31 − 1: every
// change goes through addCount, which saturates at both ends instead of wrapping.
#include <algorithm>
#include <climits>

inline constexpr int kCountMax = INT_MAX;

inline int addCount(int count, long long delta) {
    const long long sum = static_cast<long long>(count) + delta;
    return static_cast<int>(std::clamp<long long>(sum, 0, kCountMax));
}
