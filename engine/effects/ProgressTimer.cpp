/*
 * Draws an image partly revealed by a percentage, as a bar or a radial sweep, and provides the
 * actions that animate that percentage. The image comes from a name or is taken from a sprite at
 * init, and both paths fill the same image_ that draw reads. Draw asks the geometry helpers for a
 * shape in unit coordinates, then maps each corner to a position and a texture coordinate. The
 * actions change the timer only through setPercentage, so its clamping covers them too.
 */
#include "engine/effects/ProgressTimer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/effects/ProgressGeometry.h"

namespace eng {

ProgressTimer* ProgressTimer::create(const std::string& image) { return createAutoreleased<ProgressTimer>(image); }

bool ProgressTimer::init(const std::string& image) {
    imageName_ = image;
    // An empty or unresolved image still makes a valid node: init succeeds, the content size is
    // left as it was, and draw returns early.
    image_ = image.empty() ? ImageQuad{} : resolveImage(image);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (image_.ok()) setContentSize(image_.size);
    return true;
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

// Takes the sprite's texture, quad, size and colour once; later changes to the sprite do not alter
// what draw shows.
bool ProgressTimer::init(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!sprite) {
        logError("ProgressTimer: no sprite");
        return true;  // an empty timer draws nothing
    }
    sprite_ = sprite;
    imageName_ = sprite->getResourceName();
    Vec2 corners[4];
    sprite->quad(corners, image_.uv);
    image_.texture = sprite->getTexture();
    image_.size = sprite->getContentSize();
    // Corners 0 and 3 are the opposite ones, bottom-left and top-right, in the same order as the
    // texture coordinates.
    image_.quad = Rect(corners[0], Size(corners[3].x - corners[0].x, corners[3].y - corners[0].y));
    // If corner 3 lies left of or below corner 0, the extents come out negative and the whole
    // image area is used instead.
    if (image_.quad.size.width < 0 || image_.quad.size.height < 0) image_.quad = Rect(Vec2(), image_.size);
    setContentSize(image_.size);
    setColor(sprite->getColor());
    return true;
}

void ProgressTimer::setPercentage(float p) {
    // Infinity is treated like NaN and gives 0, not 100.
    percentage_ = std::isfinite(p) ? std::fmin(100.0f, std::fmax(0.0f, p)) : 0.0f;
}

// Scales the unit rectangle to the content size: 50% with midpoint (0, 0) and rate (1, 0) on a 200
// × 20 timer gives a rectangle 100 wide and 20 high.
Rect ProgressTimer::visibleBarRect() const {
    const Rect u = progressBarRect(percentage_ / 100.0f, midpoint_, rate_);
    const Size s = getContentSize();
    return Rect(u.origin.x * s.width, u.origin.y * s.height, u.size.width * s.width, u.size.height * s.height);
}

void ProgressTimer::draw(const DrawContext& ctx) {
    if (!ctx.device || !image_.ok() || percentage_ <= 0) return;
    const Size cs = getContentSize();
    const Rect& q = image_.quad;
    // Unit coordinates of the whole (untrimmed) image → the drawn part: position by the content
    // size, texture coordinates bilinearly between the frame's corners, limited to its trimmed
    // rectangle.
    const float qx0 = q.minX() / image_.size.width, qx1 = q.maxX() / image_.size.width;
    const float qy0 = q.minY() / image_.size.height, qy1 = q.maxY() / image_.size.height;
    // If the drawn part spans 0.2 to 0.8 of the width, u.x = 0.5 gives fx 0.5, while u.x = 0.1 is
    // pulled to 0.2 with fx 0. Position and texture coordinate are clamped together, so trimmed
    // margins collapse onto the edge without stretching the image.
    auto vertex = [&](Vec2 u) {
        const float fx = qx1 > qx0 ? std::fmin(1.f, std::fmax(0.f, (u.x - qx0) / (qx1 - qx0))) : 0;
        const float fy = qy1 > qy0 ? std::fmin(1.f, std::fmax(0.f, (u.y - qy0) / (qy1 - qy0))) : 0;
        const Vec2 cu(std::fmin(qx1, std::fmax(qx0, u.x)), std::fmin(qy1, std::fmax(qy0, u.y)));
        const Vec2* c = image_.uv;  // bl, br, tl, tr
        const Vec2 bottom = c[0] + (c[1] - c[0]) * fx, top = c[2] + (c[3] - c[2]) * fx;
        const Color4B col{getColor().r, getColor().g, getColor().b, uint8_t(unsigned(getOpacity()) * ctx.opacity / 255)};
        return Vertex{ctx.world.apply(Vec2(cu.x * cs.width, cu.y * cs.height)), bottom + (top - bottom) * fy, col};
    };
    std::vector<Vertex>& tris = vertices_;
    tris.clear();
    if (type_ == ProgressTimerType::Bar) {
        const Rect r = progressBarRect(percentage_ / 100.0f, midpoint_, rate_);
        const Vertex a = vertex({r.minX(), r.minY()}), b = vertex({r.maxX(), r.minY()});
        const Vertex c = vertex({r.minX(), r.maxY()}), d = vertex({r.maxX(), r.maxY()});
        tris.insert(tris.end(), {a, b, c, b, d, c});
    } else {
        const auto fan = progressRadialFan(percentage_ / 100.0f, midpoint_, reverse_);
        // Each triangle joins the midpoint to two neighbouring boundary points, so a fan of n
        // points yields n − 2 triangles.
        for (size_t i = 2; i < fan.size(); ++i) {
            tris.push_back(vertex(fan[0]));
            tris.push_back(vertex(fan[i - 1]));
            tris.push_back(vertex(fan[i]));
        }
    }
    if (!tris.empty() && ctx.shows(boundsOf(tris.data(), tris.size())))
        ctx.device->drawTriangles(image_.texture.get(), tris.data(), tris.size(), BlendMode::Alpha);
}

// --- actions -------------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAutoreleased<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    // Catches NaN and infinity as well as negative durations; 0 itself is accepted.
    if (!(std::isfinite(duration) && duration >= 0)) {
        logError("ProgressFromTo: bad duration %f, using 0", double(duration));
        duration = 0;
    }
    from_ = from;
    to_ = to;
    return initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ProgressFromTo::update(float t) {
    // Going from 20 to 80, t = 0.5 sets 50. A target that is not a ProgressTimer is ignored.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

Action* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

Action* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

ProgressTo* ProgressTo::create(float duration, float percent) { return createAutoreleased<ProgressTo>(duration, percent); }

// The 0 is only a placeholder, since startWithTarget replaces it with the timer's current
// percentage.
bool ProgressTo::init(float duration, float percent) { return ProgressFromTo::init(duration, 0, percent); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) {
        // Read at each start rather than at creation, so a reused action continues from wherever
        // the timer stands.
        from_ = p->getPercentage();
        // Filling a timer that is already full would show nothing: a repeated fill (a cool-down
        // run again, or a repeat) sweeps again from empty.
        if (from_ >= 100 && to_ >= 100) from_ = 0;
    }
}

// The start value is not copied because the clone reads its own when it starts.
Action* ProgressTo::clone() const { return create(duration_, to_); }

}  // namespace eng
