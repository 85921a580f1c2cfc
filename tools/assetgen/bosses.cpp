// The two armature bosses: "monsters/monster20" (armature "xieeyisheng", the evil doctor on his
// hover pod) and "monsters/monster21" (armature "xieeyujing", the evil siren). Both are centred
// on the armature origin and cycle "yidong" -> "gongji1" -> "gongji2" (non-looping movements).
#include <cmath>
#include <map>

#include "tools/assetgen/armature.h"
#include "tools/assetgen/art.h"

namespace ag {

namespace {

// Keyframe shorthand for the tables below: s is the frame, x and y are offsets from the bone's
// resting place, and scale defaults to 1. The flame shows the offsets at work: its bone rests at y
// -112, yet its keys all carry 0, 0.
Key K(int s, float x, float y, float rot, float sx = 1, float sy = 1) { return key(s, x, y, rot, sx, sy); }
// For bones that only turn about their joint.
Key R(int s, float rot) { return rotKey(s, rot); }

// The arm hangs straight down with the shoulder at the top, so the bones can pin it near its upper
// end. len covers sleeve and hand; a weapon adds 60 rows below. With len 110 the image is 170 high
// and the weapon runs from y 96 to 160, leaving 10 rows clear under it.
Image arm(Color sleeve, Color hand, int len, bool weapon, Color weaponColor) {
  Image img(44, len + (weapon ? 60 : 0));
  inked(img, capsule({22, 12}, {22, static_cast<float>(len - 14)}, 12), sleeve, pal::ink, 3);
  inked(img, circle({22, static_cast<float>(len - 10)}, 12), hand, pal::ink, 3);
  if (weapon) {
    float y = static_cast<float>(len);
    // Drawn after the hand, starting 14 above len, so the grip overlaps the fist instead of
    // hanging under it.
    inked(img, rrect(14, y - 14, 30, y + 50, 5), linear({14, 0}, lighten(weaponColor, 0.4f), {30, 0}, weaponColor), pal::ink, 2.5f);
    fill(img, circle({22, y + 46}, 6), pal::fireCore);
  }
  return img;
}

Rig doctorRig() {
  Rig r;
  r.skeleton = "monster20";
  r.armature = "xieeyisheng";
  Color coat = hex(0xE8ECF5), shirt = hex(0x6A2C91), skin = hex(0xC9E6A0);
  Image pod(250, 96);
  inked(pod, ellipse({125, 40}, 120, 30), linear({0, 10}, pal::metalLight, {0, 70}, pal::metalDark), pal::ink, 3);
  inked(pod, ellipse({125, 60}, 80, 28), pal::metal, pal::ink, 3);
  for (int i = 0; i < 5; ++i) fill(pod, circle({45.0f + i * 40, 40}, 6), i % 2 ? pal::red : pal::fireCore);
  fill(pod, ellipse({125, 26}, 90, 6), withAlpha(pal::white, 0.3f));
  r.parts["xieeyisheng_pod.png"] = pod;
  Image flame(90, 90);
  // Wide end on the image's top row, tip at y 88: the bone pins the top edge, so scaling in y
  // stretches the flame downwards and leaves it attached to the pod.
  fill(flame, polygon({{14, 0}, {76, 0}, {45, 88}}), withAlpha(hex(0x7FD6FF), 0.75f));
  fill(flame, polygon({{30, 0}, {60, 0}, {45, 56}}), withAlpha(pal::white, 0.9f));
  r.parts["xieeyisheng_flame.png"] = flame;
  Image body(130, 150);
  inked(body, polygon({{20, 146}, {34, 20}, {96, 20}, {110, 146}}), linear({0, 20}, coat, {0, 146}, darken(coat, 0.2f)), pal::ink, 3);
  inked(body, polygon({{50, 20}, {80, 20}, {74, 120}, {56, 120}}), shirt, pal::ink, 2.5f);
  fill(body, polygon({{56, 22}, {74, 22}, {65, 40}}), pal::red);
  for (int i = 0; i < 3; ++i) fill(body, circle({88, 60.0f + i * 22}, 3), pal::metalDark);
  r.parts["xieeyisheng_body.png"] = body;
  Image head(130, 130);
  inked(head, ellipse({65, 70}, 48, 54), linear({0, 20}, lighten(skin, 0.2f), {0, 124}, skin), pal::ink, 3);
  fill(head, ellipse({22, 78}, 16, 26), pal::white);
  fill(head, ellipse({108, 78}, 16, 26), pal::white);
  inked(head, rrect(20, 52, 110, 74, 10), pal::ink, pal::ink, 1);
  for (float x : {46.0f, 84.0f}) {
    fill(head, circle({x, 63}, 13), hex(0xFF3B3B));
    fill(head, circle({x - 4, 59}, 4), pal::white);
  }
  stroke(head, polygon({{40, 100}, {90, 100}, {80, 108}, {50, 108}}), 3, pal::ink);
  // Teeth go over the outline, inset by 2 at most corners, so they cover part of the stroke's
  // inner side and leave a dark lip.
  fill(head, polygon({{42, 100}, {88, 100}, {80, 106}, {50, 106}}), pal::white);
  r.parts["xieeyisheng_head.png"] = head;
  r.parts["xieeyisheng_armF.png"] = arm(coat, skin, 110, true, hex(0x9D6BFF));
  // The back arm is darker and 10 shorter than the front one, so it reads as farther away.
  r.parts["xieeyisheng_armB.png"] = arm(darken(coat, 0.15f), darken(skin, 0.1f), 100, false, pal::ink);

  // The root has no picture of its own; the other bones hang from it, so one root track moves the
  // whole figure. The picture names given to addBone must match the keys used in r.parts.
  addBone(r, "root", "", 0, 0, 0, "", 0.5f, 0.5f);
  // Anchors are fractions of the picture measured from its bottom left, so 1.0 pins the flame by
  // its top. The pod is 96 high and centred at -70, and its hull ends at image y 88, which is
  // -110: the flame starts right there.
  addBone(r, "flame", "root", 0, -112, 0, "xieeyisheng_flame.png", 0.5f, 1.0f);
  addBone(r, "armB", "root", -40, 92, 20, "xieeyisheng_armB.png", 0.5f, 0.92f);
  // Pinned by its bottom edge at -40, while the pod's picture reaches up to -22, so the coat's hem
  // overlaps the pod and leaves no gap.
  addBone(r, "body", "root", 0, -40, 0, "xieeyisheng_body.png", 0.5f, 0.0f);
  addBone(r, "head", "root", 0, 100, 0, "xieeyisheng_head.png", 0.5f, 0.08f);
  addBone(r, "pod", "root", 0, -70, 0, "xieeyisheng_pod.png", 0.5f, 0.5f);
  // 0.94 of the 170-high picture is about 10 below its top, close to the shoulder end of the
  // sleeve at y 12, so the arm turns at the shoulder.
  addBone(r, "armF", "root", 42, 92, -20, "xieeyisheng_armF.png", 0.5f, 0.94f);

  Movement move{"yidong", 60, false, {}};
  // Each track ends on the values it began with, so the hover has no jump if it is followed by
  // itself. The root rises 14 and then sinks 10, while the two arms swing opposite ways.
  move.track("root", {K(0, 0, 0, 0), K(15, 0, 14, 0), K(30, 0, 0, 0), K(45, 0, -10, 0), K(60, 0, 0, 0)})
      .track("flame", {K(0, 0, 0, 0, 1, 1), K(10, 0, 0, 0, 0.9f, 1.3f), K(20, 0, 0, 0, 1, 0.9f), K(30, 0, 0, 0, 0.9f, 1.3f), K(45, 0, 0, 0, 1, 1), K(60, 0, 0, 0, 1, 1)})
      .track("head", {R(0, 0), R(30, 6), R(60, 0)})
      .track("armF", {R(0, 0), R(30, 10), R(60, 0)})
      .track("armB", {R(0, 0), R(30, -10), R(60, 0)});
  // push_back stores a copy, so the tracks have to be complete before this line.
  r.movements.push_back(move);
  // Attack 1: aims the ray gun down-left and fires (recoil at frame 34).
  Movement a1{"gongji1", 60, false, {}};
  // Two equal keys hold a pose: the arm stays at 70 from frame 20 to 32, then kicks back 15 by
  // frame 36, around the flame's peak.
  a1.track("armF", {R(0, 0), R(20, 70), R(32, 70), R(36, 55), R(60, 20)})
      .track("body", {R(0, 0), R(20, -6), R(36, 4), R(60, 0)})
      .track("head", {R(0, 0), R(20, -10), R(60, 0)})
      .track("flame", {K(0, 0, 0, 0, 1, 1), K(34, 0, 0, 0, 1.2f, 1.6f), K(60, 0, 0, 0, 1, 1)});
  r.movements.push_back(a1);
  // Attack 2: both arms up, summoning, then a shove forward.
  Movement a2{"gongji2", 60, false, {}};
  // The arms turn with opposite signs so that both go up. They creep 10 further during frames 24
  // to 40, then the front arm sweeps from -170 to 60 in 12 frames as the root moves 20 to the
  // left.
  a2.track("armF", {R(0, 0), R(24, -160), R(40, -170), R(52, 60), R(60, 20)})
      .track("armB", {R(0, 0), R(24, 150), R(40, 160), R(60, 0)})
      .track("root", {K(0, 0, 0, 0), K(24, 0, 20, 0), K(52, -20, 0, 0), K(60, 0, 0, 0)})
      .track("head", {R(0, 0), R(24, -8), R(52, 6), R(60, 0)});
  r.movements.push_back(a2);
  return r;
}

Rig sirenRig() {
  Rig r;
  r.skeleton = "monster21";
  r.armature = "xieeyujing";
  Color scale = hex(0x2BB5A0), hair = hex(0x8E2DE2), skin = hex(0xE9D7F7);
  Image hairB(170, 230);
  inked(hairB, polygon({{30, 10}, {140, 10}, {166, 120}, {140, 226}, {100, 170}, {70, 226}, {30, 170}, {4, 120}}),
        linear({0, 0}, lighten(hair, 0.2f), {0, 226}, darken(hair, 0.35f)), pal::ink, 3);
  r.parts["xieeyujing_hairB.png"] = hairB;
  Image tail(140, 220);
  inked(tail, polygon({{30, 4}, {110, 4}, {96, 150}, {70, 180}, {44, 150}}), linear({0, 0}, lighten(scale, 0.2f), {0, 180}, darken(scale, 0.3f)), pal::ink, 3);
  // Rows of scales: the rectangle cuts away everything above each circle's centre, leaving only
  // the lower arc. For i = 1 the centre is at y 46, so the arc hangs from 46 to 56.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 3; ++j) stroke(tail, subtract(circle({44.0f + j * 24, 24.0f + i * 22}, 10), rrect(0, 0, 140, 24.0f + i * 22, 0)), 2, withAlpha(pal::ink, 0.4f));
  // The fin starts at y 170, above the tail's tip at 180, and is drawn later, so it hides the tip.
  inked(tail, polygon({{70, 170}, {136, 216}, {90, 200}, {70, 216}, {50, 200}, {4, 216}}), hex(0x7FF0D8), pal::ink, 3);
  r.parts["xieeyujing_tail.png"] = tail;
  Image body(110, 140);
  inked(body, polygon({{24, 8}, {86, 8}, {96, 136}, {14, 136}}), linear({0, 8}, skin, {0, 136}, darken(skin, 0.15f)), pal::ink, 3);
  inked(body, unite(ellipse({38, 50}, 18, 14), ellipse({72, 50}, 18, 14)), hex(0xFF4FA0), pal::ink, 2.5f);
  // This band hides the waist joint: it lies about 10 to 36 below the origin, and the tail is
  // pinned at -30.
  inked(body, rrect(12, 110, 98, 136, 8), scale, pal::ink, 2.5f);
  fill(body, circle({55, 30}, 7), pal::gold);
  r.parts["xieeyujing_body.png"] = body;
  Image head(120, 130);
  inked(head, ellipse({60, 72}, 42, 48), skin, pal::ink, 3);
  inked(head, polygon({{14, 70}, {24, 20}, {60, 8}, {98, 20}, {108, 70}, {90, 44}, {60, 36}, {30, 44}}), hair, pal::ink, 3);
  inked(head, polygon({{36, 18}, {46, 0}, {56, 14}, {66, 0}, {76, 14}, {86, 0}, {90, 22}}), pal::gold, pal::ink, 2);
  for (float x : {44.0f, 80.0f}) {
    fill(head, ellipse({x, 74}, 9, 6), hex(0xFFE14D));
    fill(head, rrect(x - 1.5f, 69, x + 1.5f, 79, 1), pal::ink);
  }
  // A capsule of radius 0.1 is practically a line, so the stroke alone gives the brow its
  // thickness. The inner ends sit 6 lower than the outer ones, which makes the frown.
  stroke(head, capsule({30, 62}, {52, 68}, 0.1f), 3, pal::ink);
  stroke(head, capsule({72, 68}, {94, 62}, 0.1f), 3, pal::ink);
  fill(head, polygon({{48, 100}, {76, 100}, {62, 110}}), hex(0x8A1F4C));
  r.parts["xieeyujing_head.png"] = head;
  r.parts["xieeyujing_armF.png"] = arm(skin, skin, 100, true, pal::gold);
  r.parts["xieeyujing_armB.png"] = arm(darken(skin, 0.15f), darken(skin, 0.15f), 96, false, pal::ink);

  addBone(r, "root", "", 0, 0, 0, "", 0.5f, 0.5f);
  addBone(r, "hairB", "root", 0, 186, 0, "xieeyujing_hairB.png", 0.5f, 0.96f);
  addBone(r, "tail", "root", 0, -30, 0, "xieeyujing_tail.png", 0.5f, 0.98f);
  addBone(r, "armB", "root", -38, 90, 25, "xieeyujing_armB.png", 0.5f, 0.92f);
  addBone(r, "body", "root", 0, -40, 0, "xieeyujing_body.png", 0.5f, 0.0f);
  addBone(r, "head", "root", 0, 96, 0, "xieeyujing_head.png", 0.5f, 0.08f);
  addBone(r, "armF", "root", 38, 90, -25, "xieeyujing_armF.png", 0.5f, 0.94f);

  Movement move{"yidong", 60, false, {}};
  // She bobs up twice per movement, at frames 15 and 45, while tail and hair sway once in opposite
  // directions.
  move.track("root", {K(0, 0, 0, 0), K(15, 0, 12, 0), K(30, 0, 0, 0), K(45, 0, 12, 0), K(60, 0, 0, 0)})
      .track("tail", {R(0, -12), R(30, 12), R(60, -12)})
      .track("hairB", {R(0, 4), R(30, -4), R(60, 4)})
      .track("armF", {R(0, 0), R(30, 10), R(60, 0)});
  r.movements.push_back(move);
  Movement a1{"gongji1", 60, false, {}};
  // Wind-up, then strike: the arm swings through 180 between frames 18 and 34, and the body tips
  // from -8 to 8 over the same frames.
  a1.track("armF", {R(0, 0), R(18, -120), R(34, 60), R(60, 0)})
      .track("body", {R(0, 0), R(18, -8), R(34, 8), R(60, 0)})
      .track("tail", {R(0, 0), R(34, 20), R(60, 0)});
  r.movements.push_back(a1);
  Movement a2{"gongji2", 60, false, {}};
  // Both arms stay raised from frame 24 to 44; meanwhile she lifts, her hair spreads and the tail
  // lashes from one side to the other.
  a2.track("armF", {R(0, 0), R(24, -165), R(44, -165), R(60, 0)})
      .track("armB", {R(0, 0), R(24, 160), R(44, 160), R(60, 0)})
      .track("hairB", {K(0, 0, 0, 0, 1, 1), K(30, 0, 0, 0, 1.15f, 1.1f), K(60, 0, 0, 0, 1, 1)})
      .track("tail", {R(0, 0), R(20, -25), R(40, 25), R(60, 0)})
      .track("root", {K(0, 0, 0, 0), K(30, 0, 24, 0), K(60, 0, 0, 0)});
  r.movements.push_back(a2);
  return r;
}

// Builds each rig on first request and keeps it for the rest of the run. Map entries stay put when
// others are added, so returned references remain valid. Any id other than 20 gives the siren.
const Rig& bossRig(int id) {
  static std::map<int, Rig> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, id == 20 ? doctorRig() : sirenRig()).first;
  return it->second;
}

}  // namespace

// The boss as drawn in game (armature scaled by 0.667), origin at the image centre.
Image bossLook(int id) {
  // At this scale the 280-pixel square shows about 210 rig units each way from the origin.
  return renderPose(bossRig(id), "yidong", 0, 0.667f, {140, 140}, 280, 280);
}

Image bossPose(int id, const std::string& movement, float frame, float scale) {
  int s = static_cast<int>(420 * scale);
  return renderPose(bossRig(id), movement, frame, scale, {s / 2.0f, s / 2.0f}, s, s);
}

void genBosses(Out& out) {
  writeRig(out, "monsters/monster20", bossRig(20));
  // The game hangs the siren's armature 200 points left of and 200 above her monster's middle,
  // where her life bar sits 30 above it: drawn round the origin she floated off the top of the
  // screen, far from her bar. In the game's rig her root carries her 345 right and 340 down and
  // a fifth smaller, so she hangs under her bar with her crown at it (the previews draw her
  // round the origin still).
  Rig siren = bossRig(21);
  // siren is a copy, so the cached rig keeps its centred root. front() is the root only because
  // sirenRig adds that bone first. The crown's tips are about 216 above the root; at 0.8 that is
  // 172, which puts them about 168 below the armature's origin.
  siren.bones.front().x = 345;
  siren.bones.front().y = -340;
  siren.bones.front().sx = siren.bones.front().sy = 0.8f;
  writeRig(out, "monsters/monster21", siren);
}

}  // namespace ag
