#pragma once
// The swipe layer: a full-screen colour layer that takes multi-touch, keeps a short polyline of
// recent positions per finger (at most five fingers), draws each as a blade trail tapering from
// an 18-point tip at the fingertip to a point at its tail, lets a particle system follow each
// finger, and erases the trails over time. The level controller derives from it, enables touch
// and hands the current point of every live trail to the cut test each frame.
//
// Trail points are scene points; the layer sits at the scene's origin unscaled, so they are also
// its own coordinates.
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace eng {
class ParticleSystem;
}

inline constexpr int kLinePointMax = 16;   // points a trail keeps
inline constexpr int kLineCountMax = 5;    // trails (fingers) at a time
inline constexpr float kLineSpacing = 5;   // least distance between recorded points
inline constexpr float kLineTipLength = 18;

// One finger's trail.
struct LineStruct {
    // Live: takes part in cutting. Set when the finger goes down and whenever the trail is
    // drawn; cleared when the finger lifts and when the trail has shrunk below 3 points.
    bool bTouched = false;
    int pointCount = 0;                  // 0 … kLinePointMax
    eng::Vec2 points[kLinePointMax];     // oldest first
    eng::Vec2 currentPoint;              // the finger's latest position, whatever the spacing
};

// The look of a knife's trail: colour A fills the inner ribbon, colour B the outer band; widths
// are half-widths in points, at the head and the least they taper to.
struct BladeStyle {
    eng::Color4B colourA, colourB;
    float innerWidth = 0, innerMin = 0;
    float outerWidth = 0, outerMin = 0;
    int particleFile = 0;  // n of "particles/particle%d.plist"; 0: no particles
};

// A trail as the state dump shows it.
struct TrailState {
    int touch = 0;
    bool live = false;
    int points = 0;
};

class DrawLines : public eng::LayerColor {
public:
    using Lines = std::map<int, std::unique_ptr<LineStruct>>;

    static DrawLines* create();
    // Frees all trails and sets up the particles of the profile's knife. Touch stays off until
    // the owner enables it (all at once, the layer's default mode).
    virtual bool init();

    // Knife 0 … 6 have their own looks; any other number is the white blade.
    static BladeStyle bladeStyle(int knife);
    const BladeStyle& getBladeStyle() const { return style_; }

    // k ≠ 0: five stopped particle systems of the knife's file, children of the layer, one per
    // finger slot; k = 0: none. Replaces any made before.
    void setParticle(int k);
    void stopParticle();
    size_t getParticleCount() const { return particles_.size(); }
    eng::ParticleSystem* getParticle(size_t slot) const;

    // By touch id; the level controller reads each trail's live flag and current point.
    const Lines& getLines() const { return lines_; }
    // True if any trail is live.
    bool getbTouched() const;
    void deleteLineById(int id);
    void deleteLines();
    // Drops the trail's oldest point while it has 3 or more; below that it is no longer live.
    void erasureNail(int id);
    // The previous position of the last moved finger, or where the last one was lifted.
    eng::Vec2 getPreviousPoint() const { return previousPoint_; }
    // In map order.
    std::vector<TrailState> getTrailStates() const;

    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesMoved(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void onTouchesCancelled(const eng::TouchList& touches) override;

    // Draws the trails; the first draw of a director frame also paces the erasure. Later draws
    // in the same frame (screenshots, render textures) only draw, so they change nothing.
    void draw(const eng::DrawContext& ctx) override;

public:
    DrawLines() = default;
    ~DrawLines() override;

private:
    // Draws every trail of 3 or more points; marks them live when `mark`.
    void drawLines(const eng::DrawContext& ctx, bool mark);
    void drawLine(const eng::DrawContext& ctx, const LineStruct& line);

    Lines lines_;
    eng::Vec2 previousPoint_;
    int eraseCounter_ = 0;
    std::vector<eng::RefPtr<eng::ParticleSystem>> particles_;
    BladeStyle style_;
    unsigned long pacedFrame_ = 0;
    bool paced_ = false;
    // Per-trail triangle lists, capacity kept from frame to frame.
    std::vector<eng::Vertex> inner_, outer_;
    std::vector<eng::Vec2> edgeA_, edgeB_;
};
