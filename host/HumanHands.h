#pragma once
// The human-like skill of the autoplay player (`--autoplay-skill human`): how a person at a phone
// jumps and cuts. It sees only what is drawn (the drawn extents of things whose image is on the
// screen, never a collision circle and nothing that has not come in yet), notices a new thing a
// reaction time after it shows, misjudges speeds a little, presses and swipes with timing and
// touch errors, uses two thumbs (one on the jump button, one swiping), swipes in strokes of human
// length and speed and moves its thumb between strokes in Fitts' time. docs/host.md gives the
// figures and where they come from.
//
// Every variation comes from its own random source seeded by the run's seed, never from the
// game's, so a seed gives the same run.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/Autoplay.h"

namespace host::autoplay {

// A small random source of the player's own (splitmix64): the same on every machine.
class PlayerRandom {
public:
    explicit PlayerRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                        // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double normal(double mean, double sd);   // Box-Muller
    // The ex-Gaussian of reaction times: a normal part plus an exponential tail of mean `tau`.
    double exGauss(double mu, double sigma, double tau);

private:
    std::uint64_t state_;
};

// The model's figures. Times in seconds, lengths in design points (about 6 to the millimetre on
// a 6-inch phone held sideways).
struct HumanFigures {
    // Reaction to something new on the screen: ex-Gaussian, about 250 ms on average.
    double reactMu = 0.200, reactSigma = 0.025, reactTau = 0.050, reactMin = 0.140;
    double timingSd = 0.045;      // when an anticipated press or stroke lands
    float touchSd = 9;            // where a touch lands around its aim (1.5 mm)
    double speedErrorSd = 0.08;   // a thing's speed as judged, relative
    double tapMean = 0.09, tapSd = 0.02;          // how long a tap stays down
    double fittsA = 0.08, fittsB = 0.12;          // thumb travel: a + b log2(D / W + 1)
    double strokeMin = 0.12, strokeMax = 0.22;    // a swipe's duration
    float strokeLengthMin = 150, strokeLengthMax = 260;
    double dwellMean = 0.12, dwellSd = 0.03;      // a look at the result before the next stroke
    float scrubMin = 80, scrubMax = 140;          // rubbing a boss: amplitude, back and forth
    double scrubHalfMin = 0.12, scrubHalfMax = 0.16;
    int scrubHalves = 8;
    float room = 4;               // how far a person keeps clear of what it sees
    double jumpLead = 0.10;       // how far into a good moment to jump a person aims
};

class HumanHands {
public:
    explicit HumanHands(std::uint64_t seed, HumanFigures figures = {});
    // One frame of a running level: the touches of the thumbs. Returns the jump presses made.
    int play(const View& v, std::vector<Touch>& out);
    // The level stopped running (a tip, a pause, the end): both thumbs lift, plans are dropped.
    void lift(std::vector<Touch>& out);
    // A new run: nothing is known of what is on the screen.
    void reset();
    nlohmann::ordered_json dumpState() const;
    // The thing the swiping thumb is on, while it is down (0: none).
    long swipeTarget() const { return swipe_ && swipe_->down ? swipe_->target : 0; }

    static constexpr int kSwipeThumb = 201;
    static constexpr int kJumpThumb = 209;

private:
    struct Seen {
        int id = 0;
        eng::Rect box;
        eng::Vec2 vel;      // as judged: the real motion times the speed error
        double noticedAt = 0;
        float speedGain = 1;
        bool moved = false;
    };
    // A thumb's gesture: points a frame apart from `downAt`, the touch down at the first and up
    // after the last. A tap is a gesture of one point held for a few frames.
    struct Gesture {
        int finger = 0;
        double downAt = 0;
        std::vector<eng::Vec2> points;
        size_t next = 0;
        bool down = false;
        long target = 0;
        bool scrub = false;
        float amplitude = 0;
        eng::Vec2 dir, aimError;
        double halfSeconds = 0;
    };

    void look(const View& v);
    bool noticed(const Seen& s) const { return now_ >= s.noticedAt; }
    void planJump(const View& v);
    void planStroke(const View& v);
    void planButtonTaps(const View& v);
    void run(Gesture& g, std::vector<Touch>& out);
    Gesture tapAt(int finger, eng::Vec2 at, double when);
    eng::Rect withRoom(const eng::Rect& box) const;
    double reaction() { return std::max(f_.reactMin, rng_.exGauss(f_.reactMu, f_.reactSigma, f_.reactTau)); }

    HumanFigures f_;
    PlayerRandom rng_;
    double now_ = 0;
    std::map<long, Seen> seen_;
    std::optional<Gesture> jump_, swipe_;
    double jumpFirstAt_ = -1, jumpSecondAt_ = -1;  // the presses of the jump in flight
    double swipeReadyAt_ = 0;
    eng::Vec2 thumbAt_{600, 240};                  // where the swiping thumb hovers
    std::map<std::string, double> buttonSeenAt_;   // sprint offer and cover: when they showed
    double tankNoticedAt_ = -1;
    int presses_ = 0, strokes_ = 0, scrubs_ = 0;
};

}  // namespace host::autoplay
