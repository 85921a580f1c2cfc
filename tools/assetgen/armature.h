// Skeletal armature projects: the rig (bones, displays, movements), its XML description, and a
// pose renderer used for portraits, menu figures and previews.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/output.h"

namespace ag {

struct Display {
  std::string frame;
  float ax = 0.5f, ay = 0.5f;  // anchor in the image, y up
};
struct Bone {
  std::string name, parent;
  float x = 0, y = 0, rot = 0, sx = 1, sy = 1;  // rest transform, y up, degrees clockwise
  std::vector<Display> displays;
};
struct Key {
  int start = 0;
  float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
  int alpha = 255, display = 0;
};
struct Movement {
  std::string name;
  int duration = 60;
  bool loop = false;
  std::vector<std::pair<std::string, std::vector<Key>>> tracks;
  Movement& track(const std::string& bone, std::vector<Key> keys) {
    tracks.push_back({bone, std::move(keys)});
    return *this;
  }
};
struct Rig {
  std::string skeleton, armature;
  std::vector<Bone> bones;
  std::vector<Movement> movements;
  std::map<std::string, Image> parts;  // frame name -> image
  int frameRate = 60;
};

// A keyframe at frame s: offsets, rotation and scale; `rotKey` is one that only turns.
inline Key key(int s, float x, float y, float rot, float sx = 1, float sy = 1) {
  Key k;
  k.start = s;
  k.x = x;
  k.y = y;
  k.rot = rot;
  k.sx = sx;
  k.sy = sy;
  return k;
}
inline Key rotKey(int s, float rot) { return key(s, 0, 0, rot); }

// Appends a bone with its rest transform and, unless `frame` is empty, one display image.
inline void addBone(Rig& r, const char* name, const char* parent, float x, float y, float rot,
                    const std::string& frame, float ax, float ay) {
  Bone b;
  b.name = name;
  b.parent = parent;
  b.x = x;
  b.y = y;
  b.rot = rot;
  if (!frame.empty()) b.displays.push_back({frame, ax, ay});
  r.bones.push_back(b);
}

std::string rigXml(const Rig& rig);
// Renders the armature with `movement` at `frame` into a w x h image; the armature origin lands
// at `origin` (image pixels) and one armature unit is `scale` pixels.
Image renderPose(const Rig& rig, const std::string& movement, float frame, float scale, Pt origin,
                 int w, int h);
// Writes "<stem>.png", "<stem>.plist" and "<stem>.xml" and records the project.
void writeRig(Out& out, const std::string& stem, const Rig& rig);

}  // namespace ag
