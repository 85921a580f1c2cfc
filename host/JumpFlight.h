#pragma once
// The hero's jump as a player who knows it predicts it: shared by the autoplay players.
#include <algorithm>
#include <cmath>

namespace host::autoplay {

// The hero's height `frames` from now, for a first press `first` frames from now and a second one
// `second` frames after it (-1: none). Jumps rise with an ease-out and fall with an ease-in at
// the speed of the first rise, and land 50 design units above the ground line.
struct Flight {
    float groundY, rise1, rise2, v;
    bool doubleJump;
    // Current state: in the air since the presses at these times (frames ago, -1: none).
    int sinceFirst = -1, sinceSecond = -1;

    float at(int frames, int first, int second) const {
        // Build the list of presses relative to the first one and replay them.
        int p1 = -1, p2 = -1;
        if (sinceFirst >= 0) {
            p1 = -sinceFirst;
            p2 = sinceSecond >= 0 ? -sinceSecond : (first >= 0 ? first : -1);
        } else if (first >= 0) {
            p1 = first;
            p2 = second >= 0 ? first + second : -1;
        }
        if (p1 < 0 && sinceFirst < 0) return groundY;
        if (frames < p1) return groundY;
        if (!doubleJump) p2 = -1;
        // One rise and its fall, `s0` seconds after its press.
        auto arc = [&](float y0, float rise, float s0, bool& landed) {
            const float T = rise / v;
            if (s0 < T) return y0 + rise * std::sqrt(s0 / T);
            const float peak = y0 + rise;
            const float drop = std::max(0.f, std::trunc(peak) - groundY - 50 * 0.667f);
            const float Td = drop / v;
            const float s = s0 - T;
            if (s < Td) return peak - drop * (s / Td) * (s / Td);
            landed = true;
            return groundY;
        };
        bool landed = false;
        if (p2 >= 0 && frames >= p2) {
            // Where the first arc was at the second press, then the second arc from there.
            const float y2 = arc(groundY, rise1, float(p2 - p1) / 60.f, landed);
            if (landed) {
                // Pressed after landing: a fresh first jump.
                landed = false;
                return arc(groundY, rise1, float(frames - p2) / 60.f, landed);
            }
            return arc(y2, rise2, float(frames - p2) / 60.f, landed);
        }
        return arc(groundY, rise1, float(frames - p1) / 60.f, landed);
    }
};

}  // namespace host::autoplay
