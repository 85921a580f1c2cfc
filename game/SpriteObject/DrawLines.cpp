#include "game/SpriteObject/DrawLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Audio.h"
#include "game/data/HeroConfigData.h"

namespace {

using eng::Color4B;
using eng::Vec2;

constexpr int kEraseStep = 11;   // added to the erase counter every frame…
constexpr int kEraseAbove = 10;  // …which erases once it passes this: every second frame
constexpr int kNailsAtLift = 6;
constexpr int kDrawnPointsMin = 3;
constexpr int kWhiteParticleFile = 7;

// The right-hand normal of the direction from `from` to `to`: (sin β, −cos β) for the
// direction's angle β, taken from the unit direction itself rather than through atan2, sin and
// cos. Two equal points give β = 0, as atan2 does.
Vec2 rightNormal(Vec2 from, Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) return {0, -1};
    return {dy / len, -dx / len};
}

// The half-width k steps from the head of a trail of n points: it falls linearly from the head
// to the tail, limited to [least, head].
float taper(float head, float least, int k, int n) {
    const double w = double(head) - double(k - 1) * double(head) / double(n - 1);
    return float(std::clamp(w, double(least), double(head)));
}

// A point of a trail with its (premultiplied) colour.
struct Dot {
    Vec2 p;
    Color4B c;
};

void pushTriangle(std::vector<eng::Vertex>& out, const eng::Affine& world, Dot a, Dot b, Dot c) {
    for (const Dot& d : {a, b, c}) out.push_back(eng::Vertex{world.apply(d.p), Vec2(), d.c});
}

// A premultiplied colour at `f` of its strength (f in [0, 1]).
Color4B faded(Color4B c, float f) {
    auto ch = [f](uint8_t v) { return uint8_t(std::lround(float(v) * f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The blade's soft look, in colour only (the geometry is the trail's): each colour is full at
// the ribbon's middle line near the head and fades towards the tail, towards the ribbon's edges
// and, across the band, to nothing at its outer line, so the edges are feathered, not aliased.
constexpr float kTailStrength = 0.45f;  // at the tail, of the head's
constexpr float kEdgeStrength = 0.6f;   // the ribbon's edge, of its middle line
constexpr float kBandStrength = 0.85f;  // the band's inner line (the ribbon's edge)
constexpr float kTipStrength = 0.35f;

float alongTrail(int k, int n) { return 1.0f - (1.0f - kTailStrength) * float(k) / float(std::max(1, n - 1)); }

}  // namespace

DrawLines* DrawLines::create() { return eng::createAutoreleased<DrawLines>(); }

DrawLines::~DrawLines() = default;

bool DrawLines::init() {
    if (!initWithColor(Color4B{0, 0, 0, 0})) return false;
    setTouchMode(eng::TouchMode::AllAtOnce);
    eraseCounter_ = 0;
    deleteLines();
    setParticle(HeroConfigData::sharedHeroConfigData()->knife);
    return true;
}

BladeStyle DrawLines::bladeStyle(int knife) {
    switch (knife) {
    case 0: return {{181, 230, 29, 0}, {255, 255, 255, 0}, 6, 0, 4, 1, 0};
    case 1: return {{255, 255, 255, 0}, {90, 168, 253, 0}, 6, 0, 4, 1, 1};
    case 2: return {{231, 150, 105, 255}, {212, 62, 9, 255}, 4, 0, 8, 1, 2};
    case 3: return {{24, 123, 201, 255}, {81, 187, 255, 255}, 4, 0, 8, 1, 3};
    case 4: return {{154, 21, 232, 255}, {182, 32, 253, 255}, 4, 0, 8, 1, 4};
    case 5: return {{236, 100, 100, 255}, {255, 20, 20, 255}, 4, 0, 6, 1, 5};
    case 6: return {{189, 151, 0, 255}, {233, 197, 21, 255}, 2, 0, 8, 1, 6};
    // The white blade has one spark file whatever its number, so no number asks for a file
    // the asset tree lacks.
    default: return {{255, 255, 255, 255}, {255, 255, 255, 255}, 8, 4, 16, 2, kWhiteParticleFile};
    }
}

void DrawLines::setParticle(int k) {
    style_ = bladeStyle(k);
    for (auto& p : particles_) p->removeFromParent();
    particles_.clear();
    if (k == 0) return;
    char file[64];
    std::snprintf(file, sizeof file, "particles/particle%d.plist", style_.particleFile);
    for (int i = 0; i < kLineCountMax; ++i) {
        eng::ParticleSystem* p = eng::ParticleSystem::create(file);
        if (!p) continue;
        p->stopSystem();
        addChild(p);
        particles_.emplace_back(p);
    }
}

void DrawLines::stopParticle() {
    for (auto& p : particles_) p->stopSystem();
}

eng::ParticleSystem* DrawLines::getParticle(size_t slot) const {
    return slot < particles_.size() ? particles_[slot].get() : nullptr;
}

bool DrawLines::getbTouched() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const auto& l) { return l.second->bTouched; });
}

void DrawLines::deleteLineById(int id) { lines_.erase(id); }

void DrawLines::deleteLines() { lines_.clear(); }

void DrawLines::erasureNail(int id) {
    auto it = lines_.find(id);
    if (it == lines_.end()) return;
    LineStruct& l = *it->second;
    if (l.pointCount >= kDrawnPointsMin && l.pointCount <= kLinePointMax) {
        std::copy(l.points + 1, l.points + l.pointCount, l.points);
        --l.pointCount;
    } else {
        l.bTouched = false;
    }
}

std::vector<TrailState> DrawLines::getTrailStates() const {
    std::vector<TrailState> out;
    out.reserve(lines_.size());
    for (const auto& [id, l] : lines_) out.push_back({id, l->bTouched, l->pointCount});
    return out;
}

// --- touches -------------------------------------------------------------------------------

void DrawLines::onTouchesBegan(const eng::TouchList& touches) {
    if (!getbTouched()) deleteLines();
    size_t slot = 0;
    for (eng::Touch* t : touches) {
        if (lines_.size() >= size_t(kLineCountMax)) break;
        const Vec2 at = t->getLocation();
        if (slot < particles_.size()) {
            particles_[slot]->setPosition(at);
            particles_[slot]->resetSystem();
            ++slot;
        }
        auto old = lines_.find(t->getID());
        if (old != lines_.end() && !old->second->bTouched) lines_.erase(old);
        auto line = std::make_unique<LineStruct>();
        line->pointCount = 1;
        line->points[0] = at;
        line->currentPoint = at;
        line->bTouched = true;
        // A live trail of the same id (its finger never lifted) keeps its place.
        lines_.emplace(t->getID(), std::move(line));
    }
}

void DrawLines::onTouchesMoved(const eng::TouchList& touches) {
    size_t slot = 0;
    for (eng::Touch* t : touches) {
        const Vec2 at = t->getLocation();
        if (slot < particles_.size()) particles_[slot++]->setPosition(at);
        auto it = lines_.find(t->getID());
        if (it == lines_.end()) continue;
        LineStruct& l = *it->second;
        l.currentPoint = at;
        previousPoint_ = t->getPreviousLocation();
        if (l.pointCount > 0 && at.distance(l.points[l.pointCount - 1]) < kLineSpacing) continue;
        if (l.pointCount >= kLinePointMax) {
            std::copy(l.points + 1, l.points + kLinePointMax, l.points);
            l.points[kLinePointMax - 1] = at;
        } else {
            l.points[l.pointCount++] = at;
            // The trail has just grown long enough to be drawn as a blade: its swish.
            if (l.pointCount == kDrawnPointsMin) eng::Audio::instance().playEffect("music/swipe.mp3");
        }
    }
}

void DrawLines::onTouchesEnded(const eng::TouchList& touches) {
    size_t slot = 0;
    for (eng::Touch* t : touches) {
        if (slot < particles_.size()) particles_[slot++]->stopSystem();
        auto it = lines_.find(t->getID());
        if (it == lines_.end()) continue;
        it->second->bTouched = false;
        for (int i = 0; i < kNailsAtLift; ++i) erasureNail(t->getID());
    }
    if (!touches.empty()) previousPoint_ = touches.back()->getLocation();
}

// A finger the dispatcher gave up on is no longer down: its trail stops cutting and fades by
// the erasure alone (a short one would otherwise stay live, and keep cutting, for ever).
void DrawLines::onTouchesCancelled(const eng::TouchList& touches) {
    size_t slot = 0;
    for (eng::Touch* t : touches) {
        if (slot < particles_.size()) particles_[slot++]->stopSystem();
        auto it = lines_.find(t->getID());
        if (it != lines_.end()) it->second->bTouched = false;
    }
}

// --- drawing -------------------------------------------------------------------------------

void DrawLines::draw(const eng::DrawContext& ctx) {
    LayerColor::draw(ctx);
    const unsigned long frame = eng::Director::instance().getTotalFrames();
    const bool paces = !paced_ || frame != pacedFrame_;
    paced_ = true;
    pacedFrame_ = frame;
    drawLines(ctx, paces);
    if (!paces) return;
    if (eraseCounter_ <= kEraseAbove) {
        eraseCounter_ += kEraseStep;
        return;
    }
    eraseCounter_ = 0;
    // Ids first: the map keeps its trails while they are shortened, but stay safe if not.
    std::vector<int> ids;
    ids.reserve(lines_.size());
    for (const auto& entry : lines_) ids.push_back(entry.first);
    for (int id : ids) {
        erasureNail(id);
        drawLines(ctx, true);
        erasureNail(id);
    }
}

void DrawLines::drawLines(const eng::DrawContext& ctx, bool mark) {
    const bool draws = ctx.device && !ctx.device->discardsDrawing();
    for (auto& [id, l] : lines_) {
        if (l->pointCount < kDrawnPointsMin || l->pointCount > kLinePointMax) continue;
        if (mark) l->bTouched = true;
        if (draws) drawLine(ctx, *l);
    }
}

// The ribbon: centre points C0 … C(n−1) from the head to the tail, an edge point on each side of
// every centre point (the tail is its own edge point), and the tip ahead of the head. The band:
// an outer point beside every edge point, offset from the edge line. Colour A fills the ribbon,
// colour B the band, each one untextured triangle list, feathered by its vertex colours.
void DrawLines::drawLine(const eng::DrawContext& ctx, const LineStruct& line) {
    const int n = line.pointCount;
    const Vec2* p = line.points;
    auto centre = [&](int k) { return p[n - 1 - k]; };

    const Vec2 head = p[n - 1], neck = p[n - 2];
    const Vec2 ahead = rightNormal(neck, head);  // (sin α, −cos α): the direction turned right
    const Vec2 tip = head + Vec2(-ahead.y, ahead.x) * kLineTipLength;

    edgeA_.assign(size_t(n), Vec2());
    edgeB_.assign(size_t(n), Vec2());
    for (int k = 0; k + 1 < n; ++k) {
        const Vec2 q = centre(k), normal = rightNormal(centre(k + 1), q);
        const float w = taper(style_.innerWidth, style_.innerMin, k, n);
        edgeA_[size_t(k)] = q + normal * w;
        edgeB_[size_t(k)] = q - normal * w;
    }
    edgeA_[size_t(n - 1)] = edgeB_[size_t(n - 1)] = p[0];

    const eng::Affine& world = ctx.world;
    const Color4B a = style_.colourA, b = style_.colourB;
    auto mid = [&](int k) { return Dot{centre(k), faded(a, alongTrail(k, n))}; };
    auto rim = [&](const std::vector<Vec2>& side, int k) {
        return Dot{side[size_t(k)], faded(a, kEdgeStrength * alongTrail(k, n))};
    };
    inner_.clear();
    outer_.clear();
    const Dot tipA{tip, faded(a, kTipStrength)};
    pushTriangle(inner_, world, tipA, rim(edgeA_, 0), mid(0));
    pushTriangle(inner_, world, tipA, mid(0), rim(edgeB_, 0));
    for (int k = 0; k + 1 < n; ++k) {
        for (const std::vector<Vec2>* side : {&edgeA_, &edgeB_}) {
            pushTriangle(inner_, world, mid(k), rim(*side, k), mid(k + 1));
            pushTriangle(inner_, world, rim(*side, k), rim(*side, k + 1), mid(k + 1));
        }
    }

    // Outer points of each side, walking its edge line the same way; the tail again a point.
    const Color4B none{0, 0, 0, 0};
    const Dot tipB{tip, faded(b, kTipStrength)};
    for (int s = 0; s < 2; ++s) {
        const std::vector<Vec2>& edge = s == 0 ? edgeA_ : edgeB_;
        const float sign = s == 0 ? 1.0f : -1.0f;
        auto inside = [&](int k) { return Dot{edge[size_t(k)], faded(b, kBandStrength * alongTrail(k, n))}; };
        Dot prevOuter;
        for (int k = 0; k + 1 < n; ++k) {
            const Vec2 e0 = edge[size_t(k)], e1 = edge[size_t(k + 1)];
            const Dot o0{e0 + rightNormal(e1, e0) * (sign * taper(style_.outerWidth, style_.outerMin, k, n)), none};
            if (k == 0) {
                // The band closes against the tip on each side.
                if (s == 0) pushTriangle(outer_, world, tipB, o0, inside(0));
                else pushTriangle(outer_, world, tipB, inside(0), o0);
            } else {
                pushTriangle(outer_, world, inside(k - 1), prevOuter, inside(k));
                pushTriangle(outer_, world, prevOuter, o0, inside(k));
            }
            prevOuter = o0;
        }
        // The last segment runs into the tail point.
        const Dot tail = inside(n - 1);
        pushTriangle(outer_, world, inside(n - 2), prevOuter, tail);
        pushTriangle(outer_, world, prevOuter, tail, tail);
    }

    ctx.device->drawTriangles(nullptr, inner_.data(), inner_.size(), eng::BlendMode::Premultiplied);
    ctx.device->drawTriangles(nullptr, outer_.data(), outer_.size(), eng::BlendMode::Premultiplied);
}
