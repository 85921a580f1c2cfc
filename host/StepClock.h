#pragma once
// Turns the real time between displayed frames into whole game steps of a fixed length, so that
// a window run advances the game exactly as a headless run does (1/60 s a step) whatever the
// display's rate. The remainder carries over to the next frame; after a stall no more than
// `maxSteps` are taken at once and the rest of the lost time is dropped, so a slow machine
// never falls further and further behind.
#include <cmath>

namespace host {

class StepClock {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxSteps = 5;

    explicit StepClock(double step = kStep, int maxSteps = kMaxSteps) : step_(step), maxSteps_(maxSteps) {}

    // Adds `elapsed` seconds of real time; the number of steps due now, at most maxSteps.
    int advance(double elapsed) {
        if (std::isfinite(elapsed) && elapsed > 0) pending_ += elapsed;
        int steps = 0;
        while (due() && steps < maxSteps_) {
            pending_ -= step_;
            ++steps;
        }
        if (due()) pending_ = 0;  // more than maxSteps behind: that time is lost
        return steps;
    }

    // Real time still to pass before the next step is due (0 when one is due now).
    double untilNextStep() const { return std::fmax(0.0, step_ * (1 - kSlack) - pending_); }
    double pending() const { return pending_; }

private:
    // A frame measured a hair short of a whole step (a 60 Hz display's jitter, a clock's whole
    // nanoseconds) still takes its step; the small debt is repaid from the next frame.
    bool due() const { return pending_ >= step_ * (1 - kSlack); }

    static constexpr double kSlack = 0.1;  // of a step: 1.7 ms at 60 Hz
    double step_;
    int maxSteps_;
    double pending_ = 0;
};

}  // namespace host
