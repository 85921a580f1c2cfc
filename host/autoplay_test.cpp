// The autoplay player on scripted scenes: what it sees frame by frame and the touches it answers
// with. The hero is moved here by the same jump the game plays, so a press shows up as height.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "host/Autoplay.h"

namespace host::autoplay {
namespace {

using eng::Vec2;
using P = Touch::Phase;

constexpr float kGround = 140.07f, kRise = 170, kHeroX = 233.45f;
const Vec2 kJumpButton(63, 70);

// A level scene: the default hero on the ground line, the jump button shown.
View levelView(double time) {
    View v;
    v.time = time;
    v.screen = "LevelLayer";
    v.inLevel = true;
    v.levelState = "running";
    v.hero.pos = Vec2(kHeroX, kGround);
    v.hero.circles = {{Vec2(0, -20.3f), 22}, {Vec2(0, 17), 22}};
    v.hero.hp = 3;
    v.hero.groundY = kGround;
    v.hero.firstRise = kRise;
    v.hero.secondRise = 110;
    v.jumpButton = kJumpButton;
    v.buttons = {{-1, "pause.png", eng::Rect(9, 415, 56, 56), true},
                 {2345, "protectTouchNml.png", eng::Rect(0, 134, 76, 76), true}};
    return v;
}

bool pressesJump(const std::vector<Touch>& touches) {
    for (const Touch& t : touches)
        if (t.phase == P::Down && t.at.distance(kJumpButton) < 1) return true;
    return false;
}

// The first jump as the game plays it: up 170 points with an ease-out in 0.33 s, then down with an
// ease-in at the same speed to 50 design units above the ground line, then onto it.
float jumpHeight(double since) {
    const double v = kRise / 0.33, up = 0.33;
    if (since < up) return kGround + kRise * float(std::sqrt(since / up));
    const double drop = std::trunc(kGround + kRise) - kGround - 50 * 0.667, down = drop / v;
    if (since - up < down) return float(kGround + kRise - drop * std::pow((since - up) / down, 2));
    return -1;  // landed
}

struct Scene {
    Player player;
    std::optional<double> jumpedAt;
    int presses = 0;

    // One frame: the hero follows its jump, the player looks and answers.
    std::vector<Touch> frame(View v) {
        if (jumpedAt) {
            const float y = jumpHeight(v.time - *jumpedAt);
            if (y < 0) jumpedAt.reset();
            else {
                v.hero.pos.y = y;
                v.hero.jumpCount = 1;
                v.hero.landed = false;
            }
        }
        auto touches = player.act(v);
        if (pressesJump(touches)) {
            ++presses;
            if (!jumpedAt) jumpedAt = v.time + 1.0 / 60;  // the level takes the press next frame
        }
        return touches;
    }
};

TEST(AutoplayPlayer, JumpsAGroundObstacleOnceAndClearsIt) {
    // A spike trap (circle of radius 28 at its position) comes along the ground at 420 points a
    // second; the game's contact test is circle against circle.
    Scene s;
    bool hit = false;
    for (int f = 0; f < 150; ++f) {
        View v = levelView(4 + f / 60.0);
        const Vec2 trap(800 - 7.f * float(f), 73.4f);
        v.monsters = {{1, 4, trap, {{Vec2(0, 0), 28}}}};
        s.frame(v);
        const float y = s.jumpedAt ? jumpHeight(v.time - *s.jumpedAt) : kGround;
        const Vec2 hero(kHeroX, y < 0 ? kGround : y);
        for (const Circle& c : v.hero.circles) hit |= (hero + c.offset).distance(trap) < c.radius + 28;
    }
    EXPECT_EQ(s.presses, 1);
    EXPECT_FALSE(hit);
}

TEST(AutoplayPlayer, SwipesAcrossAMissileAndNeverTouchesABomb) {
    // A missile comes in at head height, a flying bomb passes higher up: the blade goes back and
    // forth over the missile, and no point of it comes within the bomb's reach.
    Player p;
    int onMissile = 0, nearBomb = 0;
    for (int f = 0; f < 40; ++f) {
        View v = levelView(4 + f / 60.0);
        const Vec2 missile(700 - 5.f * float(f), 250), bomb(760 - 5.f * float(f), 400);
        v.monsters = {{1, 1, missile, {{Vec2(0, -12), 13}, {Vec2(0, 24), 13}}}, {2, 0, bomb, {{Vec2(0, 0), 20}}}};
        for (const Touch& t : p.act(v)) {
            if (t.phase == P::Up || t.at.distance(kJumpButton) < 1) continue;
            // The cut test reaches 35 design units beyond a circle's edge.
            if (t.at.distance(missile + Vec2(0, -12)) <= 13 + 23.3f || t.at.distance(missile + Vec2(0, 24)) <= 13 + 23.3f)
                ++onMissile;
            if (t.at.distance(bomb) <= 20 + 23.3f) ++nearBomb;
        }
    }
    EXPECT_GT(onMissile, 10);
    EXPECT_EQ(nearBomb, 0);
}

TEST(AutoplayPlayer, TapsThroughTheScreensAroundARun) {
    struct Case {
        const char* what;
        std::string screen, levelState;
        int diamonds;
        std::vector<Button> buttons;
        Vec2 expected;
    };
    const std::vector<Button> offer = {{-1, "gameOverAgain.png", eng::Rect(200, 150, 100, 40), true},
                                       {-1, "gameOverRevive.png", eng::Rect(500, 150, 100, 40), true}};
    const Case cases[] = {
        {"main menu: story", "MainMenu", "", 0,
         {{100, "story01.png", eng::Rect(285, 199, 230, 66), true}, {101, "challenge01.png", eng::Rect(285, 119, 230, 66), true}},
         Vec2(400, 232)},
        {"level selection: the card in the middle", "LevelSelectLayer", "", 0,
         {{-1, "back0.png", eng::Rect(12, 410, 60, 60), true}}, Vec2(400, 230)},
        {"store: start", "StoreScene", "", 0,
         {{-1, "back0.png", eng::Rect(12, 410, 60, 60), true}, {-1, "start0.png", eng::Rect(572, 17, 200, 66), true}},
         Vec2(672, 50)},
        {"revive with 20 diamonds", "LevelDeadScene", "revive_offer", 20, offer, Vec2(550, 170)},
        {"give up with 19", "LevelDeadScene", "revive_offer", 19, offer, Vec2(250, 170)},
        {"an unknown screen: its big enabled item, not the back button", "SomeScreen", "", 0,
         {{-1, "back0.png", eng::Rect(12, 410, 60, 60), true}, {-1, "x.png", eng::Rect(0, 0, 800, 480), false},
          {7, "next.png", eng::Rect(300, 100, 200, 80), true}},
         Vec2(400, 140)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p;
        std::vector<Touch> taps;
        for (int f = 0; f < 60 && taps.empty(); ++f) {
            View v;
            v.time = 1 + f / 60.0;
            v.screen = c.screen;
            v.buttons = c.buttons;
            v.diamonds = c.diamonds;
            if (!c.levelState.empty()) {
                v.inLevel = true;
                v.levelState = c.levelState;
            }
            for (const Touch& t : p.act(v))
                if (t.phase == P::Down) taps.push_back(t);
        }
        ASSERT_EQ(taps.size(), 1u);
        EXPECT_NEAR(taps[0].at.x, c.expected.x, 0.5f);
        EXPECT_NEAR(taps[0].at.y, c.expected.y, 0.5f);
    }
}

TEST(AutoplayPlayer, RecordsARunFromItsStartToItsEnd) {
    Player p;
    View v = levelView(5);
    v.level = 3;
    p.act(v);
    v.time = 20;
    v.hero.hp = 2;  // a hit
    v.hero.coins = 12;
    p.act(v);
    v.time = 60;
    v.ended = v.passed = true;
    p.act(v);
    EXPECT_EQ(p.finishedRuns(), 0);  // the results are still to come
    v.time = 64;
    v.levelState = "results";
    v.screen = "GameOver";
    v.results = View::Results{2, 13};
    p.act(v);
    ASSERT_EQ(p.runs().size(), 1u);
    const RunRecord& r = p.runs()[0];
    EXPECT_TRUE(r.ended && r.passed && r.results);
    EXPECT_EQ(r.level, 3);
    EXPECT_DOUBLE_EQ(r.seconds, 55);
    EXPECT_EQ(r.hits, 1);
    EXPECT_EQ(r.coins, 13);
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(p.finishedRuns(), 1);
}

TEST(AutoplayPlayer, TheSoakCycleCoversEveryWayThroughAndComesRoundEveryNineCycles) {
    // The soak compares memory between cycles 1 and 10: they must play the same outings.
    auto same = [](const Outing& a, const Outing& b) {
        return a.mode == b.mode && a.level == b.level && a.small == b.small && a.pauseAt == b.pauseAt &&
               a.leave == b.leave && a.leaveAt == b.leaveAt && a.carelessAt == b.carelessAt &&
               a.revives == b.revives && a.retry == b.retry;
    };
    int modes[3] = {}, story[8] = {}, cards[8] = {}, quits = 0, restarts = 0, retries = 0, choices = 0, careless = 0;
    for (int n = 0; n < 110; ++n) {
        const Outing o = soakOuting(n);
        EXPECT_TRUE(same(o, soakOuting(n + 90))) << n;
        ++modes[o.mode];
        if (o.mode == 0) ++story[o.level];
        if (o.mode == 1) ++cards[o.level];
        quits += o.leave == Outing::Leave::Quit;
        restarts += o.leave == Outing::Leave::Restart;
        if (o.leave == Outing::Leave::Play && o.mode != 2) {
            ++(o.retry ? retries : choices);
        }
        careless += o.carelessAt >= 0;
        EXPECT_TRUE(o.level >= 0 && o.level < 8 && o.small >= 0 && o.small < 4) << n;
    }
    for (int m : modes) EXPECT_GT(m, 10);
    for (int k = 0; k < 8; ++k) EXPECT_GT(story[k], 0) << "story " << k;
    for (int k = 0; k < 8; ++k) EXPECT_GT(cards[k], 0) << "card " << k;
    EXPECT_GT(quits, 0);
    EXPECT_GT(restarts, 0);
    EXPECT_GT(retries, 0);
    EXPECT_GT(choices, 0);
    EXPECT_GT(careless, 0);
}

}  // namespace
}  // namespace host::autoplay
