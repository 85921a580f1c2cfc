#include "host/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Log.h"
#include "host/HumanHands.h"
#include "host/JumpFlight.h"

namespace host::autoplay {

namespace {

using eng::Vec2;

constexpr double kFrame = 1.0 / 60;
// How far ahead the jump planner looks, in steps of two frames.
constexpr int kStep = 2;
constexpr int kHorizon = 66;
// The latest first press the planner considers, and the second presses after it.
constexpr int kLatestPress = 40;
constexpr int kSecondPresses[] = {4, 8, 12, 16, 20, 24, 28};
// A jump goes in once the room left to press it is this short: a few frames of slack either way.
constexpr int kPressSlack = 6;
// Swipes reach this far beyond a circle's edge (35 design units).
constexpr float kCutReach = 35 * 0.667f;
// Coins are collected this close to the hero's centre (80 design units).
constexpr float kPickReach = 80 * 0.667f;
// Extra room kept from whatever must not touch the hero or the blade.
constexpr float kMargin = 5;
constexpr float kBombMargin = 14;
// Touch ids of their own, above the mouse (0), the window's fingers (1 on) and the space bar
// (100): a person at the window cannot take over one of the player's touches.
constexpr int kFingers[] = {201, 202, 203};
constexpr int kJumpFinger = 209;
constexpr int kTapFinger = 200;
constexpr int kSwipeFrames = 24;
constexpr float kStroke = 14;  // half a stroke across the target: the trail records points 5 apart
// Screens answer a tap with a 0.2 s fade; one tap per half second leaves them room.
constexpr double kTapPause = 0.5;

bool onScreen(Vec2 p) { return p.x > 0 && p.x < 800 && p.y > 0 && p.y < 480; }

bool hasImage(const Button& b, const char* name) { return b.image.find(name) != std::string::npos; }

// The first enabled button whose image names `image`, in drawing order.
const Button* findButton(const View& v, const char* image) {
    for (const Button& b : v.buttons)
        if (b.enabled && hasImage(b, image)) return &b;
    return nullptr;
}

}  // namespace

bool isGroundUnit(int id) { return id >= 2 && id <= 5; }
bool hurtsWhenCut(int id) { return id == 0 || id == 14; }

nlohmann::ordered_json RunRecord::json() const {
    nlohmann::ordered_json j;
    j["mode"] = mode == 0 ? "story" : mode == 1 ? "challenge" : "endless";
    if (mode == 0) j["level"] = level;
    else if (mode == 1) j["level"] = {level, small};
    else j["level"] = nullptr;
    j["ended"] = ended;
    j["passed"] = passed;
    j["results"] = results;
    j["seconds"] = std::round(seconds * 100) / 100;
    j["hits"] = hits;
    j["met"] = met;
    j["cut"] = cut;
    j["coins"] = coins;
    j["stars"] = stars;
    j["revives"] = revives;
    j["jumps"] = jumps;
    // Only runs that ended in a death carry these, so earlier dumps keep their shape.
    if (diedAt >= 0) {
        j["died_of"] = diedOf;
        j["died_at"] = std::round(diedAt * 100) / 100;
    }
    return j;
}

Outing soakOuting(int entry) {
    // Ten entries a cycle, each with its own way in and out. The levels move on with the cycle and
    // come round again every nine cycles: cycles 1 and 10 play the same levels, so a soak that
    // warms up for one cycle compares like with like.
    const int c = (entry / 10) % 9;
    using L = Outing::Leave;
    Outing o;
    switch (entry % 10) {
        case 0: o = {0, c % 8, 0, 4, L::Quit, 10}; break;
        // Played out; the results retry it on even cycles, and choose the same level on odd ones.
        case 1: o = {1, c % 8, c % 4}; o.retry = c % 2 == 0; break;
        case 2: o = {1, c % 8, c % 4, 3, L::Quit, 8}; break;
        case 3: o = {2, 0, 0, -1, L::Quit, 25}; o.carelessAt = 3; break;  // falls and revives
        case 4: o = {0, (c + 3) % 8, 0, -1, L::Restart, 6}; break;
        case 5: o = {0, (c + 3) % 8, 0, 3, L::Quit, 8}; break;            // the restarted level
        case 6: o = {1, (c + 4) % 8, (c + 1) % 4, 10, L::Quit, 20}; break;
        case 7: o = {2}; o.carelessAt = 2; o.revives = 1; break;            // falls twice, gives up
        case 8: o = {0, c % 2}; o.retry = true; break;
        default: o = {0, c % 2, 0, -1, L::Quit, 5}; break;                // the retried level
    }
    return o;
}

Player::Player(Plan plan, Skill skill, std::uint64_t seed) : planKind_(plan) {
    if (skill == Skill::Human) human_ = std::make_unique<HumanHands>(seed);
}

Player::~Player() = default;

int Player::finishedRuns() const {
    return int(std::count_if(runs_.begin(), runs_.end(), [this](const RunRecord& r) {
        return r.results || r.left || (r.ended && now_ - (r.start + r.seconds) > 30);
    }));
}

nlohmann::ordered_json Player::dumpState() const {
    nlohmann::ordered_json j;
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.json());
    j["runs"] = runs;
    j["swipes"] = int(swipes_.size());
    j["planned_jump"] = plan_.first;
    j["skill"] = human_ ? "human" : "perfect";
    if (human_) j["human"] = human_->dumpState();
    if (planKind_ == Plan::Soak) {
        nlohmann::ordered_json soak;
        soak["entries"] = int(runs_.size());
        soak["pauses"] = soak_.pauses;
        soak["quits"] = soak_.quits;
        soak["restarts"] = soak_.restarts;
        soak["retries"] = soak_.retries;
        soak["choices"] = soak_.choices;
        soak["revives"] = soak_.revives;
        soak["give_ups"] = soak_.giveUps;
        soak["carousel_drags"] = soak_.drags;
        nlohmann::ordered_json rss = nlohmann::ordered_json::array(), heap = rss, textures = rss,
                                  textureKb = rss, decodedKb = rss;
        for (const Memory& m : entryMemory_) {
            rss.push_back(m.residentKb);
            heap.push_back(m.heapKb);
            textures.push_back(m.textures);
            textureKb.push_back(m.textureKb);
            decodedKb.push_back(m.decodedKb);
        }
        soak["entry_rss_kb"] = rss;
        soak["entry_heap_kb"] = heap;
        soak["entry_textures"] = textures;
        soak["entry_texture_kb"] = textureKb;
        soak["entry_decoded_kb"] = decodedKb;
        soak["errors_logged"] = eng::logErrorCount();
        j["soak"] = soak;
    }
    return j;
}

std::vector<Touch> Player::act(const View& v) {
    std::vector<Touch> out;
    // Taps lift one frame after they went down, where they went down.
    for (int id : tapsUp_) out.push_back({Touch::Phase::Up, id, lastTapPoint_[id]});
    tapsUp_.clear();
    updateRun(v);
    track(v);
    if (!queued_.empty()) {
        // A gesture in progress owns the frame.
        for (const Touch& t : queued_.front()) out.push_back(t);
        queued_.erase(queued_.begin());
    } else if (v.inLevel && v.levelState == "running" && !v.ended) playLevel(v, out);
    else {
        liftAll(out);
        playScreens(v, out);
    }
    return out;
}

// --- what moves ------------------------------------------------------------------------------

void Player::track(const View& v) {
    std::map<long, Tracked> now;
    auto follow = [&](const Thing& t, bool monster) {
        Tracked n;
        n.id = t.id;
        n.pos = t.pos;
        if (auto it = tracked_.find(t.key); it != tracked_.end() && it->second.id == t.id) {
            const Tracked& old = it->second;
            // A thing that jumps across the screen between frames is a new one in an old place.
            if (old.pos.distance(t.pos) < 120) {
                n.vel = (t.pos - old.pos) * float(1 / kFrame);
                n.seenOnScreen = old.seenOnScreen;
                n.swipedAt = old.swipedAt;
            }
        }
        if (monster && inRun_ && !n.seenOnScreen && onScreen(t.pos)) {
            n.seenOnScreen = true;
            if (!runs_.empty()) ++runs_.back().met;
        }
        now[t.key] = n;
    };
    for (const Thing& t : v.monsters) follow(t, true);
    // Monsters that went while on the screen, soon after a swipe touched them, were cut.
    if (inRun_ && !runs_.empty()) {
        for (const Thing& was : lastMonsters_) {
            if (now.count(was.key)) continue;
            const Tracked& old = tracked_[was.key];
            if (old.swipedAt >= 0 && v.time - old.swipedAt < 0.35 && onScreen(old.pos)) ++runs_.back().cut;
        }
    }
    for (const Thing& t : v.items) follow(t, false);
    tracked_ = std::move(now);
    lastMonsters_ = v.monsters;
}

Vec2 Player::velocityOf(long key) const {
    auto it = tracked_.find(key);
    return it == tracked_.end() ? Vec2() : it->second.vel;
}

// --- the run's record ---------------------------------------------------------------------------

void Player::updateRun(const View& v) {
    now_ = v.time;
    if (v.inLevel && v.levelState == "running" && !inRun_) {
        RunRecord r;
        r.mode = v.mode;
        r.level = v.level;
        r.small = v.small;
        r.start = v.time;
        runs_.push_back(r);
        inRun_ = true;
        lastHp_ = v.hero.hp;
        if (human_) human_->reset();
        outing_ = soakOuting(int(runs_.size()) - 1);
        paused_ = leaving_ = false;
        revivesHere_ = 0;
    }
    if (!inRun_) return;
    RunRecord& r = runs_.back();
    if (!v.inLevel) {
        // The level was left: through its end, or from the pause overlay.
        inRun_ = false;
        r.left = true;
        if (!r.ended) {
            r.ended = true;
            r.seconds = v.time - r.start;
        }
        return;
    }
    if (v.hero.hp < lastHp_) r.hits += lastHp_ - v.hero.hp;
    if (v.hero.hp <= 0 && lastHp_ > 0 && r.diedAt < 0) {
        r.diedOf = v.hero.killedBy;
        r.diedAt = v.time - r.start;
    }
    lastHp_ = v.hero.hp;
    if (!r.results) r.coins = v.hero.coins;
    if (v.ended && !r.ended) {
        r.ended = true;
        r.passed = v.passed;
        r.seconds = v.time - r.start;
        if (v.passed) r.stars = v.mode == 0 ? std::clamp(v.hero.hp, 0, 3) : v.mode == 1 ? 1 : 0;
    }
    if (v.results && !r.results) {
        // The results screen has the last word: a passed story or challenge run earns a star.
        r.results = true;
        r.stars = v.results->stars;
        r.passed = r.mode != 2 && r.stars > 0;
        r.coins = v.results->coins;
        if (!r.ended) {
            r.ended = true;
            r.seconds = v.time - r.start;
        }
    }
}

// --- screens ---------------------------------------------------------------------------------------

void Player::tap(Vec2 at, std::vector<Touch>& out) {
    out.push_back({Touch::Phase::Down, kTapFinger, at});
    lastTapPoint_[kTapFinger] = at;
    tapsUp_.push_back(kTapFinger);
}

void Player::tapButton(const Button& b, std::vector<Touch>& out) {
    tap(Vec2(b.rect.origin.x + b.rect.size.width / 2, b.rect.origin.y + b.rect.size.height / 2), out);
}

// Taps its way through the screens around a run: the menus into a level, the revive offer, the
// pause overlay, and whatever stands between the end of a run and the menus.
void Player::playScreens(const View& v, std::vector<Touch>& out) {
    if (v.screen != lastScreen_) {
        // A new screen gets a moment to settle (fades, items that enable themselves later).
        lastScreen_ = v.screen;
        lastTapAt_ = v.time;
        return;
    }
    if (v.time - lastTapAt_ < kTapPause) return;
    auto find = [&](const char* image) { return findButton(v, image); };
    auto press = [&](const Button* b) {
        if (!b) return false;
        tapButton(*b, out);
        lastTapAt_ = v.time;
        return true;
    };
    if (planKind_ == Plan::Soak && soakScreens(v, out)) {
        lastTapAt_ = v.time;
        return;
    }
    if (v.inLevel) {
        if (v.levelState == "revive_offer") {
            if (v.diamonds >= 20 && press(find("gameOverRevive"))) {
                if (!runs_.empty()) ++runs_.back().revives;
                return;
            }
            press(find("gameOverAgain"));
            return;
        }
        if (v.levelState == "paused") {
            press(find("p_continue"));
            return;
        }
    }
    if (v.screen == "MainMenu") {
        press(find("story01"));
    } else if (v.screen == "LevelSelectLayer" || v.screen == "LevelSelectChallengeLayer") {
        // The carousel centres the level to play next; its card is no menu item.
        tap(Vec2(400, 230), out);
        lastTapAt_ = v.time;
    } else if (v.screen == "StoreScene") {
        press(find("start0"));
    } else if (v.screen == "GameOver") {
        // The results: on to the level selection, where the next level waits in the middle.
        if (!press(find("gameChoice"))) press(find("gameRetry"));
    } else {
        // Story pictures, tips, banners and screens the player does not know yet: the biggest
        // enabled item that is not one of the level's own buttons or a menu's side controls.
        const Button* best = nullptr;
        for (const Button& b : v.buttons) {
            if (!b.enabled) continue;
            bool side = false;
            for (const char* skip : {"pause", "protectTouch", "sprint", "back", "music", "effect", "about",
                                     "moregames", "gambl", "upgrade", "buy", "arrow"})
                side |= hasImage(b, skip);
            if (side) continue;
            if (!best || b.rect.size.width * b.rect.size.height > best->rect.size.width * best->rect.size.height)
                best = &b;
        }
        press(best);
    }
}

// --- in a level ------------------------------------------------------------------------------------

bool Player::onButton(const View& v, Vec2 p) const {
    for (const Button& b : v.buttons)
        if (b.rect.containsPoint(p)) return true;
    if (v.jumpButton && v.jumpButton->distance(p) < 70) return true;
    return false;
}

void Player::playLevel(const View& v, std::vector<Touch>& out) {
    if (planKind_ == Plan::Soak && soakLevel(v, out)) return;
    // Tips, story pictures and the like come up over a running level: tap them away.
    for (const Button& b : v.buttons) {
        if (!b.enabled) continue;
        if (hasImage(b, "sprint")) {
            if (human_) continue;  // the human thumb takes the offer when it has seen it
            if (v.time - lastTapAt_ >= kTapPause) {
                tapButton(b, out);
                lastTapAt_ = v.time;
            }
            continue;
        }
        if (hasImage(b, "pause") || hasImage(b, "protectTouch")) continue;
        if (v.time - lastTapAt_ >= kTapPause && b.rect.size.width >= 200) {
            liftAll(out);
            tapButton(b, out);
            lastTapAt_ = v.time;
            return;
        }
    }
    if (human_) {
        const int presses = human_->play(v, out);
        if (!runs_.empty() && inRun_) runs_.back().jumps += presses;
        if (auto t = tracked_.find(human_->swipeTarget()); t != tracked_.end()) t->second.swipedAt = v.time;
        return;
    }
    planCuts(v, out);
    planJumps(v, out);
    // A hit no jump avoids: the protective cover takes it (story levels show the button).
    if (hitComing_ && !v.hero.shielded && v.time - lastTapAt_ >= kTapPause)
        if (const Button* cover = findButton(v, "protectTouch")) {
            tapButton(*cover, out);
            lastTapAt_ = v.time;
        }
}

// --- the soak plan -----------------------------------------------------------------------------------

void Player::queue(std::vector<std::vector<Touch>> frames) {
    for (auto& f : frames) queued_.push_back(std::move(f));
}

bool Player::soakLevel(const View& v, std::vector<Touch>& out) {
    if (!inRun_) return false;
    const Outing* o = &outing_;
    const double t = v.time - runs_.back().start;
    auto pressPause = [&] {
        const Button* pause = findButton(v, "pause");
        if (!pause) return false;
        liftAll(out);
        tapButton(*pause, out);
        lastTapAt_ = v.time;
        return true;
    };
    if (v.time - lastTapAt_ >= kTapPause) {
        if (o->leave != Outing::Leave::Play && !leaving_ && t >= o->leaveAt && pressPause()) {
            leaving_ = true;
            ++soak_.pauses;
            return true;
        }
        if (o->pauseAt >= 0 && !paused_ && t >= o->pauseAt && pressPause()) {
            paused_ = true;
            ++soak_.pauses;
            return true;
        }
    }
    if (o->carelessAt >= 0 && t >= o->carelessAt) {
        // Looks away: no jumps, no cuts, nothing tapped.
        liftAll(out);
        return true;
    }
    return false;
}

bool Player::soakScreens(const View& v, std::vector<Touch>& out) {
    auto press = [&](const char* image) {
        const Button* b = findButton(v, image);
        if (b) tapButton(*b, out);
        return b != nullptr;
    };
    const Outing next = soakOuting(int(runs_.size()));
    if (v.screen == "GameOver" && !runs_.empty()) {
        // The results of the last run.
        const bool retry = soakOuting(int(runs_.size()) - 1).retry;
        if (!press(retry ? "gameRetry" : "gameChoice")) return false;
        ++(retry ? soak_.retries : soak_.choices);
        return true;
    }
    if (v.inLevel) {
        if (!inRun_) return false;
        const Outing* o = &outing_;
        if (v.levelState == "paused") {
            if (!leaving_) return false;  // continues
            const bool quit = o->leave == Outing::Leave::Quit;
            if (!press(quit ? "p_level" : "p_restart")) return false;
            ++(quit ? soak_.quits : soak_.restarts);
            return true;
        }
        if (v.levelState == "revive_offer") {
            if (v.diamonds >= 20 && revivesHere_ < o->revives && press("gameOverRevive")) {
                ++revivesHere_;
                ++soak_.revives;
                ++runs_.back().revives;
                return true;
            }
            if (!press("gameOverAgain")) return false;
            ++soak_.giveUps;
            return true;
        }
        return false;
    }
    if (v.screen == "MainMenu") return press(next.mode == 0 ? "story01" : next.mode == 1 ? "challenge01" : "endless01");
    const bool story = v.screen == "LevelSelectLayer", challenge = v.screen == "LevelSelectChallengeLayer";
    if (!story && !challenge) return false;
    if (next.mode != (story ? 0 : 1)) return press("back");
    if (v.centredCard >= 0 && v.centredCard != next.level) {
        // A short drag steps the carousel one card: leftwards to the next card.
        const float dir = v.centredCard < next.level ? -1.f : 1.f;
        std::vector<std::vector<Touch>> drag;
        for (int i = 1; i <= 4; ++i) drag.push_back({{Touch::Phase::Move, kTapFinger, Vec2(400 + dir * 15 * float(i), 230)}});
        drag.push_back({{Touch::Phase::Up, kTapFinger, Vec2(400 + dir * 60, 230)}});
        out.push_back({Touch::Phase::Down, kTapFinger, Vec2(400, 230)});
        queue(std::move(drag));
        ++soak_.drags;
        return true;
    }
    if (story) tap(Vec2(400, 230), out);
    else {
        // The centred card's four tiles sit two by two about its middle (tiles 100 x 90).
        const float dx = next.small % 2 == 0 ? -40.f : 40.f, dy = next.small < 2 ? 35.f : -35.f;
        tap(Vec2(400 + dx, 230 + dy), out);
    }
    return true;
}

void Player::liftAll(std::vector<Touch>& out) {
    if (human_) human_->lift(out);
    for (auto& [id, s] : swipes_)
        if (s.down) out.push_back({Touch::Phase::Up, id, s.at});
    swipes_.clear();
}

void Player::planJumps(const View& v, std::vector<Touch>& out) {
    plan_ = {-1, -1};
    hitComing_ = false;
    const View::Hero& h = v.hero;
    if (!v.jumpButton) return;
    // What the player remembers of its own presses; a hero on the ground has no jump running.
    if (h.jumpCount == 0 && h.landed) lastJumpAt_ = secondJumpAt_ = -1;
    if (h.jumpCount >= 2 || (h.jumpCount == 1 && !h.canDoubleJump)) return;
    if (h.jumpCount > 0 && lastJumpAt_ < 0) return;  // a jump it did not start: wait for the landing

    Flight f{h.groundY, h.firstRise, h.secondRise, h.firstRise / 0.33f, h.canDoubleJump};
    if (lastJumpAt_ >= 0) f.sinceFirst = int(std::lround((v.time - lastJumpAt_) / kFrame));
    if (secondJumpAt_ >= 0) f.sinceSecond = int(std::lround((v.time - secondJumpAt_) / kFrame));

    // What will be near the hero's column in the next second, extrapolated from how it moves.
    struct Mover {
        int id;
        bool harmful, cuttable;
        const std::vector<Circle>* circles;  // the view's, which outlives the plan
        Vec2 pos, vel;
        bool pickup;
        float value;
    };
    std::vector<Mover> movers;
    const float reachX = 60 + 1.2f * 900;
    for (const Thing& m : v.monsters) {
        const Vec2 vel = velocityOf(m.key);
        const float dx = m.pos.x - h.pos.x;
        if (dx > reachX || dx < -400) continue;
        const bool cuttable = !isGroundUnit(m.id) && !hurtsWhenCut(m.id);
        movers.push_back({m.id, true, cuttable, &m.circles, m.pos, vel, false, 0});
    }
    for (const Thing& i : v.items) {
        const float dx = i.pos.x - h.pos.x;
        if (dx > reachX || dx < -100) continue;
        movers.push_back({i.id, false, false, &i.circles, i.pos, velocityOf(i.key), true, i.id == 0 ? 1.f : 3.f});
    }
    if (movers.empty()) return;

    const bool airborne = h.jumpCount > 0;
    // Candidate plans: (first press, second press after it); the first is -1 in the air.
    std::vector<std::pair<int, int>> plans;
    plans.push_back({-1, -1});
    if (!airborne) {
        for (int d = 0; d <= kLatestPress; d += kStep) {
            plans.push_back({d, -1});
            if (h.canDoubleJump)
                for (int k : kSecondPresses) plans.push_back({d, k});
        }
    } else {
        for (int d = 0; d <= kLatestPress; d += kStep) plans.push_back({d, -1});
    }

    const bool unhurt = h.unhurtable;
    // Where each mover is at each step of the horizon, and which movers come near the hero's
    // column there at all: the hero keeps its column whatever the plan, so a gap across alone
    // (with a point to spare for rounding) rules a meeting out for every plan at once. The plans
    // then look only at these, in the same order, and decide nothing differently.
    constexpr int kSteps = kHorizon / kStep + 1;
    std::vector<Vec2> atStep(size_t(kSteps) * movers.size());
    std::vector<int> near;                    // the movers near at each step, step after step
    std::array<size_t, kSteps + 1> nearFrom{};  // where each step's movers begin in `near`
    std::vector<int> nearSteps;               // the steps with any
    for (int k = 0; k < kSteps; ++k) {
        nearFrom[size_t(k)] = near.size();
        const float t = float(k * kStep) / 60.f;
        for (size_t i = 0; i < movers.size(); ++i) {
            const Mover& m = movers[i];
            const Vec2 at = m.pos + m.vel * t;
            atStep[size_t(k) * movers.size() + i] = at;
            bool close = false;
            if (m.pickup) {
                for (const Circle& c : *m.circles)
                    close |= std::fabs(at.x + c.offset.x - h.pos.x) <= kPickReach + c.radius - 1;
            } else if (!unhurt) {
                for (const Circle& c : *m.circles)
                    for (const Circle& hc : h.circles)
                        close |= std::fabs(at.x + c.offset.x - (h.pos.x + hc.offset.x)) < c.radius + hc.radius + kMargin + 1;
            }
            if (close) near.push_back(int(i));
        }
        if (near.size() > nearFrom[size_t(k)]) nearSteps.push_back(k);
    }
    nearFrom[kSteps] = near.size();
    std::vector<char> done(movers.size());
    auto score = [&](std::pair<int, int> p) {
        float s = 0;
        int presses = 0;
        if (p.first >= 0) ++presses;
        if (p.second >= 0) ++presses;
        s -= 0.05f * float(presses);
        std::fill(done.begin(), done.end(), 0);
        for (int k : nearSteps) {
            const int fr = k * kStep;
            // In the air, plan.first is the second press.
            const float y = airborne ? f.at(fr, p.first, -1) : f.at(fr, p.first, p.second);
            const Vec2 hero(h.pos.x, y);
            for (size_t n = nearFrom[size_t(k)]; n < nearFrom[size_t(k) + 1]; ++n) {
                const int i = near[n];
                if (done[size_t(i)]) continue;
                const Mover& m = movers[size_t(i)];
                const Vec2 at = atStep[size_t(k) * movers.size() + size_t(i)];
                if (m.pickup) {
                    for (const Circle& c : *m.circles)
                        if (std::fabs(at.x + c.offset.x - hero.x) <= kPickReach + c.radius - 1 &&
                            (at + c.offset).distance(hero) <= kPickReach + c.radius - 2) {
                            s += m.value;
                            done[size_t(i)] = 1;
                            break;
                        }
                    continue;
                }
                bool hit = false;
                for (const Circle& c : *m.circles) {
                    for (const Circle& hc : h.circles)
                        if (std::fabs(at.x + c.offset.x - (hero.x + hc.offset.x)) < c.radius + hc.radius + kMargin + 1 &&
                            (at + c.offset).distance(hero + hc.offset) < c.radius + hc.radius + kMargin)
                            hit = true;
                }
                if (hit) {
                    // A monster that can be cut will likely be gone; one that cannot will not.
                    s -= m.cuttable ? 20.f : 100.f;
                    done[size_t(i)] = 1;
                }
            }
        }
        return s;
    };

    std::vector<float> scores(plans.size());
    float best = -1e9f;
    for (size_t i = 0; i < plans.size(); ++i) {
        scores[i] = score(plans[i]);
        best = std::max(best, scores[i]);
    }
    // The best first press: the plan scoring best for each press delay. Every plan list has
    // each delay, none (-1) and 0 to kLatestPress, so a delay's slot always holds a score.
    constexpr int kDelays = kLatestPress / kStep + 2;
    auto slot = [](int d) { return size_t(d < 0 ? 0 : d / kStep + 1); };
    std::array<float, kDelays> byDelay{};
    std::array<bool, kDelays> scored{};
    for (size_t i = 0; i < plans.size(); ++i) {
        const size_t at = slot(plans[i].first);
        byDelay[at] = scored[at] ? std::max(byDelay[at], scores[i]) : scores[i];
        scored[at] = true;
    }
    constexpr float kEqual = 0.01f;
    hitComing_ = best <= -50;
    if (byDelay[slot(-1)] >= best - kEqual) return;  // not jumping is as good as any jump
    // Press now when it is among the best and the window of equally good delays is closing.
    if (byDelay[slot(0)] < best - kEqual) {
        for (int d = 0; d <= kLatestPress; d += kStep)
            if (byDelay[slot(d)] >= best - kEqual) {
                plan_ = {d, -1};
                break;
            }
        return;
    }
    int window = 0;
    while (window + kStep <= kLatestPress && byDelay[slot(window + kStep)] >= best - kEqual) window += kStep;
    plan_ = {0, -1};
    if (window > kPressSlack) return;
    out.push_back({Touch::Phase::Down, kJumpFinger, *v.jumpButton});
    lastTapPoint_[kJumpFinger] = *v.jumpButton;
    tapsUp_.push_back(kJumpFinger);
    if (airborne) secondJumpAt_ = v.time;
    else lastJumpAt_ = v.time;
    if (!runs_.empty() && inRun_) ++runs_.back().jumps;
}

void Player::planCuts(const View& v, std::vector<Touch>& out) {
    // Points the blade must keep away from: the bomb and the mine hurt the hero when cut.
    // Covered or sprinting, the hero takes no hit from them either.
    const bool shielded = v.hero.shielded;
    std::vector<std::pair<Vec2, float>> keepAway;
    for (const Thing& m : v.monsters)
        if (hurtsWhenCut(m.id) && !shielded)
            for (const Circle& c : m.circles)
                keepAway.push_back({m.pos + c.offset + velocityOf(m.key) * float(kFrame), c.radius + kCutReach + kBombMargin});
    auto safe = [&](Vec2 p) {
        if (!onScreen(p) || onButton(v, p)) return false;
        for (auto& [c, r] : keepAway)
            if (c.distance(p) < r) return false;
        return true;
    };
    auto aimOf = [&](const Thing& m) {
        // The circle nearest the hero, where the monster is next frame.
        const Circle* best = nullptr;
        for (const Circle& c : m.circles)
            if (!best || (m.pos + c.offset).distance(v.hero.pos) < (m.pos + best->offset).distance(v.hero.pos)) best = &c;
        Vec2 at = m.pos + velocityOf(m.key) * float(kFrame);
        return best ? at + best->offset : at;
    };
    auto findMonster = [&](long key) -> const Thing* {
        for (const Thing& m : v.monsters)
            if (m.key == key) return &m;
        return nullptr;
    };

    // Fingers already swiping follow their target, back and forth across it.
    for (auto it = swipes_.begin(); it != swipes_.end();) {
        Swipe& s = it->second;
        const Thing* m = findMonster(s.target);
        ++s.frames;
        bool done = !m || s.frames > kSwipeFrames;
        Vec2 next;
        if (!done) {
            s.dir = -s.dir;
            next = aimOf(*m) + Vec2(kStroke * float(s.dir), 0);
            if (!safe(next)) done = true;
        }
        if (done) {
            // Lifting leaves the trail's point where it is for a few frames: lift somewhere safe.
            Vec2 rest = s.at;
            if (!safe(rest) && s.down)
                for (Vec2 c : {Vec2(700, 20), Vec2(400, 20), Vec2(780, 250), Vec2(400, 460)})
                    if (safe(c)) {
                        rest = c;
                        break;
                    }
            if (s.down) out.push_back({Touch::Phase::Up, it->first, rest});
            it = swipes_.erase(it);
            continue;
        }
        out.push_back({Touch::Phase::Move, it->first, next});
        s.at = next;
        if (auto t = tracked_.find(s.target); t != tracked_.end()) t->second.swipedAt = v.time;
        ++it;
    }

    // Free fingers take the nearest monsters that can be cut and nobody is cutting yet.
    std::vector<const Thing*> targets;
    for (const Thing& m : v.monsters) {
        if (isGroundUnit(m.id) || (hurtsWhenCut(m.id) && !shielded)) continue;
        if (m.pos.x > 790 || m.pos.x < v.hero.pos.x - 80 || m.pos.y < 0 || m.pos.y > 480) continue;
        bool taken = false;
        for (auto& [id, s] : swipes_) taken |= s.target == m.key;
        if (!taken) targets.push_back(&m);
    }
    std::stable_sort(targets.begin(), targets.end(), [&](const Thing* a, const Thing* b) {
        return a->pos.distance(v.hero.pos) < b->pos.distance(v.hero.pos);
    });
    for (const Thing* m : targets) {
        int finger = -1;
        for (int id : kFingers)
            if (!swipes_.count(id) && std::find(tapsUp_.begin(), tapsUp_.end(), id) == tapsUp_.end()) {
                finger = id;
                break;
            }
        if (finger < 0) break;
        const Vec2 at = aimOf(*m) + Vec2(-kStroke, 0);
        if (!safe(at)) continue;
        Swipe s;
        s.target = m->key;
        s.down = true;
        s.at = at;
        s.dir = -1;
        swipes_[finger] = s;
        out.push_back({Touch::Phase::Down, finger, at});
        if (auto t = tracked_.find(m->key); t != tracked_.end()) t->second.swipedAt = v.time;
    }
}

}  // namespace host::autoplay
