#include "game/SpriteObject/DrawLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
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

void pushTriangle(std::vector<eng::Vertex>& out, const eng::Affine& world, Color4B colour, Vec2 a, Vec2 b, Vec2 c) {
    for (Vec2 p : {a, b, c}) out.push_back(eng::Vertex{world.apply(p), Vec2(), colour});
}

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
// colour B the band, each one untextured triangle list.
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
    inner_.clear();
    outer_.clear();
    pushTriangle(inner_, world, a, tip, edgeA_[0], centre(0));
    pushTriangle(inner_, world, a, tip, centre(0), edgeB_[0]);
    for (int k = 0; k + 1 < n; ++k) {
        const Vec2 c0 = centre(k), c1 = centre(k + 1);
        for (const std::vector<Vec2>* side : {&edgeA_, &edgeB_}) {
            const Vec2 e0 = (*side)[size_t(k)], e1 = (*side)[size_t(k + 1)];
            pushTriangle(inner_, world, a, c0, e0, c1);
            pushTriangle(inner_, world, a, e0, e1, c1);
        }
    }

    // Outer points of each side, walking its edge line the same way; the tail again a point.
    for (int s = 0; s < 2; ++s) {
        const std::vector<Vec2>& edge = s == 0 ? edgeA_ : edgeB_;
        const float sign = s == 0 ? 1.0f : -1.0f;
        Vec2 prevOuter;
        for (int k = 0; k + 1 < n; ++k) {
            const Vec2 e0 = edge[size_t(k)], e1 = edge[size_t(k + 1)];
            const Vec2 o0 = e0 + rightNormal(e1, e0) * (sign * taper(style_.outerWidth, style_.outerMin, k, n));
            if (k == 0) {
                // The band closes against the tip on each side.
                if (s == 0) pushTriangle(outer_, world, b, tip, o0, e0);
                else pushTriangle(outer_, world, b, tip, e0, o0);
            } else {
                const Vec2 pe0 = edge[size_t(k - 1)];
                pushTriangle(outer_, world, b, pe0, prevOuter, e0);
                pushTriangle(outer_, world, b, prevOuter, o0, e0);
            }
            prevOuter = o0;
        }
        // The last segment runs into the tail point.
        const Vec2 pe0 = edge[size_t(n - 2)], tail = edge[size_t(n - 1)];
        pushTriangle(outer_, world, b, pe0, prevOuter, tail);
        pushTriangle(outer_, world, b, prevOuter, tail, tail);
    }

    ctx.device->drawTriangles(nullptr, inner_.data(), inner_.size(), eng::BlendMode::Premultiplied);
    ctx.device->drawTriangles(nullptr, outer_.data(), outer_.size(), eng::BlendMode::Premultiplied);
}
