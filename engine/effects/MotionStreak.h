#pragma once
// A ribbon that trails behind its node: every frame the node's position (in its parent's space)
// is recorded when it lies at least the minimum segment from the last recorded point; points
// older than the fade time are dropped, and the ribbon fades from opaque at the head to clear at
// points about to expire. Move the streak node itself; the ribbon stays where it was drawn.
//
// Fast mode draws only the recorded points. With it off (the default) the ribbon's head also
// reaches the node's current position between recorded points, so it never lags behind.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Texture2D.h"

namespace eng {

class MotionStreak : public Node {
public:
    // `texturePath` is an image asset (empty or missing: an untextured ribbon).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& texturePath);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    void setFastMode(bool on) { fastMode_ = on; }
    bool isFastMode() const { return fastMode_; }
    void tintWithColor(const Color3B& c) { setColor(c); }
    // Forgets every recorded point.
    void reset() { points_.clear(); }

    float getFadeTime() const { return fade_; }
    float getMinSeg() const { return minSeg_; }
    float getStroke() const { return stroke_; }
    void setStroke(float s) { stroke_ = s > 0 ? s : 0; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }

    size_t getPointCount() const { return points_.size(); }
    // Ribbon pieces between recorded points.
    size_t getSegmentCount() const { return points_.size() > 1 ? points_.size() - 1 : 0; }

    void update(float dt) override;
    void draw(const DrawContext& ctx) override;

    struct Point {
        Vec2 pos;   // parent space
        float age;  // seconds since recorded
    };
    const std::vector<Point>& getPoints() const { return points_; }

public:
    MotionStreak() = default;

private:
    float fade_ = 1, minSeg_ = 0, stroke_ = 1;
    bool fastMode_ = false;
    RefPtr<Texture2D> texture_;
    std::vector<Point> points_;  // oldest first
    // Refilled every draw, capacity kept: the points drawn, their ribbon edges, the triangles.
    std::vector<Point> drawn_;
    std::vector<Vertex> strip_;
    std::vector<Vertex> triangles_;
};

}  // namespace eng
