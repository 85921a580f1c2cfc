// The five heroes: armature projects "heroSprites/loli1" .. "loli5" (body parts, skeleton and
// the nine movements), their base image, shadow, shot effects, cover and sprint effects.
#include <cmath>
#include <map>

#include "tools/assetgen/armature.h"
#include "tools/assetgen/art.h"

namespace ag {

namespace {

// Armature origin relative to the feet, so that the feet meet the shadow whatever the per-hero
// placement of the armature inside the hero node (see docs/assets.md).
Pt rootOffset(int hero) {
  // Heroes 1 and 5 take the default. heroRig adds kHipHeight to y, so hero 1's hip lies at -180 +
  // 118 = -62 and hero 4's at -362.
  switch (hero) {
    case 2:
    case 3: return {180, -320};
    case 4: return {0, -480};
    default: return {0, -180};
  }
}

// Height of the hip bone above the armature origin. The other bones hang from the hip, so changing
// this lifts or sinks the whole figure against its shadow.
const float kHipHeight = 118;

Image headPart(int hero) {
  Image img(124, 128);
  Color hair = pal::heroHair[hero], out = pal::heroOutfit[hero];
  Color hairD = darken(hair, 0.25f);
  // Back hair mass, face, bangs.
  fill(img, offset(ellipse({58, 62}, 52, 50), 3), pal::ink);
  fill(img, ellipse({58, 62}, 52, 50), linear({0, 12}, lighten(hair, 0.15f), {0, 112}, hairD));
  inked(img, ellipse({66, 74}, 40, 40), linear({0, 40}, pal::skin, {0, 114}, darken(pal::skin, 0.08f)), pal::ink, 3);
  // Bangs: a jagged fringe across the forehead.
  std::vector<Pt> fringe = {{18, 60}, {24, 30}, {50, 14}, {84, 16}, {108, 40}, {112, 66}, {102, 52}, {96, 64},
                            {86, 48}, {76, 62}, {66, 46}, {56, 62}, {44, 48}, {34, 66}};
  inked(img, polygon(fringe), linear({0, 14}, lighten(hair, 0.2f), {0, 66}, hair), pal::ink, 2.5f);
  fill(img, ellipse({60, 28}, 20, 6), withAlpha(pal::white, 0.35f));
  // Eyes look ahead (to the right).
  for (int e = 0; e < 2; ++e) {
    // The far eye is drawn at 0.85 of the size, and iris, pupil and glint shift step by step to
    // the right, which turns the face that way.
    float ex = e ? 92.0f : 66.0f, s = e ? 0.85f : 1.0f;
    fill(img, ellipse({ex, 80}, 8 * s, 11 * s), pal::white);
    fill(img, ellipse({ex + 1.5f, 81}, 6 * s, 9 * s), darken(out, 0.35f));
    fill(img, ellipse({ex + 2, 82}, 3 * s, 5 * s), pal::ink);
    fill(img, circle({ex + 3.5f, 77}, 2.2f * s), pal::white);
    // A capsule of radius 0.1 is almost a bare segment, so stroking it gives a plain line. The
    // zip, pleats and hood strings use the same trick.
    stroke(img, capsule({ex - 8 * s, 68}, {ex + 8 * s, 67}, 0.1f), 2.5f, pal::ink);
  }
  fill(img, ellipse({58, 94}, 7, 4), withAlpha(hex(0xFF7FA0), 0.55f));
  fill(img, ellipse({100, 94}, 5, 3), withAlpha(hex(0xFF7FA0), 0.55f));
  stroke(img, subtract(circle({86, 96}, 6), rrect(70, 80, 102, 97, 0)), 2.5f, pal::ink);
  // Identity accessories.
  if (hero == 1) {
    inked(img, polygon({{10, 54}, {2, 40}, {12, 36}, {20, 48}}), pal::red, pal::ink, 2);
    inked(img, polygon({{10, 54}, {4, 66}, {16, 68}, {20, 56}}), pal::red, pal::ink, 2);
  } else if (hero == 2) {
    inked(img, circle({30, 22}, 16), hair, pal::ink, 2.5f);
    stroke(img, capsule({22, 30}, {40, 14}, 0.1f), 3, pal::gold);
  } else if (hero == 3) {
    inked(img, rrect(6, 52, 18, 84, 5), pal::heroOutfit[3], pal::ink, 2);
    inked(img, capsule({12, 52}, {58, 12}, 3), pal::metalDark, pal::ink, 1.5f);
  } else if (hero == 4) {
    inked(img, unite(ellipse({58, 32}, 50, 26), rrect(60, 32, 122, 44, 6)), linear({0, 8}, lighten(out, 0.2f), {0, 44}, darken(out, 0.2f)), pal::ink, 3);
    fill(img, circle({58, 22}, 7), pal::white);
  } else if (hero == 5) {
    inked(img, rrect(14, 36, 110, 46, 5), pal::heroOutfit[5], pal::ink, 2);
    fill(img, circle({20, 41}, 5), pal::gold);
  }
  return img;
}

Image hairPart(int hero) {
  Image img(72, 140);
  Color hair = pal::heroHair[hero];
  // The gradient spans the full 140 pixels whatever the shape, so the short styles of heroes 2 and
  // 4 show just its lighter upper part. Shapes start near the top because heroRig pins this image
  // at 0.95 of its height.
  Paint p = linear({0, 0}, hair, {0, 140}, darken(hair, 0.3f));
  if (hero == 1) inked(img, polygon({{24, 4}, {50, 4}, {60, 60}, {46, 120}, {36, 136}, {30, 110}, {14, 60}}), p, pal::ink, 3);
  else if (hero == 2) inked(img, ellipse({36, 30}, 22, 24), p, pal::ink, 3);
  else if (hero == 3) inked(img, polygon({{26, 4}, {46, 4}, {58, 70}, {40, 134}, {30, 100}, {16, 60}}), p, pal::ink, 3);
  else if (hero == 4) inked(img, polygon({{24, 4}, {50, 4}, {56, 30}, {36, 46}, {18, 30}}), p, pal::ink, 3);
  else {
    // Braid segments sit 22 pixels apart but are 26 tall, so neighbours overlap by 4. The tie at y
    // = 112 comes last and covers the tip, which ends at 115.
    for (int i = 0; i < 5; ++i) inked(img, ellipse({36, 14.0f + i * 22}, 13.0f - i, 13), p, pal::ink, 2.5f);
    inked(img, rrect(26, 112, 46, 122, 3), pal::heroOutfit[5], pal::ink, 2);
  }
  return img;
}

// Each heroine dresses her own way, so that the four in the store are four people, not one
// figure in four colours: 1 a sailor dress, 2 a jumpsuit with shorts, 3 a long split coat,
// 4 a hoodie with shorts (5, the level-1 guest, keeps the dress).
Image bodyPart(int hero) {
  // In each outfit the lower garment comes before the top, so the torso covers its upper edge. The
  // hip pivot in heroRig is 28 pixels above the bottom, so keep the waist in place when reshaping
  // an outfit.
  Image img(96, 124);
  Color out = pal::heroOutfit[hero], outD = darken(out, 0.3f), outL = lighten(out, 0.35f);
  if (hero == 2) {
    // Jumpsuit: fitted top with a zip, a wide belt, shorts.
    inked(img, polygon({{20, 62}, {76, 62}, {82, 98}, {52, 100}, {48, 90}, {44, 100}, {14, 98}}), linear({0, 62}, out, {0, 100}, outD), pal::ink, 3);
    inked(img, rrect(22, 8, 74, 68, 12), linear({0, 8}, outL, {0, 68}, out), pal::ink, 3);
    stroke(img, capsule({48, 14}, {48, 62}, 0.1f), 2.5f, outD);
    inked(img, rrect(18, 56, 78, 68, 3), hex(0x2A2740), pal::ink, 1.5f);
    inked(img, rrect(42, 57, 54, 67, 2), pal::metalLight, pal::ink, 1);
    inked(img, polygon({{30, 8}, {66, 8}, {60, 18}, {36, 18}}), outD, pal::ink, 2);
  } else if (hero == 3) {
    // Long coat, split at the front, with a high collar and a row of buttons.
    inked(img, polygon({{22, 20}, {74, 20}, {94, 122}, {54, 118}, {48, 80}, {42, 118}, {2, 122}}), linear({0, 20}, out, {0, 122}, outD), pal::ink, 3);
    inked(img, rrect(24, 10, 72, 66, 12), linear({0, 10}, outL, {0, 66}, out), pal::ink, 3);
    inked(img, polygon({{28, 2}, {40, 16}, {48, 12}, {56, 16}, {68, 2}, {66, 22}, {30, 22}}), outD, pal::ink, 2);
    for (int i = 0; i < 4; ++i) fill(img, circle({56, 30.0f + i * 12}, 3), pal::gold);
    inked(img, rrect(22, 60, 74, 66, 2), outD, pal::ink, 1);
  } else if (hero == 4) {
    // Hoodie with a front pocket and the hood behind the neck, over shorts.
    inked(img, rrect(20, 70, 76, 98, 6), linear({0, 70}, hex(0x3B4A7A), {0, 98}, hex(0x263256)), pal::ink, 3);
    inked(img, ellipse({48, 12}, 26, 10), outD, pal::ink, 2.5f);
    inked(img, rrect(16, 8, 80, 78, 18), linear({0, 8}, outL, {0, 78}, out), pal::ink, 3);
    inked(img, rrect(28, 48, 68, 70, 8), darken(out, 0.12f), pal::ink, 2);
    stroke(img, capsule({40, 14}, {38, 36}, 0.1f), 2, pal::white);
    stroke(img, capsule({56, 14}, {58, 36}, 0.1f), 2, pal::white);
  } else {
    // Sailor dress: skirt, torso, collar, belt.
    inked(img, polygon({{26, 60}, {70, 60}, {92, 116}, {48, 122}, {4, 116}}), linear({0, 60}, out, {0, 120}, outD), pal::ink, 3);
    for (int i = 0; i < 4; ++i) stroke(img, capsule({34.0f + i * 10, 70}, {24.0f + i * 16, 114}, 0.1f), 2, withAlpha(outD, 0.9f));
    inked(img, rrect(24, 10, 72, 70, 14), linear({0, 10}, outL, {0, 70}, out), pal::ink, 3);
    inked(img, polygon({{34, 8}, {62, 8}, {48, 30}}), pal::white, pal::ink, 2);
    inked(img, rrect(22, 58, 74, 68, 3), pal::ink, pal::ink, 1);
    fill(img, rrect(44, 59, 52, 67, 1), pal::gold);
  }
  fill(img, ellipse({36, 26}, 6, 12), withAlpha(pal::white, 0.3f));
  return img;
}

// Legs by outfit: stockings and boots with the dress, tall boots with the jumpsuit, trousers and
// shoes under the coat, bare legs and sneakers with the hoodie.
Image legPart(int hero, bool back) {
  Image img(34, 126);
  const Color skin = back ? darken(pal::skin, 0.15f) : pal::skin;
  Color sock = back ? darken(pal::ink, 0.0f) : hex(0x2A2740);
  Color boot = darken(pal::heroOutfit[hero], back ? 0.45f : 0.3f);
  // Both are y positions counted from the top of the image. The values set here serve heroes 1 and
  // 5, and the branches below override what differs for the others. back only darkens colours, so
  // the far leg reads as lying deeper.
  float sockTop = 40, bootTop = 84;
  if (hero == 2) {
    bootTop = 50;
    boot = back ? hex(0x1E1C2E) : hex(0x2E2A44);
  } else if (hero == 3) {
    sock = darken(pal::heroOutfit[3], back ? 0.55f : 0.4f);
    sockTop = 8;
    boot = back ? hex(0x1E1C2E) : hex(0x3A2F2A);
    bootTop = 100;
  } else if (hero == 4) {
    sock = back ? hex(0xC8CCD8) : pal::white;
    sockTop = 78;
    boot = back ? hex(0xB0B6C6) : hex(0xE8ECF4);
    bootTop = 94;
  }
  inked(img, capsule({17, 10}, {17, 96}, 10), linear({0, 0}, skin, {0, sockTop}, sock), pal::ink, 2.5f);
  fill(img, rrect(8, sockTop, 26, 96, 6), sock);
  inked(img, unite(rrect(6, bootTop, 28, 112, 6), rrect(6, 100, 33, 120, 6)), linear({0, bootTop}, lighten(boot, 0.2f), {0, 120}, boot), pal::ink, 2.5f);
  if (hero == 4) stroke(img, capsule({8, 110}, {32, 110}, 0.1f), 2, hex(0xFF8A2B));
  return img;
}

Image armPart(int hero, bool front) {
  // The front arm needs a taller image because the barrel ends at y = 146. That is why heroRig
  // uses different anchors: 0.94 of 150 and 0.9 of 104 both put the shoulder 9 to 10 pixels below
  // the top.
  Image img(40, front ? 150 : 104);
  Color out = pal::heroOutfit[hero];
  Color skin = front ? pal::skin : darken(pal::skin, 0.15f);
  inked(img, capsule({20, 12}, {20, 84}, 9), skin, pal::ink, 2.5f);
  inked(img, rrect(9, 2, 31, 40, 9), front ? lighten(out, 0.2f) : darken(out, 0.15f), pal::ink, 2.5f);
  inked(img, circle({20, 90}, 11), skin, pal::ink, 2.5f);
  if (front) {
    // Blaster in the hand, barrel along the arm.
    inked(img, rrect(10, 84, 30, 106, 4), pal::metalDark, pal::ink, 2);
    inked(img, rrect(13, 100, 27, 146, 4), linear({13, 0}, pal::metalLight, {27, 0}, pal::metal), pal::ink, 2);
    fill(img, rrect(15, 134, 25, 144, 2), out);
    fill(img, circle({20, 90}, 9), skin);
  }
  return img;
}

Rig heroRig(int hero, Pt root) {
  Rig r;
  std::string L = fmt("loli%d", hero);
  r.skeleton = L;
  r.armature = L;
  // These keys must match the frame names given to the bones below, since the name is what ties a
  // bone to its image.
  r.parts[L + "_head.png"] = headPart(hero);
  r.parts[L + "_hair.png"] = hairPart(hero);
  r.parts[L + "_body.png"] = bodyPart(hero);
  r.parts[L + "_legF.png"] = legPart(hero, false);
  r.parts[L + "_legB.png"] = legPart(hero, true);
  r.parts[L + "_armF.png"] = armPart(hero, true);
  r.parts[L + "_armB.png"] = armPart(hero, false);
  // Positions are relative to the parent, and the anchor is the fraction of the image, counted
  // from the bottom, that sits on the joint. A leg's 0.93 of 126 pixels is about 9 below the top.
  auto bone = [&](const char* name, const char* parent, float x, float y, float rot, const std::string& frame, float ax, float ay) {
    addBone(r, name, parent, x, y, rot, frame, ax, ay);
  };
  // The hip has no image; it carries the figure, so one hip track moves the rest. The bones after
  // it run from the far side to the near one: hair, far arm, legs, body, head, front arm.
  bone("hip", "", root.x, root.y + kHipHeight, 0, "", 0.5f, 0.5f);
  bone("hair", "hip", -30, 168, 25, L + "_hair.png", 0.5f, 0.95f);
  bone("armB", "hip", -14, 80, 10, L + "_armB.png", 0.5f, 0.9f);
  bone("legB", "hip", -10, 6, 0, L + "_legB.png", 0.5f, 0.93f);
  bone("legF", "hip", 10, 6, 0, L + "_legF.png", 0.5f, 0.93f);
  bone("body", "hip", 0, 0, 0, L + "_body.png", 0.5f, 28.0f / 124);
  bone("head", "hip", 4, 88, 0, L + "_head.png", 0.48f, 0.08f);
  bone("armF", "hip", 12, 80, -5, L + "_armF.png", 0.5f, 0.94f);

  // K sets position and rotation, R rotation alone. Values are offsets from the rest pose, so K(0,
  // 0, 0, 0) leaves the hip where the bone put it, and negative rotations swing a hanging limb
  // forward.
  auto K = [](int s, float x, float y, float rot) { return key(s, x, y, rot); };
  auto R = [](int s, float rot) { return rotKey(s, rot); };
  // Run: legs and arms swing in opposition, the body bobs twice per stride.
  Movement run{"paobu", 36, true, {}};
  // The hip is highest at frames 9 and 27, as the legs pass each other, and lowest when they are
  // spread. The last key repeats the first in each looping movement; otherwise the figure would
  // jump at the wrap.
  run.track("hip", {K(0, 0, 0, 0), K(9, 0, 8, 0), K(18, 0, 0, 0), K(27, 0, 8, 0), K(36, 0, 0, 0)})
      .track("body", {R(0, 6), R(36, 6)})
      .track("head", {R(0, -4), R(9, -2), R(18, -4), R(27, -2), R(36, -4)})
      .track("legF", {R(0, -38), R(18, 34), R(36, -38)})
      .track("legB", {R(0, 34), R(18, -38), R(36, 34)})
      .track("armF", {R(0, 35), R(18, -40), R(36, 35)})
      .track("armB", {R(0, -40), R(18, 35), R(36, -40)})
      .track("hair", {R(0, 0), R(18, 12), R(36, 0)});
  r.movements.push_back(run);
  // Shooting poses: aim the blaster 15, 50 and 85 degrees above the horizon, with recoil.
  const float aims[3] = {-105, -140, -175};
  for (int i = 0; i < 3; ++i) {
    Movement m{fmt("juqiang%d", i + 1), 20, false, {}};
    // A hanging arm is 0 and pointing level ahead is -90, so -105 aims 15 degrees up. Keys are
    // added to the rest angle: -100 + -5 = -105.
    float a = aims[i] + 5;  // rest rotation of the arm is -5
    // The arm starts 40 degrees low, reaches its aim at frame 4, kicks 12 degrees past it at frame
    // 8 and is back at 14. Two equal keys on the other limbs hold them still.
    m.track("armF", {R(0, a + 40), R(4, a), R(8, a - 12), R(14, a), R(20, a)})
        .track("armB", {R(0, -30), R(20, -30)})
        .track("body", {R(0, 0), R(8, -5), R(20, 0)})
        .track("head", {R(0, -6.0f * i), R(20, -6.0f * i)})
        .track("legF", {R(0, -18), R(20, -18)})
        .track("legB", {R(0, 16), R(20, 16)});
    r.movements.push_back(m);
  }
  // Falling down dead: topple backwards onto the ground and stay there.
  Movement dead{"shuaidao", 48, false, {}};
  // The hip alone turns the figure to -88 degrees and drops it 92 units, then settles to -86 and
  // -90, a slight bounce. With no looping and no return to zero, the last keys are the lying pose.
  dead.track("hip", {K(0, 0, 0, 0), K(10, -6, 10, -15), K(28, -20, -40, -60), K(40, -26, -92, -88), K(48, -26, -90, -86)})
      .track("head", {R(0, 0), R(20, -15), R(40, 10), R(48, 8)})
      .track("armF", {R(0, 0), R(12, -150), R(34, -120), R(48, -100)})
      .track("armB", {R(0, 0), R(12, -130), R(34, -90), R(48, -80)})
      .track("legF", {R(0, 0), R(20, -45), R(40, -20), R(48, -22)})
      .track("legB", {R(0, 0), R(20, -25), R(40, -8), R(48, -10)});
  r.movements.push_back(dead);
  // Rising: knees tucked, arms up.
  Movement rise{"shangsheng", 20, false, {}};
  rise.track("legF", {R(0, 0), R(8, -55), R(20, -60)})
      .track("legB", {R(0, 0), R(8, -25), R(20, -30)})
      .track("armF", {R(0, 0), R(8, -150), R(20, -145)})
      .track("armB", {R(0, 0), R(8, -125), R(20, -120)})
      .track("body", {R(0, 0), R(20, -4)})
      .track("hair", {R(0, 0), R(20, 35)});
  r.movements.push_back(rise);
  // Somersault: one full forward turn around the body's centre, tucked.
  Movement flip{"fangun", 24, false, {}};
  // The hip isn't the centre of the body, so it must circle that centre, which is 60 units above
  // it. At frame 6 the hip is at (-60, 60) and a clockwise quarter turn puts the centre 60 to its
  // right, at (0, 60) again. The final angle is 360, since 0 would unwind the turn.
  flip.track("hip", {K(0, 0, 0, 0), K(6, -60, 60, 90), K(12, 0, 120, 180), K(18, 60, 60, 270), K(24, 0, 0, 360)})
      .track("legF", {R(0, -75), R(24, -75)})
      .track("legB", {R(0, -55), R(24, -55)})
      .track("armF", {R(0, -40), R(24, -40)})
      .track("armB", {R(0, -25), R(24, -25)});
  r.movements.push_back(flip);
  // Falling: legs reach for the ground, arms out, hair lifted.
  Movement fall{"xiajiang", 30, true, {}};
  fall.track("legF", {R(0, -12), R(15, -18), R(30, -12)})
      .track("legB", {R(0, 14), R(15, 8), R(30, 14)})
      .track("armF", {R(0, -150), R(15, -138), R(30, -150)})
      .track("armB", {R(0, -128), R(15, -118), R(30, -128)})
      .track("hair", {R(0, 120), R(15, 132), R(30, 120)});
  r.movements.push_back(fall);
  // Sprint: leaning hard, fast legs, arms swept back.
  Movement dash{"chongci", 16, true, {}};
  dash.track("hip", {K(0, 0, 0, 0), K(4, 0, 5, 0), K(8, 0, 0, 0), K(12, 0, 5, 0), K(16, 0, 0, 0)})
      .track("body", {R(0, 25), R(16, 25)})
      .track("head", {R(0, 12), R(16, 12)})
      .track("legF", {R(0, -60), R(8, 45), R(16, -60)})
      .track("legB", {R(0, 45), R(8, -60), R(16, 45)})
      .track("armF", {R(0, 65), R(8, 45), R(16, 65)})
      .track("armB", {R(0, 75), R(8, 55), R(16, 75)})
      .track("hair", {R(0, 55), R(8, 65), R(16, 55)});
  r.movements.push_back(dash);
  return r;
}

const Rig& figureRig(int hero) {
  // One rig is kept per hero, so its parts are painted once. The returned reference survives later
  // insertions because std::map doesn't move its elements. These rigs have their root at the
  // origin, unlike the ones genHeroes writes.
  static std::map<int, Rig> cache;
  auto it = cache.find(hero);
  if (it == cache.end()) it = cache.emplace(hero, heroRig(hero, {0, 0})).first;
  return it->second;
}

Image shadow() {
  Image img(120, 40);
  fill(img, ellipse({60, 20}, 56, 16), withAlpha(pal::ink, 0.2f));
  fill(img, ellipse({60, 20}, 40, 11), withAlpha(pal::ink, 0.3f));
  return img;
}

Image shot(int hero) {
  Image img(80, 28);
  Color c = pal::heroOutfit[hero];
  fill(img, ellipse({44, 14}, 34, 11), withAlpha(c, 0.35f));
  fill(img, polygon({{4, 14}, {60, 6}, {76, 14}, {60, 22}}), withAlpha(lighten(c, 0.3f), 0.9f));
  fill(img, polygon({{20, 14}, {62, 10}, {72, 14}, {62, 18}}), pal::white);
  return img;
}

Image plane() {
  Image img(270, 100);
  // Nose to the left: the map mirrors it so it flies right.
  Shape body = unite(ellipse({130, 56}, 118, 20), polygon({{210, 50}, {262, 8}, {266, 40}, {240, 62}}));
  inked(img, body, linear({0, 36}, pal::metalLight, {0, 76}, pal::metal), pal::ink, 3);
  inked(img, polygon({{110, 60}, {190, 60}, {150, 96}, {120, 96}}), pal::metal, pal::ink, 3);
  inked(img, ellipse({56, 46}, 26, 12), hex(0x9FE3FF), pal::ink, 2.5f);
  fill(img, rrect(80, 52, 210, 56, 2), pal::red);
  fill(img, star({232, 34}, 9, 4, 5), pal::gold);
  return img;
}

Image coverBubble(int phase) {
  Image img(220, 220);
  float c = 110;
  fill(img, circle({c, c}, 100), withAlpha(hex(0x7CF5B0), 0.16f));
  stroke(img, circle({c, c}, 100), 5, withAlpha(hex(0xCFFFE4), 0.85f));
  for (int i = 0; i < 6; ++i) {
    // Six dots 60 degrees apart move 15 per phase, so phase 4 would look like phase 0 and four
    // frames close the loop.
    float a = (i * 60 + phase * 15) * 3.14159f / 180;
    stroke(img, subtract(circle({c, c}, 92), rotated(rrect(0, 0, 220, c + 10, 0), {c, c}, i * 60.0f + phase * 15)), 2,
           withAlpha(pal::white, 0.15f));
    fill(img, circle({c + std::cos(a) * 100, c + std::sin(a) * 100}, 4), withAlpha(pal::white, 0.9f));
  }
  fill(img, ellipse({c - 40, c - 50}, 26, 12), withAlpha(pal::white, 0.35f));
  return img;
}

Image sprintTrail(Color c, int phase) {
  Image img(210, 110);
  // Seeding by phase gives new streaks in each frame but the same ones for each colour, so the
  // three sprint sets differ in tint alone.
  Rng r(100 + phase);
  fill(img, ellipse({150, 55}, 60, 40), withAlpha(c, 0.25f));
  for (int i = 0; i < 9; ++i) {
    float y = 20 + i * 9.0f + r.range(-3, 3), len = r.range(80, 190), th = r.range(2, 5);
    fill(img, capsule({206 - len, y}, {200, y}, th), withAlpha(i % 2 ? lighten(c, 0.5f) : c, r.range(0.5f, 0.9f)));
  }
  fill(img, polygon({{200, 25}, {130 - phase * 6.0f, 55}, {200, 85}}), withAlpha(lighten(c, 0.6f), 0.6f));
  return img;
}

}  // namespace

Image heroFigure(int hero, float height) {
  const Rig& rig = figureRig(hero);
  // At scale 1 the figure counts as 335 units tall, and 240 x 350 leaves a margin around it. A
  // height of 167.5 gives 0.5 and a canvas of 120 x 175. Frame 4 of the run is a stride with the
  // legs apart.
  float scale = height / 335;
  int w = static_cast<int>(240 * scale), h = static_cast<int>(350 * scale);
  return renderPose(rig, "paobu", 4, scale, {w * 0.45f, h - 6 * scale}, w, h);
}

Image heroPortrait(int hero, int w, int h) {
  const Rig& rig = figureRig(hero);
  // The root lies 80 units under the lower edge, so the legs are cut off and 235 units from there
  // upward fill the height. The empty name asks for no movement, which leaves the rest pose.
  float scale = h / 235.0f;
  return renderPose(rig, "", 0, scale, {w * 0.5f, h + 80 * scale}, w, h);
}

Image heroPose(int hero, const std::string& movement, float frame, float height) {
  const Rig& rig = figureRig(hero);
  float scale = height / 335;
  // This canvas is wider and deeper than heroFigure's because the movements shift the hip: fangun
  // lifts it by 120 and shuaidao lays the body flat.
  int w = static_cast<int>(400 * scale), h = static_cast<int>(420 * scale);
  return renderPose(rig, movement, frame, scale, {w * 0.5f, h - 60 * scale}, w, h);
}

void genHeroes(Out& out) {
  // heroRig is called directly here, since the cached rigs lack rootOffset and would stand off the
  // shadow in the game.
  for (int hero = 1; hero <= 5; ++hero) writeRig(out, fmt("heroSprites/loli%d", hero), heroRig(hero, rootOffset(hero)));
  // The hero node's own image only gives it a size: the armature draws the look.
  out.png("heroSprites/defaultSprite.png", Image(60, 90));
  out.png("heroSprites/heroShadle.png", shadow());
  for (int hero = 1; hero <= 5; ++hero) out.png(fmt("heroSprites/shootEffect%d.png", hero), shot(hero));
  out.png("heroSprites/ridePlane.png", plane());
  std::vector<Frame> pro;
  for (int i = 0; i < 4; ++i) pro.push_back({fmt("proEffect%d.png", i), coverBubble(i)});
  out.sheet("heroSprites/proEffect.plist", std::move(pro));
  std::vector<Frame> sprint;
  const char* tags[3] = {"B", "G", "R"};
  const Color cols[3] = {hex(0x5FC8FF), hex(0x6BF08A), hex(0xFF6A3D)};
  // Tags and colours are paired by index, and all fifteen frames go into one sheet although its
  // name ends in B.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 5; ++i) sprint.push_back({fmt("heroItem1%s0_%d.png", tags[c], i), sprintTrail(cols[c], i)});
  out.sheet("heroSprites/heroItem1B.plist", std::move(sprint));
}

}  // namespace ag
