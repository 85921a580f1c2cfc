#pragma once
// Frame times of a run (`--stats`): a fixed histogram, so recording a frame never allocates,
// read at exit as percentiles and as the counts of slow frames (over 16.7 ms, a missed 60 Hz
// refresh) and frozen ones (over 700 ms, a stall a player sees as a hang).
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace host {

class FrameStats {
public:
    using Duration = std::chrono::nanoseconds;
    static constexpr Duration kSlow{16'700'000};
    static constexpr Duration kFrozen{700'000'000};

    void record(Duration frame);

    long count() const { return count_; }
    Duration max() const { return max_; }
    long slowCount() const { return slow_; }
    long frozenCount() const { return frozen_; }
    // The time within which at least p percent of the frames were made (p in 0 ... 100), to the
    // histogram's resolution: 10 µs below 100 ms, 1 ms below 10 s, beyond that the maximum.
    // p 100 is the maximum itself; 0 when nothing was recorded.
    Duration percentile(double p) const;

    // One line: the frame count, p50, p90, p99, max, and the slow and frozen counts, of what
    // was recorded (`what`: "frame times", or "frame intervals" for the times between frames).
    std::string report(const char* what = "frame times") const;

private:
    static constexpr long kFineNs = 10'000;        // bin width below 100 ms
    static constexpr long kCoarseNs = 1'000'000;   // bin width from 100 ms to 10 s
    static constexpr int kFineBins = 10'000;
    static constexpr int kCoarseBins = 9'900;
    static constexpr int kBins = kFineBins + kCoarseBins + 1;  // the last: 10 s and over

    static int binOf(Duration d);
    static Duration lowerEdge(int bin);

    std::array<uint32_t, kBins> bins_{};
    long count_ = 0;
    long slow_ = 0;
    long frozen_ = 0;
    Duration max_{0};
};

}  // namespace host
