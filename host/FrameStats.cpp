/*
 * Sorts frame times into bins of fixed width and reads percentiles back from the counts, while the
 * total, the slow and frozen counts and the maximum are kept exactly. binOf and lowerEdge must
 * agree on the bin layout, since a percentile is given as the lower edge of the bin it falls in.
 */
#include "host/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

// 12.345 ms goes to bin 1234, 150 ms to 10000 + 50 = 10050.
int FrameStats::binOf(Duration d) {
    const long long ns = std::max<long long>(0, d.count());
    if (ns < kFineNs * kFineBins) return int(ns / kFineNs);
    const long long coarse = (ns - kFineNs * kFineBins) / kCoarseNs;
    return coarse < kCoarseBins ? kFineBins + int(coarse) : kBins - 1;
}

FrameStats::Duration FrameStats::lowerEdge(int bin) {
    if (bin < kFineBins) return Duration(static_cast<long long>(bin) * kFineNs);
    return Duration(kFineNs * kFineBins + (static_cast<long long>(bin) - kFineBins) * kCoarseNs);
}

void FrameStats::record(Duration frame) {
    if (frame.count() < 0) frame = Duration(0);
    uint32_t& bin = bins_[size_t(binOf(frame))];
    // A full bin stays full rather than wrapping to zero.
    if (bin != UINT32_MAX) ++bin;
    ++count_;
    if (frame > kSlow) ++slow_;
    if (frame > kFrozen) ++frozen_;
    max_ = std::max(max_, frame);
}

FrameStats::Duration FrameStats::percentile(double p) const {
    if (count_ == 0) return Duration(0);
    if (!(p < 100)) return max_;  // also NaN
    // Nearest rank: the frame at place ceil(p% of n), counting from the fastest.
    const long rank = std::max(1L, long(std::ceil(std::max(0.0, p) / 100.0 * double(count_))));
    long seen = 0;
    // The last bin has no upper limit, so a rank that falls there yields the maximum. For p50 of
    // 10 frames the walk stops where the sum reaches 5.
    for (int b = 0; b < kBins - 1; ++b) {
        seen += long(bins_[size_t(b)]);
        if (seen >= rank) return std::min(lowerEdge(b), max_);
    }
    return max_;
}

std::string FrameStats::report(const char* what) const {
    char line[320];
    // Zeros would read as very fast frames.
    if (count_ == 0) {
        std::snprintf(line, sizeof line, "kwafe: %s: no frames", what);
        return line;
    }
    auto ms = [](Duration d) { return double(d.count()) / 1e6; };
    std::snprintf(line, sizeof line,
                  "kwafe: %s of %ld frames: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms; "
                  "over 16.7 ms: %ld, over 700 ms: %ld",
                  what, count_, ms(percentile(50)), ms(percentile(90)), ms(percentile(99)), ms(max_), slow_, frozen_);
    return line;
}

}  // namespace host
