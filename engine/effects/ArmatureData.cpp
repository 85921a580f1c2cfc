/*
 * Turns skeleton XML into bones and movements, and computes the pose of a bone at a given frame.
 * Parsing runs in two passes, first the armatures with their bones, then the animations, since
 * keyframes are stored by bone index. A faulty record is logged and left out while the rest of the
 * document still loads. The checks made here, such as parents before children, a duration of at
 * least 1 and sorted keyframes, are what playback and keyAt() rely on.
 */
#include "engine/effects/ArmatureData.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/XmlGate.h"

namespace eng {

// Not symmetric: the rest pose's own alpha and display are dropped. Rest rotation 10 with key
// rotation 20 gives 30, and scale 2 with 0.5 gives 1.
BonePose BonePose::combinedWith(const BonePose& key) const {
    BonePose p;
    p.position = position + key.position;
    p.rotation = rotation + key.rotation;
    p.scaleX = scaleX * key.scaleX;
    p.scaleY = scaleY * key.scaleY;
    p.alpha = key.alpha;
    p.display = key.display;
    return p;
}

BonePose BonePose::lerp(const BonePose& to, float t) const {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    BonePose p;
    p.position = Vec2(mix(position.x, to.position.x), mix(position.y, to.position.y));
    // Angles are mixed as plain numbers: 0 to 720 makes two full turns, and 350 to 10 goes back
    // through 180.
    p.rotation = mix(rotation, to.rotation);
    p.scaleX = mix(scaleX, to.scaleX);
    p.scaleY = mix(scaleY, to.scaleY);
    p.alpha = mix(alpha, to.alpha);
    p.display = t >= 1 ? to.display : display;
    return p;
}

BonePose ArmatureMovementData::keyAt(size_t bone, double frame) const {
    // Zero offsets and unit scales leave the rest transform as it is, with alpha 255 and display
    // 0.
    if (bone >= boneFrames.size() || boneFrames[bone].empty()) return BonePose{};
    const auto& keys = boneFrames[bone];
    if (frame <= keys.front().start) return keys.front().pose;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& a = keys[i];
        const auto& b = keys[i + 1];
        // Earlier pairs have been passed, so a.start <= frame < b.start and the divisor is above
        // zero even where keys share a start. Keys at 0 and 10 give t = 0.4 at frame 4; with x
        // going from 0 to 20 that is 8.
        if (frame < b.start) {
            float t = float((frame - a.start) / double(b.start - a.start));
            BonePose p = a.pose.lerp(b.pose, t);
            p.display = a.pose.display;  // displays switch on keyframes, not in between
            return p;
        }
    }
    return keys.back().pose;
}

int ArmatureData::boneIndex(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return int(i);
    return -1;
}

int ArmatureData::movementIndex(const std::string& n) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == n) return int(i);
    return -1;
}

namespace {

constexpr size_t kMaxBones = 1024;
constexpr size_t kMaxDisplays = 256;
constexpr size_t kMaxKeyframes = 100000;  // per movement bone
// Small enough for integer(), which goes through float: whole numbers up to 16777216 are exact
// there, and this is 1048576.
constexpr int kMaxDuration = 1 << 20;

// Reads an optional number attribute; false (and `why` set) when present but not a number.
bool num(const TiXmlElement* e, const char* name, float& out, std::string& why) {
    const char* v = e->Attribute(name);
    if (!v) return true;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(v, &end);
    // Refuses an empty value, trailing text as in "12px", overflow as in "1e400", and "nan" or
    // "inf", which strtod() itself accepts. out is written only on success, so the caller's
    // default survives.
    if (errno != 0 || end == v || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e9) {
        why = std::string("attribute ") + name + "=\"" + v + "\" is not a number";
        return false;
    }
    out = float(d);
    return true;
}

bool integer(const TiXmlElement* e, const char* name, int& out, int lo, int hi, std::string& why) {
    // Starts from the caller's value, so an absent attribute leaves the default, which must pass
    // the same range check. "2.0" is accepted, "2.5" is not.
    float f = float(out);
    if (!num(e, name, f, why)) return false;
    if (f != std::floor(f) || f < float(lo) || f > float(hi)) {
        why = std::string("attribute ") + name + " is not a whole number in range";
        return false;
    }
    out = int(f);
    return true;
}

// Absent attributes keep what p holds. Reading stops at the first bad one, with the earlier ones
// already stored, so callers discard the whole record on failure.
bool readPose(const TiXmlElement* e, BonePose& p, std::string& why) {
    return num(e, "x", p.position.x, why) && num(e, "y", p.position.y, why) && num(e, "rotation", p.rotation, why) &&
           num(e, "scaleX", p.scaleX, why) && num(e, "scaleY", p.scaleY, why);
}

void readArmature(const TiXmlElement* el, ArmatureData& arm, const std::string& what) {
    for (auto* b = el->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
        ArmatureBoneData bone;
        const char* name = b->Attribute("name");
        std::string why;
        if (!name || !*name) why = "bone without a name";
        else if (arm.boneIndex(name) >= 0) why = std::string("duplicate bone \"") + name + "\"";
        else if (arm.bones.size() >= kMaxBones) why = "too many bones";
        else readPose(b, bone.rest, why);
        if (!why.empty()) {
            logError("Armature \"%s\" in %s: %s; bone skipped", arm.name.c_str(), what.c_str(), why.c_str());
            continue;
        }
        bone.name = name;
        if (const char* parent = b->Attribute("parent"); parent && *parent) {
            // Looked up before this bone is added, so a bone cannot be its own parent and a
            // parent's index is lower than the child's. A child of a skipped bone becomes a root.
            bone.parent = arm.boneIndex(parent);
            if (bone.parent < 0)
                logError("Armature \"%s\" in %s: bone \"%s\" names unknown or later parent \"%s\"; made a root",
                         arm.name.c_str(), what.c_str(), name, parent);
        }
        for (auto* d = b->FirstChildElement("display"); d && bone.displays.size() < kMaxDisplays;
             d = d->NextSiblingElement("display")) {
            ArmatureDisplayData disp;
            const char* frame = d->Attribute("frame");
            std::string dwhy;
            if (!frame || !num(d, "anchorX", disp.anchor.x, dwhy) || !num(d, "anchorY", disp.anchor.y, dwhy)) {
                logError("Armature \"%s\" in %s: bad display of bone \"%s\" (%s); it shows nothing",
                         arm.name.c_str(), what.c_str(), name, dwhy.empty() ? "no frame" : dwhy.c_str());
                // Still added, as an empty entry: dropping the second of three displays would turn
                // index 2 into 1 for the keyframes.
                disp = ArmatureDisplayData{};
            } else {
                disp.frame = frame;
            }
            bone.displays.push_back(disp);
        }
        arm.bones.push_back(std::move(bone));
    }
}

void readAnimation(const TiXmlElement* el, ArmatureData& arm, const std::string& what) {
    for (auto* m = el->FirstChildElement("movement"); m; m = m->NextSiblingElement("movement")) {
        ArmatureMovementData mov;
        const char* name = m->Attribute("name");
        int loop = 0;
        std::string why;
        // The struct's default of 1 would let a missing duration pass; 0 is caught by the check
        // below.
        mov.duration = 0;
        if (!name || !*name) why = "movement without a name";
        else if (arm.movementIndex(name) >= 0) why = std::string("duplicate movement \"") + name + "\"";
        else if (!integer(m, "duration", mov.duration, 0, kMaxDuration, why)) {}
        else if (mov.duration < 1) why = "duration must be at least one frame";
        else if (!integer(m, "loop", loop, 0, 1, why) || !integer(m, "blend", mov.blend, 0, kMaxDuration, why)) {}
        if (!why.empty()) {
            logError("Armature \"%s\" in %s: %s; movement skipped", arm.name.c_str(), what.c_str(), why.c_str());
            continue;
        }
        mov.name = name;
        mov.loop = loop != 0;
        mov.boneFrames.resize(arm.bones.size());
        for (auto* mb = m->FirstChildElement("bone"); mb; mb = mb->NextSiblingElement("bone")) {
            const char* bname = mb->Attribute("name");
            int bi = bname ? arm.boneIndex(bname) : -1;
            if (bi < 0) {
                logError("Armature \"%s\" in %s: movement \"%s\" animates unknown bone \"%s\"; skipped",
                         arm.name.c_str(), what.c_str(), name, bname ? bname : "");
                continue;
            }
            auto& keys = mov.boneFrames[size_t(bi)];
            // A second entry for the same bone replaces the first.
            keys.clear();
            for (auto* f = mb->FirstChildElement("frame"); f && keys.size() < kMaxKeyframes; f = f->NextSiblingElement("frame")) {
                ArmatureKeyframe k;
                int alpha = 255;
                std::string fwhy;
                // start may equal the duration, which lets the last key lie on the end of the
                // pass. Omitted attributes take the neutral defaults, not the previous keyframe's
                // values.
                if (!integer(f, "start", k.start, 0, mov.duration, fwhy) || !readPose(f, k.pose, fwhy) ||
                    !integer(f, "alpha", alpha, 0, 255, fwhy) || !integer(f, "display", k.pose.display, -1, int(kMaxDisplays), fwhy)) {
                    logError("Armature \"%s\" in %s: movement \"%s\", bone \"%s\": %s; keyframe skipped",
                             arm.name.c_str(), what.c_str(), name, bname, fwhy.c_str());
                    continue;
                }
                k.pose.alpha = float(alpha);
                keys.push_back(k);
            }
            // keyAt() needs ascending starts. A stable sort leaves keys with the same start in
            // document order, and once playback has passed them the later one applies.
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        }
        arm.movements.push_back(std::move(mov));
    }
}

}  // namespace

std::vector<ArmatureData> parseSkeletonXml(std::string_view xml, const std::string& what) {
    std::vector<ArmatureData> out;
    auto doc = parseXml(xml, what);
    if (!doc) return out;
    const TiXmlElement* root = doc->RootElement();
    if (std::strcmp(root->Value(), "skeleton") != 0) {
        logError("Armature: %s is not a skeleton document", what.c_str());
        return out;
    }
    float frameRate = 60;
    std::string why;
    if (!num(root, "frameRate", frameRate, why) || frameRate <= 0 || frameRate > 1000) {
        logError("Armature: %s has a bad frameRate; using 60", what.c_str());
        frameRate = 60;
    }
    for (auto* a = root->FirstChildElement("armature"); a; a = a->NextSiblingElement("armature")) {
        ArmatureData arm;
        arm.name = a->Attribute("name") ? a->Attribute("name") : "";
        arm.frameRate = frameRate;
        // Unique within this document only; across documents the data manager lets the later
        // armature replace the earlier.
        bool dup = std::any_of(out.begin(), out.end(), [&](const ArmatureData& o) { return o.name == arm.name; });
        if (arm.name.empty() || dup) {
            logError("Armature: %s has an armature without a (unique) name; skipped", what.c_str());
            continue;
        }
        readArmature(a, arm, what);
        out.push_back(std::move(arm));
    }
    // Runs after the armatures are read, so an animation may precede its armature in the document.
    // Several for one armature add up their movements.
    for (auto* an = root->FirstChildElement("animation"); an; an = an->NextSiblingElement("animation")) {
        const char* target = an->Attribute("armature");
        auto it = std::find_if(out.begin(), out.end(), [&](const ArmatureData& o) { return target && o.name == target; });
        if (it == out.end()) {
            logError("Armature: %s has an animation for unknown armature \"%s\"; skipped", what.c_str(), target ? target : "");
            continue;
        }
        readAnimation(an, *it, what);
    }
    return out;
}

}  // namespace eng
