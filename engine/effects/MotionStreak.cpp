/*
 * Records where the node has been and draws that path as a fading strip of triangles. update ages
 * the points in points_, drops those past the fade time and appends the current position. draw
 * copies the points, widens each into two edge vertices and turns the strip into triangles. Points
 * are kept in the parent's space, so moving the node does not drag the ribbon along.
 */
#include "engine/effects/MotionStreak.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture2D.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {
namespace {
// A streak never keeps more than this many points, whatever its fade time and speed.
constexpr size_t kMaxPoints = 2048;
}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& texturePath) {
    Texture2D* t = texturePath.empty() ? nullptr : loadTextureForEffects(texturePath);
    return create(fade, minSeg, stroke, color, t);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    // A ribbon whose set-up failed still stands, drawing nothing.
    return createAutoreleasedBy<MotionStreak>([&](MotionStreak& s) {
        s.initWithFade(fade, minSeg, stroke, color, texture);
        return true;
    });
}

// Bad numbers are replaced, not rejected, so the result is true for any input. The fade time must
// stay above zero because draw divides each point's age by it.
bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!(std::isfinite(fade) && fade > 0)) {
        logError("MotionStreak: fade time %f must be positive; using 1", double(fade));
        fade = 1;
    }
    fade_ = fade;
    minSeg_ = std::isfinite(minSeg) && minSeg > 0 ? minSeg : 0;
    stroke_ = std::isfinite(stroke) && stroke > 0 ? stroke : 0;
    setColor(color);
    setTexture(texture);
    scheduleUpdate();
    return true;
}

void MotionStreak::update(float dt) {
    if (dt > 0) {
        size_t keep = 0;
        // Survivors are moved to the front in place, which keeps the oldest-first order that draw
        // and the cap below rely on.
        for (auto& p : points_) {
            p.age += dt;
            if (p.age < fade_) points_[keep++] = p;
        }
        points_.resize(keep);
    }
    const Vec2 here = getPosition();
    // The 1e-4 floor stops a resting node from piling up identical points when the minimum segment
    // is 0. Once every point has expired, the current position starts a new ribbon.
    if (points_.empty() || points_.back().pos.distance(here) >= std::fmax(minSeg_, 1e-4f)) {
        if (points_.size() == kMaxPoints) points_.erase(points_.begin());
        points_.push_back(Point{here, 0});
    }
}

void MotionStreak::draw(const DrawContext& ctx) {
    if (!ctx.device || stroke_ <= 0) return;
    // The live head is added to a copy, so it never enters points_ or counts as recorded.
    std::vector<Point>& pts = drawn_;
    pts.assign(points_.begin(), points_.end());
    if (!fastMode_ && !pts.empty() && pts.back().pos.distance(getPosition()) > 1e-4f)
        pts.push_back(Point{getPosition(), 0});
    // One point has no direction, and u below would divide by zero.
    if (pts.size() < 2) return;

    // Points are in the parent's space: undo this node's own transform.
    const Affine space = ctx.world * nodeToParentTransform().inverse();
    const float half = stroke_ * 0.5f;
    const float opacity = float(getOpacity()) / 255.0f * float(ctx.opacity) / 255.0f;
    strip_.clear();  // two vertices per point
    strip_.reserve(pts.size() * 2);
    for (size_t i = 0; i < pts.size(); ++i) {
        // The direction runs from the previous to the next point, which smooths corners; the two
        // ends use their single neighbour.
        const Vec2 prev = pts[i == 0 ? 0 : i - 1].pos;
        const Vec2 next = pts[i + 1 < pts.size() ? i + 1 : i].pos;
        Vec2 dir = (next - prev).normalized();
        const Vec2 n(-dir.y, dir.x);
        // With a fade time of 2, a point aged 0.5 has life 0.75, so at full opacity its alpha is
        // 191.
        const float life = 1 - pts[i].age / fade_;
        const Color4B c{getColor().r, getColor().g, getColor().b,
                        uint8_t(std::lround(std::fmax(0.f, life) * opacity * 255.0f))};
        const float u = float(i) / float(pts.size() - 1);
        strip_.push_back(Vertex{space.apply(pts[i].pos + n * half), Vec2(u, 0), c});
        strip_.push_back(Vertex{space.apply(pts[i].pos - n * half), Vec2(u, 1), c});
    }
    if (!ctx.shows(boundsOf(strip_.data(), strip_.size()))) return;
    triangles_.clear();
    triangles_.reserve((pts.size() - 1) * 6);
    // Each neighbouring pair of points gives two triangles sharing edge b–c: 3 points make 6 strip
    // vertices and 12 triangle vertices.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vertex& a = strip_[2 * i];
        const Vertex& b = strip_[2 * i + 1];
        const Vertex& c = strip_[2 * i + 2];
        const Vertex& d = strip_[2 * i + 3];
        for (const Vertex* v : {&a, &b, &c, &b, &d, &c}) triangles_.push_back(*v);
    }
    ctx.device->drawTriangles(texture_.get(), triangles_.data(), triangles_.size(), BlendMode::Alpha);
}

}  // namespace eng
