#pragma once
// The data of a skeletal armature project (the skeleton .xml of docs/formats.md): bones with
// their rest transforms and display images, and named movements of per-bone keyframes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

struct ArmatureDisplayData {
    std::string frame;  // sprite-frame name in the project's sheet
    Vec2 anchor{0.5f, 0.5f};
};

// A bone's transform: its rest values, or a keyframe's offsets, or the combination of both.
struct BonePose {
    Vec2 position;
    float rotation = 0;  // degrees, clockwise positive
    float scaleX = 1, scaleY = 1;
    float alpha = 255;
    int display = 0;     // index into the bone's displays; −1 hides the bone

    // Rest ⊕ keyframe: positions and rotation add, scales multiply; alpha and display come from
    // the keyframe.
    BonePose combinedWith(const BonePose& key) const;
    // Linear blend from this pose to `to` (display switches at the end).
    BonePose lerp(const BonePose& to, float t) const;
};

struct ArmatureBoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, −1 for a root
    BonePose rest;
    std::vector<ArmatureDisplayData> displays;
};

struct ArmatureKeyframe {
    int start = 0;  // frame within the movement
    BonePose pose;  // offsets against the bone's rest pose
};

struct ArmatureMovementData {
    std::string name;
    int duration = 1;  // frames, at the skeleton's frame rate
    bool loop = false;
    int blend = 0;     // default blend duration in frames, for play(…, −1, …)
    // Per bone index: its keyframes, sorted by start (empty: the bone rests).
    std::vector<std::vector<ArmatureKeyframe>> boneFrames;

    // The keyframe offsets of one bone at a (fractional) frame: linear between keyframes,
    // holding the first before it and the last after it.
    BonePose keyAt(size_t bone, double frame) const;
};

struct ArmatureData {
    std::string name;
    float frameRate = 60;
    std::vector<ArmatureBoneData> bones;  // drawing order
    std::vector<ArmatureMovementData> movements;

    int boneIndex(const std::string& name) const;
    int movementIndex(const std::string& name) const;
};

// Reads a skeleton document. Bad records (unknown bone, bad numbers, movements without a
// positive duration) are logged and skipped; a document that is not a skeleton yields nothing.
std::vector<ArmatureData> parseSkeletonXml(std::string_view xml, const std::string& what);

}  // namespace eng
