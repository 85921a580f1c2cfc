/*
 * Drives node properties from a time fraction t. Starting an action captures the node's current
 * value, and each update derives the new value from that capture and t, so uneven step sizes cause
 * no drift. Moves, curves and jumps share helpers that also absorb shifts made by other actions;
 * RotateBy does the same for its angle, while scale, fade, tint and RotateTo simply overwrite. The
 * absolute position forms reuse the relative ones by turning their target into an offset at start,
 * so startWithTarget must run before update. Clones and reverses are built from configured values,
 * not running state.
 */
#include "engine/actions/Intervals.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace eng {
namespace {

template <class T, class... Args>
T* make(Args&&... args) {
    return createAutoreleased<T>(std::forward<Args>(args)...);
}

// Doesn't clamp t: from 0 to 100 at t = 1.1 it gives 110, which is how overshooting eases get past
// the target. At t = 1 float rounding may miss b slightly, so absolute actions use their stored
// target there instead.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The last step of an interval is exactly t = 1 (eases keep it so). Only then do absolute actions
// snap to their target: an overshooting ease (back, elastic) hands in t > 1 mid-way and must carry
// the value past the target.
bool atEnd(float t) { return t == 1.0f; }

// Clamps before narrowing, because a bare cast would wrap: a fade from 0 to 255 at t = 1.2 gives
// 306, which must become 255 and not 50.
uint8_t toByte(float v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); }

Vec2 bezierAt(const BezierConfig& c, float t) {
    // The start point is the origin, so its term vanishes; at t = 1 only the end term is left.
    float u = 1 - t;
    // Cubic Bernstein weights. At t = 0.5 they are 0.375, 0.375 and 0.125; the missing 0.125
    // belongs to the start point at the origin.
    float a = 3 * u * u * t, b = 3 * u * t * t, d = t * t * t;
    return {a * c.controlPoint1.x + b * c.controlPoint2.x + d * c.endPosition.x,
            a * c.controlPoint1.y + b * c.controlPoint2.y + d * c.endPosition.y};
}

Vec2 jumpAt(const Vec2& delta, float height, unsigned jumps, float t) {
    // Position within the current hop, 0 to 1. With 2 jumps, t = 0.25 is the middle of the first
    // hop. At t = 1 it is 0 again, so the hop adds no height and the node ends on delta. With 0
    // jumps it stays 0 and the path is a straight line.
    float frac = std::fmod(t * float(jumps), 1.0f);
    // 4·f·(1 − f) is a parabola that is 0 at both ends of a hop and 1 in its middle, so height is
    // the true peak, added on top of the steady climb along delta.y.
    float y = height * 4 * frac * (1 - frac) + delta.y * t;
    return {delta.x * t, y};
}

// Folds in what other actions moved the node by since our last step, then places it.
void placeRelative(Node* target, Vec2& start, Vec2& previous, const Vec2& offset) {
    // If our last step left the node at x = 10 and it is now at 15, something else added 5, so the
    // start shifts by 5 and keeps that change. With no outside movement the difference is zero.
    start += target->getPosition() - previous;
    Vec2 p = start + offset;
    target->setPosition(p);
    previous = p;
}

// The absolute forms land exactly on their target unless something else moved the node too.
void placeAbsoluteEnd(Node* target, Vec2& start, Vec2& previous, const Vec2& origin, const Vec2& relEnd,
                      const Vec2& absEnd) {
    start += target->getPosition() - previous;
    // An unchanged start means nothing else moved the node, so the stored target is used directly
    // and the rounding in start + (end − start) is avoided. If another action added 5 to a move
    // from 0 to 100, the node ends at 105.
    Vec2 p = start == origin ? absEnd : start + relEnd;
    target->setPosition(p);
    previous = p;
}

}  // namespace

// --- MoveBy / MoveTo -----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(detail::checkedDuration(duration, "MoveBy"));
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Both begin equal, so the first update finds no outside movement unless the node really was
    // moved in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::moveTo(const Vec2& offset) { placeRelative(target_, start_, previous_, offset); }

void MoveBy::update(float t) {
    if (target_) moveTo(delta_ * t);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return make<MoveTo>(duration, position); }

// Only the destination is known here. delta_ depends on where the node stands and is filled in by
// startWithTarget.
bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(detail::checkedDuration(duration, "MoveTo"));
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    if (!target) return;
    // start_ may shift during the run as outside movement is folded in; origin_ keeps the original
    // value so the last step can tell whether that happened.
    origin_ = start_;
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (!atEnd(t)) moveTo(delta_ * t);
    else placeAbsoluteEnd(target_, start_, previous_, origin_, delta_, end_);
}

// Passes the destination, not delta_, so the clone works out its own delta from wherever its node
// starts.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return make<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
    initWithDuration(detail::checkedDuration(duration, "ScaleTo"));
    endX_ = sx;
    endY_ = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Writes the scale outright without folding in outside changes, so of two scale actions
    // running on one node the one updated last wins.
    target_->setScaleX(atEnd(t) ? endX_ : lerp(startX_, endX_, t));
    target_->setScaleY(atEnd(t) ? endY_ : lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float f) { return make<ScaleBy>(duration, f, f); }
ScaleBy* ScaleBy::create(float duration, float fx, float fy) { return make<ScaleBy>(duration, fx, fy); }

bool ScaleBy::init(float duration, float fx, float fy) {
    initWithDuration(detail::checkedDuration(duration, "ScaleBy"));
    factorX_ = fx;
    factorY_ = fy;
    return true;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // A factor of 1.5 on a node at scale 2 gives an end of 3, and the inherited update runs from 2
    // to 3. Starting again at 3 would aim for 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    // The reverse divides by both factors, so a zero on either axis rules it out. Callers must be
    // ready for null.
    if (factorX_ == 0 || factorY_ == 0) {
        logError("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

// --- RotateBy / RotateTo -------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float degrees) { return make<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    initWithDuration(detail::checkedDuration(duration, "RotateBy"));
    angle_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // Same folding as for positions: if our last step set 30 degrees and the node now shows 40,
    // the extra 10 moves into the start angle.
    start_ += target_->getRotation() - previous_;
    // The angle isn't wrapped, so 720 degrees makes two full turns.
    float r = start_ + angle_ * t;
    target_->setRotation(r);
    previous_ = r;
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

RotateTo* RotateTo::create(float duration, float degrees) { return make<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(detail::checkedDuration(duration, "RotateTo"));
    end_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    start_ = target->getRotation();
    // Signed difference folded into [-180, 180]: the shortest way round.
    float d = std::fmod(end_ - start_, 360.0f);
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. From 350 to
    // 10 the difference is -340, which becomes 20. Exactly 180 either way is kept, so a half turn
    // follows the sign of the difference.
    if (d > 180) d -= 360;
    else if (d < -180) d += 360;
    diff_ = d;
}

void RotateTo::update(float t) {
    // Going from 350 to 10 the angle climbs towards 370, then the last step writes 10, the same
    // direction expressed as the requested value.
    if (target_) target_->setRotation(atEnd(t) ? end_ : start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

// --- Fades ---------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(detail::checkedDuration(duration, "FadeTo"));
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(atEnd(t) ? to_ : toByte(lerp(from_, to_, t)));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

// No init of its own: FadeTo's is reused with the end opacity fixed, which is why clone needs only
// the duration.
FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration, uint8_t(255)); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// Fades to 0, not back to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration, uint8_t(0)); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- Tints ---------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return make<TintTo>(duration, Color3B{r, g, b});
}
TintTo* TintTo::create(float duration, const Color3B& color) { return make<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    initWithDuration(detail::checkedDuration(duration, "TintTo"));
    to_ = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (atEnd(t)) {
        target_->setColor(to_);
        return;
    }
    // Each channel is interpolated and clamped separately, so an overshooting ease can saturate
    // one while others still change.
    target_->setColor({toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)),
                       toByte(lerp(from_.b, to_.b, t))});
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return make<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    initWithDuration(detail::checkedDuration(duration, "TintBy"));
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Always computed from the colour at start, so clamping doesn't build up between steps. Red
    // 200 with dr = 100 reaches 255 at t = 0.55 and stays there.
    target_->setColor({toByte(from_.r + dr_ * t), toByte(from_.g + dg_ * t), toByte(from_.b + db_ * t)});
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts. After a clamped run the reverse doesn't
    // restore the colour: 200 + 100 stops at 255, and taking 100 off gives 155.
    return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_));
}

// --- Blink ---------------------------------------------------------------------------------

Blink* Blink::create(float duration, unsigned times) { return make<Blink>(duration, times); }

bool Blink::init(float duration, unsigned times) {
    initWithDuration(detail::checkedDuration(duration, "Blink"));
    times_ = times;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    // Tests t >= 1 and not only the exact end, so an ease that overshoots doesn't start another
    // hidden slice. Zero times must be caught here too, since its phase would stay at 0 and hide
    // the node throughout.
    if (t >= 1 || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks, t = 0.1 gives phase 0.2 (hidden) and t = 0.3 gives 0.6 (shown).
    float phase = std::fmod(t * float(times_), 1.0f);
    target_->setVisible(phase >= 0.5f);
}

void Blink::stop() {
    // An action stopped in a hidden half would otherwise leave the node invisible. This comes
    // before the base class's stop, while target_ is still at hand.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

// --- DelayTime -----------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

bool DelayTime::init(float duration) {
    initWithDuration(detail::checkedDuration(duration, "DelayTime"));
    return true;
}

DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

// --- Bézier --------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& c) { return make<BezierBy>(duration, c); }

bool BezierBy::init(float duration, const BezierConfig& c) {
    initWithDuration(detail::checkedDuration(duration, "BezierBy"));
    config_ = c;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (target_) placeRelative(target_, start_, previous_, bezierAt(config_, t));
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    const BezierConfig& c = config_;
    // The old end becomes the new origin, so the points are shifted by it and the control points
    // swap places. Points (0, 50), (100, 50) and end (100, 0) become (0, 50), (-100, 50) and end
    // (-100, 0).
    return create(duration_, {c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition, -c.endPosition});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& c) { return make<BezierTo>(duration, c); }

bool BezierTo::init(float duration, const BezierConfig& c) {
    initWithDuration(detail::checkedDuration(duration, "BezierTo"));
    absolute_ = c;
    return true;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (!target) return;
    origin_ = start_;
    // The curve code works with offsets from the start, so the absolute points are converted on
    // each start; absolute_ stays untouched for clones and later starts.
    config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_, absolute_.endPosition - start_};
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (!atEnd(t)) BezierBy::update(t);
    else placeAbsoluteEnd(target_, start_, previous_, origin_, config_.endPosition, absolute_.endPosition);
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

// --- Jumps ---------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, unsigned jumps) {
    initWithDuration(detail::checkedDuration(duration, "JumpBy"));
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (target_) placeRelative(target_, start_, previous_, jumpAt(delta_, height_, jumps_, t));
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// The height keeps its sign, so the hops still rise the same way while the node travels back.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, unsigned jumps) {
    // The zero delta is a placeholder until startWithTarget computes the real one from the node's
    // position.
    JumpBy::init(duration, Vec2(), height, jumps);
    end_ = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (!target) return;
    origin_ = start_;
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    // Hops run as in JumpBy until the last step, which skips the hop formula and settles on the
    // stored destination plus any outside movement.
    if (!atEnd(t)) JumpBy::update(t);
    else placeAbsoluteEnd(target_, start_, previous_, origin_, delta_, end_);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

}  // namespace eng
