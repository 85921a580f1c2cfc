// Explosions, damage fire and smoke, the warning sign, and the particle systems with their
// textures.
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {

namespace {


// One frame of an explosion: t from 0 (flash) to 1 (last wisps of smoke).
Image explosion(int size, float t, uint64_t seed) {
  Image img(size, size);
  float c = size / 2.0f, R = size * 0.46f;
  Rng r(seed);
  // The square root makes the fireball swell fast and then slow down: its radius starts at 0.35 R,
  // is already 0.675 R at t = 0.25 and ends at R.
  float fireR = R * (0.35f + 0.65f * std::sqrt(t));
  // Fire fades out at t = 1 / 1.4, about 0.71, and the clamp keeps later values from going
  // negative. With six frames, t = 0.6 still gives 0.16 and t = 0.8 gives 0.
  float fireA = std::max(0.0f, 1 - t * 1.4f);
  // Smoke starts and ends at zero: the first factor ramps up until t = 0.5, then 1 - t takes over.
  // The peak is 1 * 0.5 * 1.2 = 0.6.
  float smokeA = std::min(1.0f, t * 2) * (1 - t) * 1.2f;
  // genEffects passes the same seed for a whole sequence, so the puffs keep their angles and
  // relative distances from frame to frame. Adding or removing a random draw here also shifts the
  // sparks below, which read from the same generator.
  for (int i = 0; i < 7; ++i) {
    float a = r.range(0, 2 * kPi), d = r.range(0.2f, 0.6f) * fireR;
    Pt p{c + std::cos(a) * d, c + std::sin(a) * d - t * R * 0.3f};
    fill(img, circle(p, fireR * r.range(0.35f, 0.55f)), withAlpha(mix(hex(0x5A4A52), hex(0x2B2530), r.uni()), smokeA * 0.85f));
  }
  if (fireA > 0) {
    fill(img, circle({c, c}, fireR), withAlpha(pal::fire, fireA * 0.9f));
    fill(img, circle({c, c}, fireR * 0.7f), withAlpha(hex(0xFFB23B), fireA));
    fill(img, circle({c - fireR * 0.1f, c - fireR * 0.1f}, fireR * 0.42f), withAlpha(pal::fireCore, fireA));
    // The test also keeps 1 - t * 5 positive. Six frames show the flash in frame 0 alone, while
    // twelve show it in frames 0 to 2, the last at t = 2/11.
    if (t < 0.2f) fill(img, circle({c, c}, fireR * 0.3f), withAlpha(pal::white, 1 - t * 5));
  }
  for (int i = 0; i < 10; ++i) {
    float a = r.range(0, 2 * kPi), d = R * (0.3f + t * 0.8f) * r.range(0.7f, 1.1f);
    // Sparks past R are dropped so that they don't run off the canvas. Both draws come before the
    // test, so a dropped spark doesn't change where the later ones go.
    if (d > R) continue;
    Pt p{c + std::cos(a) * d, c + std::sin(a) * d};
    fill(img, circle(p, size * 0.02f * (1 - t) + 0.8f), withAlpha(pal::fireCore, 1 - t));
  }
  return img;
}

Image soldierPoof(int f) {
  Image img(72, 84);
  float t = f / 7.0f;
  // The soldier tips over and vanishes into a puff.
  if (f < 5) {
    Image s(56, 82);
    inked(s, rrect(17, 20, 39, 50, 6), pal::olive, pal::ink, 2.5f);
    inked(s, circle({28, 14}, 9), pal::skin, pal::ink, 2);
    inked(s, unite(ellipse({27, 10}, 12, 7), rrect(14, 10, 40, 14, 2)), pal::oliveDark, pal::ink, 2);
    drawScaled(img, s, {36, 46.0f + f * 3}, 1, -f * 18.0f, 1 - f * 0.15f);
  }
  Rng r(60);
  for (int i = 0; i < 6; ++i) {
    // Puffs sit 60 degrees apart on a ring that widens from 8 to 30 pixels and is flattened to 0.6
    // of its height. The sine brings their opacity to zero at both ends of the sequence.
    float a = i * kPi / 3 + 0.3f, d = 8 + t * 22;
    fill(img, circle({36 + std::cos(a) * d, 50 + std::sin(a) * d * 0.6f}, 6 + t * 10), withAlpha(pal::white, 0.8f * std::sin(t * kPi)));
  }
  for (int i = 0; i < 4; ++i) fill(img, star({r.range(14, 58), r.range(20, 70)}, 4 * (1 - t) + 1, 1.5f, 4), withAlpha(pal::fireCore, 1 - t));
  return img;
}

Image flame(int w, int h, int phase, float alpha) {
  Image img(w, h);
  float k = 0.85f + 0.15f * std::sin(phase * 1.7f);
  float cx = w / 2.0f;
  fill(img, ellipse({cx, h * 0.62f}, w * 0.42f * k, h * 0.36f), withAlpha(pal::fire, 0.85f * alpha));
  fill(img, polygon({{cx - w * 0.3f, h * 0.7f}, {cx + std::sin(phase * 1.3f) * w * 0.12f, h * 0.06f}, {cx + w * 0.3f, h * 0.7f}}), withAlpha(pal::fire, 0.9f * alpha));
  fill(img, ellipse({cx, h * 0.68f}, w * 0.22f, h * 0.22f * k), withAlpha(pal::fireCore, alpha));
  return img;
}

Image smokeColumn(int w, int h, int phase, bool dark) {
  Image img(w, h);
  Rng r(20);
  for (int i = 0; i < 7; ++i) {
    // Adding phase moves each puff up by one eighth of the path, and fmod sends it back to the
    // base: i = 6 at phase 2 gives 0.857 + 0.25 = 1.107, so 0.107. Phase 8 equals phase 0, so
    // eight frames loop, and the fade to zero at the top hides the wrap.
    float t = std::fmod(i / 7.0f + phase / 8.0f, 1.0f);
    float y = h * (0.9f - t * 0.8f), x = w * 0.5f + std::sin(t * 5 + i) * w * 0.12f;
    fill(img, circle({x, y}, w * (0.15f + t * 0.22f)), withAlpha(dark ? hex(0x2B2530) : hex(0x8C8C9A), 0.6f * (1 - t)));
  }
  return img;
}

Image overlayFire(int phase, bool jet) {
  Image img(280, 134);
  // jet changes only the seed and so the layout. Because neither seed depends on phase, the flames
  // keep their places while phase + i makes each flicker at its own moment.
  Rng r(jet ? 7 : 8);
  for (int i = 0; i < 5; ++i) {
    Image f = flame(36, 44, phase + i, 1);
    blit(img, f, static_cast<int>(r.range(60, 220)), static_cast<int>(r.range(40, 80)));
  }
  return img;
}

Image overlaySmoke(int phase) {
  Image img(280, 134);
  for (int i = 0; i < 3; ++i) {
    Image s = smokeColumn(60, 120, phase + i * 3, true);
    blit(img, s, 80 + i * 60, 0, 0.8f);
  }
  return img;
}

Image warning(bool bright) {
  Image img(64, 64);
  Color c = bright ? pal::gold : pal::goldDark;
  inked(img, polygon({{32, 4}, {60, 56}, {4, 56}}), linear({0, 4}, lighten(c, 0.3f), {0, 56}, c), pal::ink, 3);
  text(img, "!", 32, 52, label(36, pal::ink, 0), 0.5f);
  if (bright) stroke(img, polygon({{32, 0}, {64, 60}, {0, 60}}), 2, withAlpha(pal::white, 0.7f));
  return img;
}

Image softDot(int d, Color c) {
  Image img(d, d);
  float r = d / 2.0f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      // Distance is taken from pixel centres, hence the 0.5, and scaled so that the rim is 1. The
      // t < 1 test matters because the square would rise again outside: a corner at t = 1.4 would
      // get 0.16.
      float t = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      if (t < 1) img.blend(x, y, c, (1 - t) * (1 - t));
    }
  return img;
}

struct Rgba {
  float r, g, b, a;
};

PlistDict particle(const std::string& texture, int maxP, float rate, float duration, float life, float lifeVar,
                   float angle, float angleVar, float speed, float speedVar, float gx, float gy, float sxVar,
                   float syVar, float startSize, float startSizeVar, float endSize, Rgba start, Rgba end) {
  PlistDict d;
  d.integer("maxParticles", maxP)
      .real("emissionRate", rate)
      .real("duration", duration)
      .real("particleLifespan", life)
      .real("particleLifespanVariance", lifeVar)
      .real("angle", angle)
      .real("angleVariance", angleVar)
      .real("speed", speed)
      .real("speedVariance", speedVar)
      .real("gravityx", gx)
      .real("gravityy", gy)
      .real("radialAcceleration", 0)
      .real("radialAccelVariance", 0)
      .real("tangentialAcceleration", 0)
      .real("tangentialAccelVariance", 0)
      .real("sourcePositionVariancex", sxVar)
      .real("sourcePositionVariancey", syVar)
      .real("startParticleSize", startSize)
      .real("startParticleSizeVariance", startSizeVar)
      .real("finishParticleSize", endSize)
      .real("finishParticleSizeVariance", 0)
      .real("startColorRed", start.r)
      .real("startColorGreen", start.g)
      .real("startColorBlue", start.b)
      .real("startColorAlpha", start.a)
      .real("startColorVarianceRed", 0.05)
      .real("startColorVarianceGreen", 0.05)
      .real("startColorVarianceBlue", 0.05)
      .real("startColorVarianceAlpha", 0)
      .real("finishColorRed", end.r)
      .real("finishColorGreen", end.g)
      .real("finishColorBlue", end.b)
      .real("finishColorAlpha", end.a)
      .real("finishColorVarianceRed", 0)
      .real("finishColorVarianceGreen", 0)
      .real("finishColorVarianceBlue", 0)
      .real("finishColorVarianceAlpha", 0)
      .real("rotationStart", 0)
      .real("rotationStartVariance", 180)
      .real("rotationEnd", 0)
      .real("rotationEndVariance", 180)
      .integer("blendFuncSource", 770)
      .integer("blendFuncDestination", 1)
      .string("textureFileName", texture);
  return d;
}

}  // namespace

void genEffects(Out& out) {
  {
    std::vector<Frame> f;
    for (int i = 0; i < 6; ++i) f.push_back({fmt("m1Dead1_%d.png", i), explosion(96, i / 5.0f, 5)});
    out.sheet("monsters/mDeadEffect1.plist", std::move(f));
  }
  {
    std::vector<Frame> f;
    for (int i = 0; i < 12; ++i) f.push_back({fmt("mDead9_%d.png", i), explosion(192, i / 11.0f, 9)});
    for (int i = 0; i < 8; ++i) f.push_back({fmt("mDead6_1_%d.png", i), soldierPoof(i)});
    out.sheet("monsters/mDead9Effect.plist", std::move(f));
  }
  {
    std::vector<Frame> f;
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 8; ++i) f.push_back({fmt("mDeffect9_%d_%d.png", r, i), flame(36 + r * 8, 46 + r * 8, i + r * 3, 1)});
    for (int i = 0; i < 5; ++i) f.push_back({fmt("mDeffect9_2_%d.png", i), overlayFire(i, false)});
    for (int i = 0; i < 8; ++i) f.push_back({fmt("mDeffect9_3_%d.png", i), smokeColumn(60, 120, i, false)});
    for (int i = 0; i < 4; ++i) f.push_back({fmt("mDeffect9_4_%d.png", i), overlaySmoke(i)});
    for (int i = 0; i < 5; ++i) f.push_back({fmt("mDead10_0_%d.png", i), overlayFire(i, true)});
    for (int i = 0; i < 4; ++i) f.push_back({fmt("mDead10_1_%d.png", i), overlaySmoke(i + 2)});
    out.sheet("monsters/mDeffect9.plist", std::move(f));
  }
  out.sheet("ui/mainUi/ganTanHao.plist", {{"ganTanHao01.png", warning(true)}, {"ganTanHao02.png", warning(false)}});

  // Particle systems and their textures (relative to each file's folder).
  out.png("ui/item/coinPartical.png", softDot(32, pal::white));
  // A short burst: 100 a second for 0.25 seconds is about 25 particles, under the cap of 30. A
  // spread of 180 around 90 covers the full circle, and the negative gravity pulls the sparks
  // down.
  out.text("ui/item/coinPartical.plist",
           particle("coinPartical.png", 30, 100, 0.25f, 0.5f, 0.2f, 90, 180, 120, 40, 0, -220, 6, 6, 16, 6, 4,
                    {1, 0.85f, 0.3f, 1}, {1, 1, 0.6f, 0})
               .document());
  out.png("particles/fire.png", softDot(32, pal::white));
  out.text("particles/fire.plist",
           particle("fire.png", 40, 50, -1, 0.7f, 0.2f, 90, 15, 50, 15, 0, 30, 6, 2, 26, 6, 8, {1, 0.5f, 0.12f, 0.9f},
                    {0.55f, 0.1f, 0, 0})
               .document());
  out.png("particles/blade.png", softDot(32, pal::white));
  // Where a blade lands on an enemy: a four-pointed flash in a soft glow (drawn additively).
  {
    Image spark(48, 48);
    fill(spark, circle({24, 24}, 20), radial({24, 24}, 20, withAlpha(pal::fireCore, 0.55f), withAlpha(pal::fireCore, 0)));
    fill(spark, star({24, 24}, 23, 3.5f, 4, 0), withAlpha(pal::white, 0.95f));
    fill(spark, star({24, 24}, 12, 2.5f, 4, 45), withAlpha(hex(0xFFF3B0), 0.8f));
    fill(spark, circle({24, 24}, 4), pal::white);
    out.png("particles/cutSpark.png", spark);
  }
  const Rgba knife[7] = {{1, 1, 1, 1},        {0.35f, 0.66f, 0.99f, 1}, {0.83f, 0.24f, 0.04f, 1}, {0.32f, 0.73f, 1, 1},
                         {0.71f, 0.13f, 0.99f, 1}, {1, 0.08f, 0.08f, 1},  {0.91f, 0.77f, 0.08f, 1}};
  // particle7: the white blade's sparks.
  for (int k = 1; k <= 7; ++k) {
    // The table ends at index 6, so k = 7 takes white instead of reading past it.
    Rgba s = k < 7 ? knife[k] : Rgba{1, 1, 1, 1};
    // The end colour repeats the start with zero alpha, so sparks fade without changing hue. The
    // start size grows from 15 to 21 with k.
    out.text(fmt("particles/particle%d.plist", k),
             particle("blade.png", 60, 80, -1, 0.35f, 0.1f, 0, 180, 40, 20, 0, 0, 4, 4, 14.0f + k, 4, 0, s,
                      {s.r, s.g, s.b, 0})
                 .document());
  }
}

}  // namespace ag
