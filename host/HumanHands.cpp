#include "host/HumanHands.h"

#include <algorithm>
#include <cmath>

#include "host/JumpFlight.h"

namespace host::autoplay {

namespace {

using eng::Rect;
using eng::Vec2;

constexpr double kHandFrame = 1.0 / 60;
constexpr float kPi = 3.14159265f;
const Rect kScreen(0, 0, 800, 480);
// The jump plans a person weighs: a press in the next two thirds of a second, and for a double
// jump a second press after it; judged over the next 1.1 s.
constexpr int kHandStep = 2, kHandHorizon = 66, kHandLatestPress = 40;
constexpr int kHandSecondPresses[] = {6, 10, 14, 18, 22, 26};

Vec2 centre(const Rect& r) { return Vec2(r.midX(), r.midY()); }
Rect moved(const Rect& r, Vec2 by) { return Rect(r.origin + by, r.size); }

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// How much of `who` lies inside `r`: 0 ... 1.
float overlapShare(const Rect& r, const Rect& who) {
    const float w = std::min(r.maxX(), who.maxX()) - std::max(r.minX(), who.minX());
    const float h = std::min(r.maxY(), who.maxY()) - std::max(r.minY(), who.minY());
    const float area = who.size.width * who.size.height;
    return w > 0 && h > 0 && area > 0 ? w * h / area : 0.f;
}

// The distance from a point to a rectangle (0 inside).
float distanceTo(const Rect& r, Vec2 p) {
    const float dx = std::max({r.minX() - p.x, 0.f, p.x - r.maxX()});
    const float dy = std::max({r.minY() - p.y, 0.f, p.y - r.maxY()});
    return std::sqrt(dx * dx + dy * dy);
}

// A reaching movement's progress: the minimum-jerk profile, slow at both ends.
float minJerk(float t) { return t * t * t * (10 - 15 * t + 6 * t * t); }

bool isBossKind(int id) { return id == 9 || id == 10 || id == 11 || id >= 20; }

Vec2 clampToScreen(Vec2 p) { return Vec2(std::clamp(p.x, 2.f, 798.f), std::clamp(p.y, 2.f, 478.f)); }

const Button* shownButton(const View& v, const char* image) {
    for (const Button& b : v.buttons)
        if (b.enabled && b.image.find(image) != std::string::npos) return &b;
    return nullptr;
}

bool onAButton(const View& v, Vec2 p) {
    for (const Button& b : v.buttons)
        if (b.rect.containsPoint(p)) return true;
    return v.jumpButton && v.jumpButton->distance(p) < 70;
}

}  // namespace

// --- the random source ----------------------------------------------------------------------------

std::uint64_t PlayerRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double PlayerRandom::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

double PlayerRandom::normal(double mean, double sd) {
    const double u1 = 1.0 - uniform(), u2 = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.141592653589793 * u2);
}

double PlayerRandom::exGauss(double mu, double sigma, double tau) {
    return normal(mu, sigma) - tau * std::log(1.0 - uniform());
}

// --- the hands ------------------------------------------------------------------------------------

HumanHands::HumanHands(std::uint64_t seed, HumanFigures figures)
    : f_(figures), rng_(seed * 0x2545F4914F6CDD1Dull + 0x1234567ull) {}

void HumanHands::reset() {
    seen_.clear();
    jump_.reset();
    swipe_.reset();
    jumpFirstAt_ = jumpSecondAt_ = -1;
    swipeReadyAt_ = 0;
    thumbAt_ = Vec2(600, 240);
    buttonSeenAt_.clear();
    tankNoticedAt_ = -1;
}

void HumanHands::lift(std::vector<Touch>& out) {
    for (std::optional<Gesture>* g : {&jump_, &swipe_}) {
        if (*g && (*g)->down) out.push_back({Touch::Phase::Up, (*g)->finger, (*g)->points[std::min((*g)->next, (*g)->points.size()) - 1]});
        g->reset();
    }
    jumpFirstAt_ = jumpSecondAt_ = -1;
    swipeReadyAt_ = now_ + reaction();
}

nlohmann::ordered_json HumanHands::dumpState() const {
    nlohmann::ordered_json j;
    j["seen"] = int(seen_.size());
    j["presses"] = presses_;
    j["strokes"] = strokes_;
    j["scrubs"] = scrubs_;
    j["swiping"] = swipe_.has_value() && swipe_->down;
    return j;
}

Rect HumanHands::withRoom(const Rect& box) const {
    return Rect(box.origin.x - f_.room, box.origin.y - f_.room, box.size.width + 2 * f_.room, box.size.height + 2 * f_.room);
}

void HumanHands::look(const View& v) {
    std::map<long, Seen> now;
    for (const std::vector<Thing>* list : {&v.monsters, &v.items}) {
        for (const Thing& t : *list) {
            // Only what has come onto the screen is seen; a thing keeps its first look.
            if (!overlaps(t.box, kScreen)) continue;
            Seen s;
            if (auto it = seen_.find(t.key); it != seen_.end() && it->second.id == t.id) {
                s = it->second;
                const Vec2 step = centre(t.box) - centre(s.box);
                if (step.length() < 120) {
                    // Speed as a person judges it: smoothed over a few frames, off by its error.
                    const Vec2 vel = step * float(1 / kHandFrame) * s.speedGain;
                    s.vel = s.moved ? s.vel * 0.7f + vel * 0.3f : vel;
                    s.moved = true;
                }
            } else {
                s.id = t.id;
                s.noticedAt = now_ + reaction();
                s.speedGain = float(std::max(0.7, rng_.normal(1, f_.speedErrorSd)));
            }
            s.box = t.box;
            now[t.key] = s;
        }
    }
    seen_ = std::move(now);
}

int HumanHands::play(const View& v, std::vector<Touch>& out) {
    now_ = v.time;
    const int before = presses_;
    look(v);
    const View::Hero& h = v.hero;
    if (h.jumpCount == 0 && h.landed && !jump_) jumpFirstAt_ = jumpSecondAt_ = -1;
    if (!jump_) planJump(v);
    if (!swipe_ && now_ >= swipeReadyAt_) planButtonTaps(v);
    if (!swipe_ && now_ >= swipeReadyAt_) planStroke(v);
    if (jump_) run(*jump_, out);
    if (swipe_) run(*swipe_, out);
    if (jump_ && jump_->next > jump_->points.size()) jump_.reset();
    if (swipe_ && swipe_->next > swipe_->points.size()) {
        thumbAt_ = swipe_->points.back();
        swipe_.reset();
        swipeReadyAt_ = now_ + std::max(kHandFrame, rng_.normal(f_.dwellMean, f_.dwellSd));
    }
    return presses_ - before;
}

HumanHands::Gesture HumanHands::tapAt(int finger, Vec2 at, double when) {
    Gesture g;
    g.finger = finger;
    g.downAt = when;
    const Vec2 p = clampToScreen(at + Vec2(float(rng_.normal(0, f_.touchSd)), float(rng_.normal(0, f_.touchSd))));
    const int frames = std::max(1, int(std::lround(std::max(kHandFrame, rng_.normal(f_.tapMean, f_.tapSd)) / kHandFrame)));
    g.points.assign(size_t(frames), p);
    return g;
}

// Plays a gesture's next frame: down at its first point, moves, and up one frame after the last.
void HumanHands::run(Gesture& g, std::vector<Touch>& out) {
    if (now_ + kHandFrame / 2 < g.downAt) return;
    if (g.scrub && g.next < g.points.size()) {
        // Rubbing follows the boss as it is seen now, back and forth along one line.
        const auto it = seen_.find(g.target);
        if (it != seen_.end()) {
            const float phase = float(double(g.next) * kHandFrame / g.halfSeconds);
            g.points[g.next] = clampToScreen(centre(it->second.box) + g.aimError + g.dir * (g.amplitude / 2 * std::cos(kPi * phase)));
        } else if (g.next > 0) {
            g.points[g.next] = g.points[g.next - 1];  // the boss has gone: the thumb stops
        }
    }
    if (g.next < g.points.size()) {
        const Vec2 p = g.points[g.next];
        out.push_back({g.down ? Touch::Phase::Move : Touch::Phase::Down, g.finger, p});
        g.down = true;
    } else if (g.down) {
        out.push_back({Touch::Phase::Up, g.finger, g.points.back()});
        g.down = false;
    }
    ++g.next;
}

// --- jumping --------------------------------------------------------------------------------------

void HumanHands::planJump(const View& v) {
    const View::Hero& h = v.hero;
    if (!v.jumpButton) return;
    if (h.jumpCount >= 2 || (h.jumpCount == 1 && !h.canDoubleJump)) return;
    if (h.jumpCount > 0 && jumpFirstAt_ < 0) return;  // a jump it did not start: wait for the landing
    const bool airborne = h.jumpCount > 0;

    Flight fl{h.groundY, h.firstRise, h.secondRise, h.firstRise / 0.33f, h.canDoubleJump};
    if (jumpFirstAt_ >= 0) fl.sinceFirst = int(std::lround((now_ - jumpFirstAt_) / kHandFrame));
    if (jumpSecondAt_ >= 0) fl.sinceSecond = int(std::lround((now_ - jumpSecondAt_) / kHandFrame));

    struct Mover {
        Rect box;
        Vec2 vel;
        bool pickup, cuttable;
        float value;
    };
    std::vector<Mover> movers;
    const Rect hero = withRoom(h.box);
    const Vec2 heroOffset = hero.origin - Vec2(h.pos.x, h.pos.y);
    for (const Thing& m : v.monsters) {
        const auto it = seen_.find(m.key);
        if (it == seen_.end() || !noticed(it->second)) continue;
        const bool cuttable = !isGroundUnit(m.id) && !hurtsWhenCut(m.id);
        movers.push_back({it->second.box, it->second.vel, false, cuttable, 0});
    }
    for (const Thing& i : v.items) {
        const auto it = seen_.find(i.key);
        if (it == seen_.end() || !noticed(it->second)) continue;
        movers.push_back({it->second.box, it->second.vel, true, false, i.id == 0 ? 0.5f : 2.f});
    }
    if (movers.empty()) return;

    std::vector<std::pair<int, int>> plans{{-1, -1}};
    for (int d = 0; d <= kHandLatestPress; d += kHandStep) {
        plans.push_back({d, -1});
        if (!airborne && h.canDoubleJump)
            for (int k : kHandSecondPresses) plans.push_back({d, k});
    }
    const bool unhurt = h.unhurtable;
    auto score = [&](std::pair<int, int> p) {
        float s = -0.05f * float((p.first >= 0) + (p.second >= 0));
        std::vector<char> done(movers.size(), 0), hitOnce(movers.size(), 0);
        for (int fr = 0; fr <= kHandHorizon; fr += kHandStep) {
            const float y = airborne ? fl.at(fr, p.first, -1) : fl.at(fr, p.first, p.second);
            const Rect at = Rect(Vec2(h.pos.x, y) + heroOffset, hero.size);
            const float t = float(fr) / 60.f;
            for (size_t i = 0; i < movers.size(); ++i) {
                if (done[i]) continue;
                const Mover& m = movers[i];
                const Rect mb = moved(m.box, m.vel * t);
                if (m.pickup) {
                    if (overlaps(mb, at)) {
                        s += m.value;
                        done[i] = 1;
                    }
                    continue;
                }
                if (unhurt || !overlaps(mb, at)) continue;
                // What can be cut will likely be gone by then; what cannot will not.
                if (m.cuttable) {
                    s -= 20.f;
                    done[i] = 1;
                    continue;
                }
                // An obstacle drawn larger than any jump clears (the burning wreck's slanted
                // fuselage fills only half its box): a person still jumps, over as much of it
                // as a jump can take, so every moment spent inside it counts.
                if (!hitOnce[i]) s -= 100.f;
                hitOnce[i] = 1;
                s -= 10.f * overlapShare(mb, at);
            }
        }
        return s;
    };
    std::map<int, float> byDelay;
    float best = -1e9f;
    for (const auto& p : plans) {
        const float s = score(p);
        best = std::max(best, s);
        auto [it, fresh] = byDelay.emplace(p.first, s);
        if (!fresh) it->second = std::max(it->second, s);
    }
    constexpr float kEqual = 0.01f;
    if (byDelay[-1] >= best - kEqual) return;  // no jump is as good as any
    if (byDelay[0] < best - kEqual) return;    // a good moment is still to come
    // A good moment has begun: aim a little into it (its middle when it is short), and the press
    // lands with the timing error of an anticipated action.
    int window = 0;
    while (byDelay.count(window + kHandStep) && byDelay[window + kHandStep] >= best - kEqual) window += kHandStep;
    const double aim = std::min(f_.jumpLead, window * kHandFrame / 2);
    const double when = now_ + std::max(0.0, aim + rng_.normal(0, f_.timingSd));
    jump_ = tapAt(kJumpThumb, *v.jumpButton, when);
    if (airborne) jumpSecondAt_ = when;
    else jumpFirstAt_ = when;
    ++presses_;
}

// --- cutting --------------------------------------------------------------------------------------

void HumanHands::planButtonTaps(const View& v) {
    // The sprint offer and, when a tank comes, the cover: the swiping thumb taps them.
    auto wants = [&](const char* image, bool want) -> const Button* {
        const Button* b = shownButton(v, image);
        if (!b) {
            buttonSeenAt_.erase(image);
            return nullptr;
        }
        auto [it, fresh] = buttonSeenAt_.emplace(image, now_ + reaction());
        return want && now_ >= it->second ? b : nullptr;
    };
    bool tankComing = false;
    for (const auto& [key, s] : seen_)
        tankComing |= s.id == 11 && noticed(s);
    const Button* b = wants("sprint", true);
    if (!b) b = wants("protectTouch", tankComing && !v.hero.shielded);
    if (!b) return;
    const Vec2 at(b->rect.midX(), b->rect.midY());
    const double travel = f_.fittsA + f_.fittsB * std::log2(thumbAt_.distance(at) / std::max(20.f, b->rect.size.width) + 1);
    swipe_ = tapAt(kSwipeThumb, at, now_ + travel);
    buttonSeenAt_.erase(b->image.find("sprint") != std::string::npos ? "sprint" : "protectTouch");
}

void HumanHands::planStroke(const View& v) {
    const Rect hero = v.hero.box;
    const Vec2 heroAt = centre(hero);
    long target = 0;
    const Seen* best = nullptr;
    std::vector<std::pair<Rect, Vec2>> bombs;  // where each is seen and how it moves
    for (const Thing& m : v.monsters) {
        const auto it = seen_.find(m.key);
        if (it == seen_.end() || !noticed(it->second)) continue;
        const Seen& s = it->second;
        if (hurtsWhenCut(m.id)) {
            bombs.push_back({s.box, s.vel});
            continue;
        }
        if (isGroundUnit(m.id)) continue;
        const Vec2 c = centre(s.box);
        if (c.x > 790 || c.x < hero.minX() - 40 || c.y < 0 || c.y > 480) continue;
        if (!best || c.distance(heroAt) < centre(best->box).distance(heroAt)) {
            best = &s;
            target = m.key;
        }
    }
    if (!best) return;

    Gesture g;
    g.finger = kSwipeThumb;
    g.target = target;
    const float width = std::max(20.f, std::min(best->box.size.width, best->box.size.height));
    const Vec2 seenAt = centre(best->box);
    const double travel = f_.fittsA + f_.fittsB * std::log2(thumbAt_.distance(seenAt) / width + 1);
    g.downAt = now_ + travel;
    g.aimError = Vec2(float(rng_.normal(0, f_.touchSd)), float(rng_.normal(0, f_.touchSd)));
    // The blade should pass no bomb or mine, where each will be as the stroke goes by: of a few
    // directions, the one keeping farthest.
    auto clearance = [&](Vec2 a, Vec2 b, double from, double span) {
        float least = 1e9f;
        for (const auto& [r, vel] : bombs)
            for (int k = 0; k <= 8; ++k) {
                const float t = float(from + span * k / 8);
                least = std::min(least, distanceTo(moved(r, vel * t), a + (b - a) * (float(k) / 8)));
            }
        return least;
    };
    const bool scrub = isBossKind(best->id);
    const float length = scrub ? float(rng_.uniform(f_.scrubMin, f_.scrubMax))
                               : float(rng_.uniform(f_.strokeLengthMin, f_.strokeLengthMax));
    const double seconds = scrub ? rng_.uniform(f_.scrubHalfMin, f_.scrubHalfMax) * f_.scrubHalves
                                 : rng_.uniform(f_.strokeMin, f_.strokeMax);
    // Where the thing will be in the middle of the stroke, as judged, and when the stroke lands.
    const double contact = travel + (scrub ? 0 : seconds / 2) + rng_.normal(0, f_.timingSd);
    const Vec2 aim = seenAt + best->vel * float(contact) + g.aimError;
    const float start = float(rng_.uniform(0, kPi));
    Vec2 dir;
    float bestClear = -1;
    for (int k = 0; k < 6; ++k) {
        const float a = start + float(k) * kPi / 6;
        const Vec2 d(std::cos(a), std::sin(a));
        float c = bombs.empty() ? 1e9f : clearance(aim - d * (length / 2), aim + d * (length / 2), travel, seconds);
        if (onAButton(v, clampToScreen(aim - d * (length / 2)))) c -= 1000;
        if (c > bestClear + 1) {
            bestClear = c;
            dir = d;
        }
    }
    if (!bombs.empty() && bestClear < 25) return;  // no safe way through: wait for the next look
    if (onAButton(v, clampToScreen(aim - dir * (length / 2)))) dir = dir * -1;
    if (onAButton(v, clampToScreen(aim - dir * (length / 2)))) return;
    const float tilt = float(rng_.normal(0, 0.14));
    dir = Vec2(dir.x * std::cos(tilt) - dir.y * std::sin(tilt), dir.x * std::sin(tilt) + dir.y * std::cos(tilt));

    const int frames = std::max(3, int(std::lround(seconds / kHandFrame)));
    if (scrub) {
        g.scrub = true;
        g.amplitude = length;
        g.dir = dir;
        g.halfSeconds = seconds / f_.scrubHalves;
        g.points.assign(size_t(frames), clampToScreen(aim + dir * (length / 2)));
        ++scrubs_;
    } else {
        const Vec2 a = aim - dir * (length / 2), b = aim + dir * (length / 2);
        for (int k = 0; k < frames; ++k) g.points.push_back(clampToScreen(a + (b - a) * minJerk(float(k) / float(frames - 1))));
        ++strokes_;
    }
    swipe_ = std::move(g);
}

}  // namespace host::autoplay
