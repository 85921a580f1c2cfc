// Enemy looks and their animation and overlay frames. Aircraft face left (they come in from
// the right); overlays of aircraft share the aircraft's size and sit at its origin.
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {

// Needed by monsterLook(), which passes ids 20 and 21 on to it. The declaration stays outside the
// anonymous namespace below: inside it the name would have internal linkage and would not link to
// the definition.
Image bossLook(int id);

namespace {


// Paints back to front, as the painters below do: the two red polygons come first so that the body
// covers their inner ends. The phase only drives the spark on the fuse. A negative phase leaves
// the spark out, and phase 0 gives it a radius of 5.
Image bomb(int phase) {
  Image img(48, 48);
  fill(img, polygon({{8, 30}, {2, 40}, {14, 38}}), pal::red);
  fill(img, polygon({{30, 40}, {34, 47}, {22, 44}}), pal::red);
  inked(img, circle({22, 26}, 16), radial({16, 20}, 24, hex(0x5A5F73), hex(0x1E2030)), pal::ink, 2.5f);
  fill(img, ellipse({16, 19}, 5, 3), withAlpha(pal::white, 0.5f));
  stroke(img, capsule({32, 14}, {42, 6}, 0.1f), 3, hex(0xC8A26B));
  if (phase >= 0) fill(img, star({43, 5}, 5.0f + phase, 2, 6), pal::fireCore);
  return img;
}

Image fuseSpark(int phase) {
  // The star grows by 1 a phase. At phase 3 its radius is 9 + 3 = 12, half of this 24 point frame,
  // so a higher phase would be cut off at the edges.
  Image img(24, 24);
  // Seeding from the phase gives each frame its own four specks. In the loop below the braces fix
  // the order of the draws, x before y.
  Rng r(3 + phase);
  fill(img, circle({12, 12}, 6.0f + (phase % 2) * 2), withAlpha(pal::fire, 0.5f));
  fill(img, star({12, 12}, 9.0f + phase, 3, 7, phase * 13.0f), pal::fireCore);
  for (int i = 0; i < 4; ++i) fill(img, circle({r.range(3, 21), r.range(3, 21)}, 1.2f), pal::white);
  return img;
}

// Drawn upright, nose at the top, unlike the aircraft. The fins come first so that the body
// overlaps their roots. If the height or the tail changes here, the empty rows in exhaust() have
// to change with it.
Image missile() {
  Image img(28, 80);
  inked(img, polygon({{4, 70}, {2, 78}, {12, 72}}), pal::red, pal::ink, 1.5f);
  inked(img, polygon({{24, 70}, {26, 78}, {16, 72}}), pal::red, pal::ink, 1.5f);
  inked(img, unite(rrect(8, 18, 20, 74, 4), ellipse({14, 18}, 6, 14)), linear({8, 0}, pal::metalLight, {20, 0}, pal::metal), pal::ink, 2);
  fill(img, ellipse({14, 10}, 4.5f, 7), pal::red);
  fill(img, rrect(8, 40, 20, 45, 0), pal::gold);
  return img;
}

// The missile hangs its flames by their top edge 50 points above its own bottom, where its tail
// is 4 points up: the frame's top 46 rows are empty, so the flame starts at the nozzle instead of
// over the body.
Image exhaust(int phase, bool core) {
  constexpr float kNozzle = 46;
  Image img(24, 56 + static_cast<int>(kNozzle));
  // Phases 0 to 3 give lengths of 40, 50, 40 and 44. The longest flame ends at 46 + 50 = 96,
  // inside the frame height of 102.
  float len = 40.0f + (phase % 2) * 10 - (phase == 3 ? 6 : 0);
  Color c = core ? pal::fireCore : pal::fire;
  // This is half the flame's width at the nozzle. Core and outer flame share len, so for the same
  // phase the narrow core ends at the same tip as the wide flame.
  float wdt = core ? 5 : 9;
  fill(img, polygon({{12 - wdt, kNozzle}, {12 + wdt, kNozzle}, {12, kNozzle + len}}), withAlpha(c, core ? 1.0f : 0.85f));
  return img;
}

Image fence() {
  Image img(90, 110);
  for (int i = 0; i < 3; ++i) inked(img, rrect(8.0f + i * 34, 8, 16.0f + i * 34, 106, 2), hex(0x6E4526), pal::ink, 2);
  for (int row = 0; row < 4; ++row) {
    float y = 22.0f + row * 22;
    for (int x = 0; x < 84; x += 8) {
      // Each piece of wire starts at y and ends 4 points below or above it by turns: down at x 0,
      // up at x 8, down at x 16. The last piece runs from 80 to 88, inside the 90 point frame.
      stroke(img, capsule({static_cast<float>(x), y}, {x + 8.0f, y + (x % 16 ? -4.0f : 4.0f)}, 0.1f), 2, pal::metalLight);
      fill(img, star({x + 4.0f, y}, 3.5f, 1, 4), pal::metal);
    }
  }
  return img;
}

// The phase moves the dark specks, through the seed, and adds a glow when it is not 0. Wing and
// hull turn by the same -38 about the same centre; change one alone and they come apart.
Image wreck(int phase) {
  Image img(170, 125);
  // A crashed fuselage, tail up-left, nose buried bottom-right.
  Shape body = rotated(rrect(20, 52, 170, 84, 16), {95, 68}, -38);
  inked(img, rotated(polygon({{70, 60}, {120, 60}, {150, 104}, {110, 104}}), {95, 68}, -38), hex(0x4A4F58), pal::ink, 2.5f);
  inked(img, body, linear({0, 20}, hex(0x7A828C), {0, 120}, hex(0x3A3E46)), pal::ink, 3);
  inked(img, polygon({{34, 6}, {62, 2}, {58, 40}, {40, 44}}), hex(0x5A6068), pal::ink, 2.5f);
  fill(img, star({48, 22}, 7, 3, 5), pal::red);
  for (int i = 0; i < 5; ++i) fill(img, circle({60.0f + i * 18, 44.0f + i * 14}, 6), withAlpha(hex(0x241C18), 0.55f));
  for (int i = 0; i < 4; ++i) fill(img, circle({70.0f + i * 16, 66.0f + i * -12 + 20}, 4), withAlpha(pal::ink, 0.6f));
  fill(img, ellipse({130, 118}, 40, 7), withAlpha(hex(0x6E4526), 0.9f));
  Rng r(40 + phase);
  for (int i = 0; i < 6; ++i) fill(img, circle({r.range(60, 150), r.range(60, 110)}, r.range(2, 4)), withAlpha(pal::ink, 0.5f));
  if (phase) fill(img, circle({120, 96}, 10), withAlpha(pal::fire, 0.6f));
  return img;
}

Image spikes() {
  Image img(80, 50);
  inked(img, rrect(4, 36, 76, 47, 3), pal::metalDark, pal::ink, 2);
  for (int i = 0; i < 6; ++i) {
    // Spikes stand at x 8 to 72 in steps of 12.8. Their feet at y 38 reach 2 points into the
    // plate, which starts at 36, so no gap shows between them.
    float x = 8.0f + i * 12.8f;
    inked(img, polygon({{x - 5, 38}, {x + 1, 6}, {x + 6, 38}}), linear({0, 6}, pal::white, {0, 38}, pal::metal), pal::ink, 2);
  }
  return img;
}

Image barrier(int phase) {
  Image img(100, 100);
  float t = phase / 4.0f;  // 0 lying flat .. 1 upright
  // The board is 24 high at phase 0, 57 at phase 2 and 90 at phase 4, which puts its top edge at y
  // 72, 39 and 6. A phase above 4 would push the top out of the frame.
  float h = 24 + 66 * t;
  inked(img, rrect(10, 96 - 10, 90, 98, 3), hex(0x6E4526), pal::ink, 2);
  Shape board = rrect(8, 96 - h, 92, 92, 6);
  inked(img, board, linear({0, 96 - h}, hex(0xD79A5B), {0, 92}, hex(0x9C6433)), pal::ink, 3);
  for (int i = 0; i < 4; ++i) {
    float x = 12.0f + i * 22;
    // The last stripe starts at x 78 and leans out to 102, past the board's edge at 92. The
    // intersection trims it there and along the rounded corners.
    fill(img, intersect(board, polygon({{x, 92}, {x + 12, 92}, {x + 24, 96 - h}, {x + 12, 96 - h}})), pal::red);
  }
  for (float y = 96 - h + 8; y < 90; y += 18) fill(img, rrect(10, y, 90, y + 3, 1), withAlpha(pal::ink, 0.35f));
  return img;
}

Image soldier(int phase) {
  Image img(56, 82);
  // Six phases make one full stride. The sine runs 0, 0.87, 0.87, 0, -0.87, -0.87, so the feet
  // swing up to 7 points either way, and phase 6 would match phase 0.
  float a = std::sin(phase / 6.0f * 2 * kPi);
  float legA = a * 8, armA = -a * 6;
  // Legs, body, head with helmet, rifle. Feet at y 56 (the shadow sits under them).
  inked(img, capsule({24, 40}, {20 + legA, 56}, 4.5f), pal::oliveDark, pal::ink, 2);
  inked(img, capsule({30, 40}, {34 - legA, 56}, 4.5f), pal::olive, pal::ink, 2);
  inked(img, rrect(17, 20, 39, 44, 6), linear({0, 20}, lighten(pal::olive, 0.2f), {0, 44}, pal::oliveDark), pal::ink, 2.5f);
  fill(img, rrect(17, 36, 39, 40, 1), hex(0x3A2A1A));
  inked(img, circle({28, 14}, 9), pal::skin, pal::ink, 2);
  inked(img, unite(ellipse({27, 10}, 12, 7), rrect(14, 10, 40, 14, 2)), pal::oliveDark, pal::ink, 2);
  fill(img, rrect(20, 14, 26, 17, 1), pal::ink);
  // Rifle and arm shift by the same armA, at most about 5 points, so the hand stays on the weapon.
  // The arm comes last because it lies over the rifle.
  inked(img, rrect(2, 27 + armA, 34, 32 + armA, 2), pal::metalDark, pal::ink, 1.5f);
  inked(img, capsule({30, 26}, {18, 30 + armA}, 3.5f), pal::olive, pal::ink, 1.5f);
  return img;
}

Image drone() {
  Image img(70, 44);
  for (int s = 0; s < 2; ++s) {
    // The masts end at y 18, where they meet the hull: at x 14 the ellipse's top edge is at 24 -
    // 12 * sqrt(1 - (21/24)^2) = 18.2. Rotors moved sideways need masts of another length.
    float x = s ? 56.0f : 14.0f;
    fill(img, ellipse({x, 8}, 13, 3), withAlpha(pal::metalLight, 0.8f));
    fill(img, rrect(x - 1.5f, 8, x + 1.5f, 18, 0), pal::ink);
  }
  inked(img, ellipse({35, 24}, 24, 12), linear({0, 12}, pal::metalLight, {0, 36}, pal::metalDark), pal::ink, 2.5f);
  inked(img, circle({24, 26}, 7), pal::ink, pal::ink, 1);
  fill(img, circle({24, 26}, 4), pal::red);
  fill(img, circle({22.5f, 24.5f}, 1.5f), pal::white);
  fill(img, rrect(30, 36, 42, 40, 2), pal::metalDark);
  return img;
}

Image diveBomber() {
  Image img(60, 36);
  inked(img, polygon({{40, 16}, {58, 4}, {56, 20}}), pal::red, pal::ink, 2);
  // The two shapes are united before inking, so one outline runs round both. Inked one by one,
  // they would show a line across the joint.
  inked(img, unite(ellipse({28, 20}, 26, 9), polygon({{20, 22}, {40, 22}, {34, 34}, {24, 34}})), linear({0, 10}, pal::metalLight, {0, 34}, pal::metal), pal::ink, 2.5f);
  fill(img, ellipse({12, 17}, 6, 4), hex(0x9FE3FF));
  return img;
}

// Heavy bomber (id 9): 280 x 134, nose left, propellers on the wing.
Image bomberBody(int phase) {
  // The overlay painters for id 9 repeat this canvas size and share its coordinates, which is why
  // they can be laid on at 0, 0. If one is resized, the others must follow.
  Image img(280, 134);
  Color body = hex(0x6A7A5A), bodyD = hex(0x3F4A33);
  inked(img, polygon({{214, 60}, {262, 14}, {276, 16}, {262, 70}}), bodyD, pal::ink, 3);
  inked(img, unite(ellipse({140, 70}, 128, 30), ellipse({30, 66}, 24, 22)), linear({0, 40}, lighten(body, 0.25f), {0, 100}, bodyD), pal::ink, 3);
  inked(img, polygon({{90, 74}, {190, 74}, {160, 118}, {120, 118}}), body, pal::ink, 3);
  fill(img, ellipse({28, 58}, 14, 9), hex(0x9FE3FF));
  for (int i = 0; i < 6; ++i) fill(img, circle({70.0f + i * 22, 64}, 4), hex(0xFFE08A));
  fill(img, star({200, 80}, 10, 4.5f, 5), pal::red);
  // This tail light is all that the phase changes: bright in frames 1 and 3, dim in frames 0, 2
  // and 4.
  if (phase % 2) fill(img, circle({262, 20}, 4), pal::red);
  else fill(img, circle({262, 20}, 4), withAlpha(pal::red, 0.4f));
  return img;
}

Image bomberProps(int phase) {
  Image img(280, 134);
  for (float x : {110.0f, 170.0f}) {
    inked(img, ellipse({x, 96}, 12, 10), pal::metalDark, pal::ink, 2);
    float a = phase * 36.0f * kPi / 180;
    // Centre and half height both follow the cosine, so one end of the blade stays 2 points past
    // the hub's centre at y 96. Phase 0 gives centre 74 and half height 24, phase 2 gives 89.2 and
    // 8.8, and phase 3 flips below the hub to 102.8. The added 2 keeps the ellipse from collapsing
    // when the cosine nears zero.
    fill(img, ellipse({x, 96 - 22 * std::cos(a)}, 5, 22 * std::fabs(std::cos(a)) + 2), withAlpha(pal::metalLight, 0.55f));
  }
  return img;
}

Image bombBay(int phase) {
  Image img(280, 134);
  // The bay's lower edge goes through 100, 104.7, 109.3 and 114 in phases 0 to 3 and then holds,
  // so frames 3, 4 and 5 are alike.
  float open = std::min(1.0f, phase / 3.0f);
  inked(img, rrect(122, 96, 158, 100 + 14 * open, 2), pal::ink, pal::ink, 1);
  // The bomb shows from phase 2, centred at y 110.7, and sinks to 114 at phase 3, using the same
  // factor as the bay.
  if (phase >= 2) inked(img, ellipse({140, 104 + 10 * open}, 9, 6), hex(0x2E3142), pal::ink, 1.5f);
  return img;
}

Image bomberExhaust(int boost, int phase) {
  Image img(280, 134);
  // Lengths are 22, 27, 32 without boost and 40, 45, 50 with it; phases 3 and 4 repeat 0 and 1.
  // Only a fraction of len reaches the shapes below, as just 12 columns lie to the right of x 268.
  float len = (boost ? 40 : 22) + (phase % 3) * 5;
  for (float y : {62.0f, 78.0f}) {
    fill(img, polygon({{268, y - 5}, {268 + len * 0.3f, y}, {268, y + 5}}), withAlpha(pal::fire, 0.8f));
    fill(img, ellipse({258, y}, 10 + len * 0.2f, 5), withAlpha(pal::fireCore, 0.7f));
  }
  return img;
}

Image runningLights(int phase) {
  Image img(280, 134);
  // The fixed seed keeps the eight lights in the same places in every frame. Seeding from the
  // phase, as fuseSpark() does, would make them jump about.
  Rng r(9);
  for (int i = 0; i < 8; ++i) {
    float x = r.range(30, 250), y = r.range(40, 110);
    // Each light is on in one phase out of three: phase 0 lights 0, 3 and 6, phase 1 lights 2 and
    // 5, phase 2 lights 1, 4 and 7. Frame 9 therefore equals frame 0.
    bool on = (i + phase) % 3 == 0;
    fill(img, circle({x, y}, on ? 6.0f : 3.0f), withAlpha(i % 2 ? pal::fireCore : hex(0x9FE3FF), on ? 0.9f : 0.4f));
  }
  return img;
}

// Jet fighter (id 10): 280 x 134.
Image jetBody(int phase) {
  // The canopy, missile and burner overlays depend on this size and these coordinates, as the id 9
  // overlays do on theirs. The phase only switches the tail light.
  Image img(280, 134);
  Color body = hex(0x7C8A99), bodyD = hex(0x46505C);
  inked(img, polygon({{200, 62}, {250, 18}, {268, 20}, {250, 70}}), bodyD, pal::ink, 3);
  inked(img, polygon({{4, 72}, {60, 56}, {250, 58}, {262, 80}, {60, 86}}), linear({0, 56}, lighten(body, 0.25f), {0, 86}, bodyD), pal::ink, 3);
  inked(img, polygon({{100, 80}, {200, 80}, {230, 122}, {170, 122}}), body, pal::ink, 3);
  fill(img, polygon({{40, 66}, {120, 62}, {120, 68}, {40, 72}}), withAlpha(pal::white, 0.3f));
  fill(img, star({214, 96}, 9, 4, 5), pal::red);
  fill(img, circle({250, 24}, 3.5f), phase % 2 ? pal::red : withAlpha(pal::red, 0.4f));
  return img;
}

Image jetCanopy() {
  Image img(280, 134);
  inked(img, ellipse({70, 56}, 30, 10), linear({0, 46}, hex(0xCFF4FF), {0, 66}, hex(0x4FA3D6)), pal::ink, 2.5f);
  return img;
}

Image jetMissile() {
  Image img(280, 134);
  inked(img, rrect(120, 96, 190, 104, 4), pal::metalLight, pal::ink, 2);
  fill(img, polygon({{120, 96}, {110, 100}, {120, 104}}), pal::red);
  return img;
}

Image jetBurner() {
  Image img(280, 134);
  // The flame starts at x 258, 4 points inside the end of the tail at 262, so no gap opens. Its
  // tip touches the frame's right edge; a longer flame would need a wider canvas for all the id 10
  // frames.
  fill(img, polygon({{258, 62}, {280, 70}, {258, 78}}), withAlpha(pal::fire, 0.9f));
  fill(img, ellipse({262, 70}, 10, 5), pal::fireCore);
  return img;
}

Image tank(int phase) {
  Image img(220, 130);
  Color body = hex(0x5E7A3A), bodyD = hex(0x34471F);
  // From here the parts go back to front, and each overlaps the one before: the turret covers the
  // foot of the hatch and the gun's inner end, the hull the turret's base, the track the hull's
  // lower edge.
  inked(img, rrect(84, 30, 150, 38, 3), pal::metalDark, pal::ink, 2);  // hatch
  inked(img, rrect(-10, 54, 80, 64, 4), linear({0, 54}, pal::metalLight, {0, 64}, pal::metal), pal::ink, 2.5f);  // gun, pointing left
  inked(img, rrect(70, 36, 160, 76, 14), linear({0, 36}, lighten(body, 0.2f), {0, 76}, bodyD), pal::ink, 3);
  inked(img, polygon({{16, 74}, {204, 74}, {214, 96}, {6, 96}}), body, pal::ink, 3);
  inked(img, rrect(10, 94, 210, 124, 15), hex(0x2B2D35), pal::ink, 3);
  for (int i = 0; i < 7; ++i) {
    float x = 28.0f + i * 27;
    inked(img, circle({x, 109}, 10), pal::metal, pal::ink, 2);
    // A phase turns the spokes by 25 degrees, and each wheel is 10 degrees ahead of its left
    // neighbour so that they don't move in step. Wheel 3 at phase 1 stands at 25 + 30 = 55
    // degrees.
    float a = (phase * 25 + i * 10) * kPi / 180;
    fill(img, capsule({x - std::cos(a) * 7, 109 - std::sin(a) * 7}, {x + std::cos(a) * 7, 109 + std::sin(a) * 7}, 1.5f), pal::metalDark);
  }
  fill(img, star({120, 56}, 9, 4, 5), pal::red);
  return img;
}

Image blade() {
  Image img(40, 40);
  // Centred in a square frame, so the blade can be turned about the middle. The radius of 18
  // leaves 2 points for the outline.
  inked(img, star({20, 20}, 18, 6, 4, 10), linear({0, 2}, pal::white, {0, 38}, pal::metal), pal::ink, 2);
  fill(img, circle({20, 20}, 4), pal::red);
  return img;
}

Image orb(Color c) {
  Image img(44, 44);
  fill(img, circle({22, 22}, 21), withAlpha(c, 0.35f));
  // The gradient is centred 4 points up and left of the ball, which places the highlight; the
  // given colour tints both the rim and the halo.
  inked(img, circle({22, 22}, 15), radial({18, 18}, 20, pal::white, c), pal::ink, 2);
  return img;
}

Image mine() {
  Image img(50, 50);
  for (int i = 0; i < 8; ++i) {
    // Spikes go out every 45 degrees to 22 points from the centre. The shell, radius 15, is
    // painted afterwards and hides their inner ends.
    float a = i * 45 * kPi / 180;
    inked(img, capsule({25, 25}, {25 + std::cos(a) * 22, 25 + std::sin(a) * 22}, 3), pal::metal, pal::ink, 1.5f);
  }
  inked(img, circle({25, 25}, 15), radial({20, 20}, 22, pal::metalLight, pal::metalDark), pal::ink, 2.5f);
  fill(img, circle({25, 25}, 5), pal::red);
  return img;
}

Image fireball() {
  Image img(50, 50);
  fill(img, circle({25, 25}, 23), withAlpha(pal::fire, 0.35f));
  // The tail streams to the right, so the ball leads to the left. It is painted before the ball,
  // which covers the joint.
  fill(img, polygon({{46, 12}, {30, 10}, {8, 24}, {30, 40}, {46, 38}, {34, 25}}), withAlpha(pal::fire, 0.9f));
  inked(img, circle({22, 25}, 13), radial({19, 21}, 16, pal::white, pal::fireCore), darken(pal::fire, 0.2f), 2);
  return img;
}

Image iceShard() {
  Image img(50, 50);
  inked(img, polygon({{4, 25}, {20, 10}, {46, 18}, {46, 32}, {20, 40}}), linear({0, 10}, hex(0xE8FBFF), {0, 40}, hex(0x6FC7F0)), pal::ink, 2.5f);
  fill(img, polygon({{10, 25}, {22, 15}, {40, 20}}), withAlpha(pal::white, 0.6f));
  return img;
}

Image motorbike() {
  Image img(96, 64);
  for (float x : {18.0f, 78.0f}) {
    inked(img, circle({x, 48}, 14), pal::ink, pal::ink, 1);
    fill(img, circle({x, 48}, 7), pal::metalLight);
  }
  inked(img, polygon({{16, 40}, {40, 24}, {72, 24}, {84, 40}, {60, 46}}), linear({0, 24}, pal::red, {0, 46}, pal::redDark), pal::ink, 2.5f);
  inked(img, capsule({10, 20}, {24, 32}, 3), pal::metal, pal::ink, 1.5f);
  fill(img, circle({86, 32}, 4), pal::fireCore);
  return img;
}

Image gunship() {
  Image img(260, 130);
  inked(img, rrect(20, 6, 240, 12, 3), withAlpha(pal::metalLight, 0.8f), pal::ink, 2);
  // The mast runs from the rotor down to y 30, the top of the hull ellipse (64 - 34). The rotor is
  // part of this single image, not an overlay as on id 9.
  fill(img, rrect(126, 12, 134, 30, 0), pal::ink);
  inked(img, polygon({{180, 56}, {252, 40}, {256, 56}, {190, 70}}), hex(0x3F4A33), pal::ink, 3);
  inked(img, unite(ellipse({110, 64}, 86, 34), ellipse({40, 70}, 30, 26)), linear({0, 30}, hex(0x8C9A6A), {0, 100}, hex(0x3F4A33)), pal::ink, 3);
  fill(img, ellipse({42, 58}, 20, 12), hex(0x9FE3FF));
  inked(img, rrect(60, 98, 160, 106, 3), pal::metalDark, pal::ink, 2);
  inked(img, rrect(20, 84, 60, 92, 3), pal::metal, pal::ink, 2);
  fill(img, star({130, 66}, 9, 4, 5), pal::red);
  return img;
}

}  // namespace

// The base look of a monster (frame "monster%d_0.png"), also used by previews and menus.
Image monsterLook(int id) {
  // Animated looks use phase 0, except id 5: barrier(4) is the upright board, which the sheet
  // calls monster5_4.png, while monster5_0.png lies flat.
  switch (id) {
    case 0: return bomb(0);
    case 1: return missile();
    case 2: return fence();
    case 3: return wreck(0);
    case 4: return spikes();
    case 5: return barrier(4);
    case 6: return soldier(0);
    case 7: return drone();
    case 8: return diveBomber();
    case 9: return bomberBody(0);
    case 10: return jetBody(0);
    case 11: return tank(0);
    case 12: return blade();
    case 13: return orb(hex(0xB070FF));
    case 14: return mine();
    case 15: return fireball();
    case 16: return iceShard();
    case 17: return motorbike();
    case 24: return gunship();
    case 20:
    case 21: return bossLook(id);
    // An id without a look, such as 18, yields an 8 x 8 image with nothing painted on it instead
    // of an error, so callers can't tell a wrong id from the result alone.
    default: return Image(8, 8);
  }
}

// Lays overlays on the base look for ids 9 and 10; other ids come back as monsterLook() made them.
// Order matters for the jet, as the later overlay covers the earlier. The bomber's bay and running
// lights are left out.
Image composedAircraft(int id) {
  Image img = monsterLook(id);
  if (id == 9) {
    blit(img, bomberProps(1), 0, 0);
    blit(img, bomberExhaust(0, 0), 0, 0);
  } else if (id == 10) {
    blit(img, jetBurner(), 0, 0);
    blit(img, jetMissile(), 0, 0);
    blit(img, jetCanopy(), 0, 0);
  }
  return img;
}

// Frame names have to be unique across all the sheets of one Out, not just within a sheet:
// Out::sheet() reports a repeated name and the run then fails.
void genMonsters(Out& out) {
  {
    std::vector<Frame> f;
    // Ids 3, 5, 6, 9, 10 and 11 are missing here because they get sheets of their own below.
    // Adding one of them would define its first frame twice.
    for (int id : {0, 1, 2, 4, 7, 8, 12, 13, 14, 15, 16, 24}) f.push_back({fmt("monster%d_0.png", id), monsterLook(id)});
    // Id 17 is not in the list above, so it is added by hand; putting it there as well would make
    // a duplicate.
    f.push_back({"monster17_0.png", motorbike()});
    for (int i = 0; i < 4; ++i) {
      f.push_back({fmt("bombFire%d.png", i), fuseSpark(i)});
      f.push_back({fmt("effect1_%d.png", i), exhaust(i, false)});
      f.push_back({fmt("effect2_%d.png", i), exhaust(i, true)});
    }
    out.sheet("monsters/monsterImages.plist", std::move(f));
  }
  out.sheet("monsters/monster3.plist", {{"monster3_0.png", wreck(0)}, {"monster3_1.png", wreck(1)}});
  {
    std::vector<Frame> f;
    // Five frames match the divisor of 4 in barrier(), from flat at 0 to upright at 4. Change the
    // count and the divisor together.
    for (int i = 0; i < 5; ++i) f.push_back({fmt("monster5_%d.png", i), barrier(i)});
    out.sheet("monsters/monster5.plist", std::move(f));
  }
  {
    std::vector<Frame> f;
    // Six frames are one whole stride in soldier(); fewer would break the loop.
    for (int i = 0; i < 6; ++i) f.push_back({fmt("monster6_%d.png", i), soldier(i)});
    out.sheet("monsters/monster6.plist", std::move(f));
  }
  {
    std::vector<Frame> f;
    for (int i = 0; i < 5; ++i) f.push_back({fmt("monster9_%d.png", i), bomberBody(i)});
    for (int i = 0; i < 5; ++i) f.push_back({fmt("effect9_0_%d.png", i), bomberProps(i)});
    for (int i = 0; i < 6; ++i) f.push_back({fmt("effect9_1_%d.png", i), bombBay(i)});
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < 5; ++i) f.push_back({fmt("effect9_2_%d_%d.png", b, i), bomberExhaust(b, i)});
    for (int i = 0; i < 10; ++i) f.push_back({fmt("effect9_3_%d.png", i), runningLights(i)});
    out.sheet("monsters/monster9.plist", std::move(f));
  }
  {
    std::vector<Frame> f;
    for (int i = 0; i < 4; ++i) f.push_back({fmt("monster10_%d.png", i), jetBody(i)});
    f.push_back({"effect10_0_0.png", jetCanopy()});
    f.push_back({"effect10_1_0.png", jetMissile()});
    f.push_back({"effect10_2_0.png", jetBurner()});
    out.sheet("monsters/monster10.plist", std::move(f));
  }
  out.sheet("monsters/monster11.plist", {{"monster11_0.png", tank(0)}, {"monster11_1.png", tank(1)}});

  // The life bar's background is a plain image outside any sheet, so it has no frame name.
  Image life(90, 12);
  inked(life, rrect(2, 2, 88, 10, 4), pal::white, pal::ink, 2);
  out.png("monsters/lifeBkg.png", life);
}

}  // namespace ag
