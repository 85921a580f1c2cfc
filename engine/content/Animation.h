#pragma once
// Frame animations: a list of sprite frames, each lasting a number of delay units, played by the
// Animate action on a sprite. Named animations live in the AnimationCache.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/content/SpriteFrame.h"
#include "engine/core/Action.h"

namespace eng {

struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // The whole image of a file; logged and skipped when it cannot be loaded.
    void addSpriteFrameWithFileName(const std::string& file);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    // Seconds per delay unit; negative or non-finite values are logged and read as 0.
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // When on, the sprite shows its frame from before the animation once Animate ends.
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
    Animation* clone() const;

public:
    Animation() = default;
private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache& instance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null, logged, when unknown.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name) { animations_.erase(name); }
    void removeAllAnimations() { animations_.clear(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

// Shows the animation's frames on its target sprite, each from its start time on, for the
// animation's loops. A target that is not a sprite is logged and left alone.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;
    Action* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }

public:
    Animate() = default;
private:
    RefPtr<Animation> animation_;
    std::vector<float> starts_;  // start of each frame within a loop, seconds
    RefPtr<SpriteFrame> original_;
    class Sprite* sprite_ = nullptr;
    int shown_ = -1;             // index last shown
    int shownLoop_ = -1;
};

}  // namespace eng
