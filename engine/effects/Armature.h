#pragma once
// Skeletal armatures: the data manager that registers armature projects, the armature node that
// draws its bones' images, and the animation that plays its movements and reports their events.
//
// Timing: a movement of D frames at the skeleton's frame rate F normally takes D / F seconds per
// pass. Played with a tween duration of N frames it takes N / F seconds per pass instead (the
// same keyframes, stretched or squeezed), so 60 is faster than 100. A blend duration of B frames
// eases every bone from the pose it had into the new movement over B / F seconds.
//
// Events: `Start` when a movement begins, `LoopComplete` at the end of every pass of a looping
// movement, `Complete` when a movement that does not loop reaches its end. They are delivered
// from the armature's update, in order, to the one registered call-back; the call-back may play,
// stop or remove the armature.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/effects/ArmatureData.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();
    static ArmatureDataManager* sharedArmatureDataManager() { return &instance(); }

    // Registers a project: the frame sheet `plist` (image `image`) goes to the sprite-frame cache
    // and the armatures of the skeleton `xml` become available by name. A skeleton file already
    // registered is not read again. Unreadable files are logged.
    void addArmatureFileInfo(const std::string& image, const std::string& plist, const std::string& xml);
    // The same for the three files "<stem>.png", "<stem>.plist" and "<stem>.xml".
    void addArmatureProject(const std::string& stem);
    // Registers the armatures of a skeleton document held in memory (no frame sheet).
    void addSkeletonXml(const std::string& xml, const std::string& what);

    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    bool isRegistered(const std::string& xmlFile) const { return files_.count(xmlFile) != 0; }
    // Forgets every project (existing armatures keep their data).
    void removeAll();

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, bool> files_;
};

class ArmatureAnimation {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;

    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}

    // Plays a movement. durationTo: blend frames (−1: the movement's own `blend`, default 0);
    // durationTween: frames per pass (−1 or 0: the movement's own duration); loop: −1 the
    // movement's own setting, 0 once, above 0 looping. Unknown names are logged and ignored.
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1) {
        playByIndex(index, durationTo, durationTween, loop);
    }

    void pause();
    void resume();
    // Ends playback; the bones keep their current pose.
    void stop();
    // Shows movement frame `frame` (clamped to the movement) and pauses, or plays on from it.
    void gotoAndPause(int frame);
    void gotoAndPlay(int frame);

    void setSpeedScale(float s);
    float getSpeedScale() const { return speedScale_; }

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isComplete() const { return state_ == State::Complete; }
    const std::string& getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return movement_; }
    // Whole movement frames played in the current pass.
    int getCurrentFrameIndex() const;
    double getCurrentFrame() const { return head_; }
    int getMovementCount() const;
    // Seconds one pass of the current movement takes (0 when nothing plays).
    float getPassSeconds() const;

    void setMovementEventCallFunc(MovementEventCallback cb) { callback_ = std::move(cb); }
    template <class T>
    void setMovementEventCallFunc(T* target, void (T::*fn)(Armature*, MovementEventType, const std::string&)) {
        callback_ = [target, fn](Armature* a, MovementEventType t, const std::string& m) { (target->*fn)(a, t, m); };
    }

    // Advances by dt seconds, updates the bone poses and delivers pending events.
    void update(float dt);

private:
    enum class State { Idle, Playing, Paused, Stopped, Complete };
    void startMovement(int index, int durationTo, int durationTween, int loop);
    void refreshPoses();

    Armature* owner_;
    State state_ = State::Idle;
    int movement_ = -1;
    double head_ = 0;       // movement frames into the current pass
    double rate_ = 0;       // movement frames per second
    bool loop_ = false;
    float speedScale_ = 1;
    double blendFrames_ = 0, blendElapsed_ = 0;
    std::vector<BonePose> blendFrom_;
    std::vector<std::pair<MovementEventType, std::string>> pending_;
    MovementEventCallback callback_;
};

class Armature : public Node {
public:
    // An armature of a registered project. An unknown name is logged and gives an armature
    // without bones, so callers can use it safely.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const ArmatureData* getArmatureData() const { return data_.get(); }
    size_t getBoneCount() const { return poses_.size(); }
    // The bone's current pose in its parent bone's space (rest combined with the movement).
    const BonePose* getBonePose(const std::string& bone) const;
    // Bone space → armature space.
    Affine getBoneTransform(size_t bone) const;

    void update(float dt) override;
    void draw(const DrawContext& ctx) override;

public:
    Armature() : animation_(std::make_unique<ArmatureAnimation>(this)) {}

private:
    friend class ArmatureAnimation;
    std::shared_ptr<const ArmatureData> data_;
    std::vector<BonePose> poses_;
    std::vector<Affine> world_;  // per bone, armature space
    std::vector<std::vector<ImageQuad>> images_;  // per bone and display; not ok: nothing drawn
    std::unique_ptr<ArmatureAnimation> animation_;
    void computeTransforms();
};

}  // namespace eng
