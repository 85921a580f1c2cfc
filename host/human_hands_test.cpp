// The human-like skill on scripted scenes: what it cannot see it does not answer, it answers what
// it sees only after a reaction time, it never has more than two thumbs down, and its seed alone
// chooses its variation.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/HumanHands.h"

namespace host::autoplay {
namespace {

using eng::Rect;
using eng::Vec2;
using P = Touch::Phase;

constexpr double kHandsFrame = 1.0 / 60;
const Vec2 kHandsJumpButton(63, 70);

// A running level with the default hero on the ground; things move left at their speed.
struct HandsScene {
    struct Mover {
        long key;
        int id;
        Rect box;
        float speed;
        double from;  // when it appears
    };
    std::vector<Mover> movers;

    View at(int frame) const {
        View v;
        v.time = 10 + frame * kHandsFrame;
        v.inLevel = true;
        v.levelState = "running";
        v.hero.pos = Vec2(233, 140);
        v.hero.box = Rect(203, 95, 60, 90);
        v.hero.hp = 3;
        v.hero.groundY = 140;
        v.hero.firstRise = 170;
        v.hero.secondRise = 110;
        v.jumpButton = kHandsJumpButton;
        for (const Mover& m : movers) {
            const double t = frame * kHandsFrame - m.from;
            if (t < 0) continue;
            Thing th;
            th.key = m.key;
            th.id = m.id;
            th.box = Rect(m.box.origin - Vec2(m.speed * float(t), 0), m.box.size);
            th.pos = Vec2(th.box.midX(), th.box.midY());
            v.monsters.push_back(th);
        }
        return v;
    }
};

struct Played {
    std::vector<std::vector<Touch>> frames;
    int firstDown(int finger) const {
        for (size_t f = 0; f < frames.size(); ++f)
            for (const Touch& t : frames[f])
                if (t.phase == P::Down && t.id == finger) return int(f);
        return -1;
    }
};

Played play(const HandsScene& s, std::uint64_t seed, int frames) {
    HumanHands hands(seed);
    Played p;
    for (int f = 0; f < frames; ++f) {
        std::vector<Touch> out;
        hands.play(s.at(f), out);
        p.frames.push_back(out);
    }
    return p;
}

// A missile at the hero's height, and a spike trap on the ground behind it.
HandsScene busyScene(float missileX) {
    HandsScene s;
    s.movers.push_back({1, 1, Rect(missileX, 150, 80, 28), 300, 0});
    s.movers.push_back({2, 4, Rect(900, 48, 80, 50), 420, 0.5});
    return s;
}

TEST(HumanHands, AnswersWhatItSeesOnlyAfterAReactionAndNothingOffTheScreen) {
    // A trap still beyond the right edge is not seen: the jump comes only once it has come in
    // (after 500 / 420 s) and a reaction later, never from foresight.
    HandsScene coming;
    coming.movers.push_back({1, 4, Rect(1300, 48, 80, 50), 420, 0});
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const int f = play(coming, seed, 240).firstDown(HumanHands::kJumpThumb);
        ASSERT_GE(f, 0) << seed;
        EXPECT_GE(f * kHandsFrame, 500.0 / 420 + 0.14) << seed;
    }
    // On the screen, the swipe starts after the reaction (at least 140 ms) and the thumb's travel.
    std::set<int> starts;
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
        const int f = play(busyScene(700), seed, 90).firstDown(HumanHands::kSwipeThumb);
        ASSERT_GE(f, 0) << seed;
        EXPECT_GE(f * kHandsFrame, 0.14 + 0.08) << seed;
        starts.insert(f);
    }
    EXPECT_GT(starts.size(), 2u);  // the delay varies from run to run
}

TEST(HumanHands, JumpsOverAnObstacleDrawnLargerThanAnyJumpClears) {
    // A wreck whose image no jump clears whole: the hero still jumps, and near the wreck, over
    // as much of it as a jump takes, rather than running into it on the ground.
    HandsScene wreck;
    wreck.movers.push_back({1, 3, Rect(820, 48, 240, 150), 420, 0});
    for (std::uint64_t seed : {0u, 1u, 2u, 3u}) {
        const int f = play(wreck, seed, 150).firstDown(HumanHands::kJumpThumb);
        ASSERT_GE(f, 0) << seed;
        // The wreck's box reaches the hero's after (820 - 263) / 420 s and has passed it
        // 0.57 s later: the press comes around that time, not long before nor once it is over.
        EXPECT_GT(f * kHandsFrame, (820 - 263) / 420.0 - 0.5) << seed;
        EXPECT_LT(f * kHandsFrame, (820 - 263) / 420.0 + 0.3) << seed;
    }
}

TEST(HumanHands, KeepsToTwoThumbsAndItsSeedChoosesItsVariation) {
    const HandsScene s = busyScene(760);
    const Played a = play(s, 7, 180), b = play(s, 7, 180), c = play(s, 8, 180);
    std::set<int> down;
    size_t most = 0;
    for (const auto& frame : a.frames)
        for (const Touch& t : frame) {
            if (t.phase == P::Down) down.insert(t.id);
            if (t.phase == P::Up) down.erase(t.id);
            most = std::max(most, down.size());
            EXPECT_TRUE(t.id == HumanHands::kSwipeThumb || t.id == HumanHands::kJumpThumb) << t.id;
        }
    EXPECT_LE(most, 2u);
    EXPECT_GE(a.firstDown(HumanHands::kJumpThumb), 0);  // the trap is jumped
    auto same = [](const Played& x, const Played& y) {
        if (x.frames.size() != y.frames.size()) return false;
        for (size_t f = 0; f < x.frames.size(); ++f) {
            if (x.frames[f].size() != y.frames[f].size()) return false;
            for (size_t i = 0; i < x.frames[f].size(); ++i)
                if (x.frames[f][i].id != y.frames[f][i].id || x.frames[f][i].at != y.frames[f][i].at) return false;
        }
        return true;
    };
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c));
}

TEST(HumanHands, RandomSourceIsFixedBySeedAndItsReactionsCentreOnAQuarterSecond) {
    PlayerRandom r(42), again(42);
    double sum = 0;
    for (int i = 0; i < 4000; ++i) {
        const double x = r.exGauss(0.2, 0.025, 0.05);
        EXPECT_EQ(x, again.exGauss(0.2, 0.025, 0.05));
        sum += x;
    }
    EXPECT_NEAR(sum / 4000, 0.25, 0.005);
}

}  // namespace
}  // namespace host::autoplay
