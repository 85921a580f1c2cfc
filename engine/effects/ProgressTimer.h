#pragma once
// A progress timer shows part of an image: a bar (a rectangle that grows from the midpoint along
// the axes whose change rate is 1) or a radial sweep (clockwise from 12 o'clock around the
// midpoint). The percentage runs from 0 (nothing shown) to 100 (the whole image).
#include <string>
#include <vector>

#include "engine/content/Sprite.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node {
public:
    // `image` is a sprite-frame name or an image file. Starts as a radial timer at 0 %, with
    // midpoint (0.5, 0.5), bar change rate (1, 1), anchor (0.5, 0.5) and the image's size.
    static ProgressTimer* create(const std::string& image);
    bool init(const std::string& image);
    // Shows what the sprite shows (its texture and frame, flips included); the sprite is kept.
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void setType(ProgressTimerType t) { type_ = t; }
    ProgressTimerType getType() const { return type_; }
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { rate_ = r; }
    const Vec2& getBarChangeRate() const { return rate_; }
    // Radial only: sweep counter-clockwise instead.
    void setReverseProgress(bool on) { reverse_ = on; }
    bool isReverseProgress() const { return reverse_; }
    const std::string& getImageName() const { return imageName_; }

    // The visible part in the timer's own space (content coordinates): a bar's rectangle.
    Rect visibleBarRect() const;

    void draw(const DrawContext& ctx) override;

public:
    ProgressTimer() = default;

private:
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
    std::string imageName_;
    ImageQuad image_;
    RefPtr<Sprite> sprite_;
    std::vector<Vertex> vertices_;  // refilled every draw, capacity kept
};

// Runs a progress timer's percentage from its current value (ProgressTo) or from a given one
// (ProgressFromTo) to a target over a duration. On any other node it does nothing. A progress
// to 100 % on a timer that is already full starts again from 0.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool init(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;
    Action* reverse() const override;

protected:
    float from_ = 0, to_ = 0;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    Action* clone() const override;
    Action* reverse() const override { return nullptr; }
};

}  // namespace eng
