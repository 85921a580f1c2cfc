/*
 * Builds frame animations, keeps them by name and plays them on sprites. An Animation holds frames
 * with a length in delay units, and the time per unit turns those into seconds. Animate::init()
 * works out when each frame starts within a loop, startWithTarget() binds the sprite, and update()
 * maps the action's progress from 0 to 1 to a loop and a frame. Bad input is logged and then
 * skipped or replaced by a default.
 */
#include "engine/content/Animation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextureCache.h"

namespace eng {

namespace {
// As in the interval actions: summed frame times land a hair short of round values.
constexpr float kSlack = 1e-5f;
}  // namespace

// --- Animation -----------------------------------------------------------------------------

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        logError("Animation: null sprite frame skipped");
        return;
    }
    // A negative length would make the start times in Animate run backwards, and the search in
    // update() relies on them never decreasing.
    if (!std::isfinite(delayUnits) || delayUnits < 0) {
        logError("Animation: bad delay units %f, using 1", double(delayUnits));
        delayUnits = 1;
    }
    frames_.push_back({frame, delayUnits});
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) {
        logError("Animation: image \"%s\" not found, frame skipped", file.c_str());
        return;
    }
    addSpriteFrame(SpriteFrame::create(t, Rect(Vec2(), t->getContentSize())));
}

void Animation::setDelayPerUnit(float s) {
    if (!std::isfinite(s) || s < 0) {
        logError("Animation: bad delay per unit %f, using 0", double(s));
        s = 0;
    }
    delayPerUnit_ = s;
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (const auto& f : frames_) units += f.delayUnits;
    return units;
}

// The frame list is copied but the SpriteFrame objects are shared, so adding frames to or retiming
// the copy leaves this animation as it was.
Animation* Animation::clone() const {
    Animation* a = create();
    a->frames_ = frames_;
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

// --- AnimationCache ------------------------------------------------------------------------

AnimationCache& AnimationCache::instance() {
    static AnimationCache cache;
    return cache;
}

namespace {
const ResetHook kResetAnimations(ResetScope::Engine, reset_order::kCaches,
                                 [] { AnimationCache::instance().removeAllAnimations(); });
}  // namespace

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        logError("AnimationCache: null animation for \"%s\"", name.c_str());
        return;
    }
    // An entry already under this name is replaced. The map holds a reference, so the animation
    // outlives the autorelease pool.
    animations_[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        logError("AnimationCache: no animation named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

// --- Animate -------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logError("Animate: no animation");
        return nullptr;
    }
    return createAutoreleased<Animate>(animation);
}

// Start times are summed once here. With 0.1 s per unit and frames of 1, 2 and 1 units, starts_ is
// 0, 0.1, 0.3, one loop lasts 0.4 s and two loops give a duration of 0.8 s. update() reads the
// animation's own frame list beside starts_, so frames and timing must stay unchanged while the
// action is in use.
bool Animate::init(Animation* animation) {
    animation_ = animation;
    const float loopDuration = animation->getDuration();
    float at = 0;
    starts_.clear();
    for (const auto& f : animation->getFrames()) {
        starts_.push_back(at);
        at += f.delayUnits * animation->getDelayPerUnit();
    }
    return initWithDuration(loopDuration * float(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_) logError("Animate: the target is not a sprite");
    original_ = (sprite_ && animation_->getRestoreOriginalFrame()) ? sprite_->displayFrame() : nullptr;
    // No frame has index −1, so the first update() after a start always sets a frame.
    shown_ = -1;
    shownLoop_ = -1;
}

void Animate::stop() {
    // Must come before sprite_ is cleared, as the old frame is put back through it. original_ is
    // null unless the animation asked for restoring.
    if (sprite_ && original_) sprite_->setDisplayFrame(original_.get());
    original_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const unsigned loops = animation_->getLoops();
    const float loopDuration = animation_->getDuration();
    // The last frame of the last loop is the answer when t reaches 1 or a loop has no length; the
    // division below is then skipped.
    int index = int(frames.size()) - 1;
    int loop = int(loops) - 1;
    if (t < 1 && loopDuration > 0) {
        // With the 0.8 s example from init(), t = 0.625 gives 0.5 s plus the slack: loop 1, about
        // 0.1 s into it, so index 1. Without the slack, rounding could leave the time just under
        // 0.1 and hold frame 0 for one more update.
        const float time = t * duration_ + kSlack;
        loop = int(std::floor(time / loopDuration));
        // Just before the end the slack can carry the time past the last loop; the last frame then
        // stays.
        if (loop < int(loops)) {
            const float inLoop = time - float(loop) * loopDuration;
            index = 0;
            while (index + 1 < int(frames.size()) && starts_[size_t(index) + 1] <= inLoop) ++index;
        } else {
            loop = int(loops) - 1;
        }
    }
    // Comparing the loop as well means a one-frame animation is set again at each new loop.
    if (index == shown_ && loop == shownLoop_) return;
    shown_ = index;
    shownLoop_ = loop;
    sprite_->setDisplayFrame(frames[size_t(index)].frame.get());
}

Action* Animate::clone() const { return create(animation_->clone()); }

// Each frame keeps its own length while the order turns round, and create() computes new start
// times for the reversed list.
Action* Animate::reverse() const {
    const auto& frames = animation_->getFrames();
    Animation* r = Animation::create();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) r->addSpriteFrame(it->frame.get(), it->delayUnits);
    r->setDelayPerUnit(animation_->getDelayPerUnit());
    r->setLoops(animation_->getLoops());
    r->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(r);
}

}  // namespace eng
