// Level backgrounds (three scrolling layers for sets 0 and 1, full pictures for sets 2 and 3),
// menu and screen backgrounds, story and tip pictures.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assetgen/art.h"

namespace ag {

// Paints the game's backdrops in code from fills, ridges and shapes, and hands the finished images
// to an output writer. Each painter builds and returns its own Image, working from the farthest
// thing to the nearest because later fills cover earlier ones, with y growing downwards.
// Randomness comes from local generators with fixed seeds, so the painters share no state and can
// run in any order. Menu, thumbnail and story pictures are composed from the same layer painters
// that produce the level art. genBackgrounds runs them all and names the outputs, while
// levelLayerImage and fullBackgroundImage render single backdrops for other callers.
Image heroPortrait(int heroId, int w, int h);
Image heroFigure(int heroId, float height);
Image monsterLook(int id);

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kLayerW = 984;  // one copy of a layer; with its bleed it fits a 1024 texture
// Screen shakes move the map up to about 20 px up and right, and overlapping ones that are cut
// short leave it as far the other way: the art reaches this far beyond the screen's edges.
constexpr int kBleed = 32;

// Fills each column from the ridge line down to the bottom, anti-aliased along the ridge.
void ridge(Image& img, const std::function<float(float)>& top, const Paint& p, float bottom = 1e9f) {
  for (int x = 0; x < img.w(); ++x) {
    // Sampled at the pixel centre. A top of 10.25 gives row 10 a coverage of 0.75 and row 11
    // onwards full coverage; a negative top starts at row 0 fully covered, and one below the
    // bottom draws nothing.
    float t = top(x + 0.5f);
    int y0 = std::max(0, static_cast<int>(std::floor(t)));
    int y1 = std::min(img.h(), static_cast<int>(std::ceil(std::min(bottom, static_cast<float>(img.h())))));
    for (int y = y0; y < y1; ++y) {
      float cov = std::clamp(y + 1 - t, 0.0f, 1.0f);
      img.blend(x, y, p(x + 0.5f, y + 0.5f), cov);
    }
  }
}

// A periodic height profile: seamless over the image width.
std::function<float(float)> waves(float base, std::vector<std::pair<int, float>> harmonics, float W, uint64_t seed) {
  // The phases depend only on the seed and the number of harmonics, so calling again with the same
  // arguments gives the same curve. farLayer relies on this to plant its trees on a ridge it has
  // already drawn.
  Rng r(seed);
  std::vector<float> ph;
  for (size_t i = 0; i < harmonics.size(); ++i) ph.push_back(r.range(0, kTau));
  // Captures by value, since the returned function outlives the parameters and the phase list.
  return [=](float x) {
    float y = base;
    // The harmonic number must be whole: the sine then makes complete cycles over W and the height
    // at x = W equals that at 0. The height stays within base plus or minus the sum of the
    // amplitudes, so base 24 with 3 and 1.5 stays between 19.5 and 28.5.
    for (size_t i = 0; i < harmonics.size(); ++i) y += harmonics[i].second * std::sin(kTau * harmonics[i].first * x / W + ph[i]);
    return y;
  };
}

// Draws a shape at x and at x +- width so wrapped copies keep the layer seamless.
template <class F>
void wrapped(float W, F draw) {
  // With W = 1016, a shape at x = 1000 runs off the right edge, and this copy at -16 supplies the
  // missing part at the left edge. The copy at +W does the same for shapes crossing the left edge.
  draw(-W);
  draw(0.0f);
  draw(W);
}

// The tile with bleed added: `left` columns wrapped round from its right end (so the two copies
// still join seamlessly), `top` rows repeating its first row (sky) and `bottom` rows mirroring
// its last ones (ground texture goes on).
Image withBleed(const Image& tile, int left, int top, int bottom) {
  Image out(tile.w() + left, tile.h() + top + bottom);
  for (int y = 0; y < out.h(); ++y) {
    int sy = y - top;
    if (sy < 0) sy = 0;
    if (sy >= tile.h()) sy = std::max(0, 2 * tile.h() - 1 - sy);
    for (int x = 0; x < out.w(); ++x) out.setPremul(x, y, tile.at((x - left + tile.w()) % tile.w(), sy));
  }
  return out;
}

Frame bleedFrame(std::string name, const Image& tile, int left, int top, int bottom) {
  return {std::move(name), withBleed(tile, left, top, bottom), left, top, tile.w(), tile.h()};
}

// Joins four overlapping ellipses and circles around (x, y) into one shape, so that a single
// gradient runs over the whole cloud with no inner edges. Its size scales with s: at s = 1 it
// reaches from 45 above y to 20 below.
void cloud(Image& img, float x, float y, float s, Color c) {
  Shape sh = unite(unite(ellipse({x, y}, 46 * s, 20 * s), circle({x - 20 * s, y - 12 * s}, 22 * s)),
                   unite(circle({x + 14 * s, y - 18 * s}, 27 * s), ellipse({x + 38 * s, y - 2 * s}, 26 * s, 16 * s)));
  // Drawn first and 2 larger than the cloud, so only a soft darker rim remains visible around it.
  fill(img, offset(sh, 2), withAlpha(darken(c, 0.1f), 0.5f));
  fill(img, sh, linear({0, y - 40 * s}, c, {0, y + 20 * s}, mix(c, hex(0xC9DDF0), 0.6f)));
}

// Set 0 gives a bright day and any other value a dusk. The sun is drawn without wrapped copies
// because its disc and halo stay clear of both side edges.
Image skyLayer(int set) {
  Image img(kLayerW, 480);
  float W = kLayerW;
  if (set == 0) {
    fill(img, rrect(0, 0, W, 480, 0), linear({0, 0}, hex(0x2F6DC0), {0, 420}, hex(0xBFE9F7)));
    fill(img, circle({760, 110}, 70), withAlpha(hex(0xFFF3B0), 0.25f));
    fill(img, circle({760, 110}, 42), hex(0xFFF6C9));
    Rng r(11);
    for (int i = 0; i < 7; ++i) {
      // Each cloud gets its own slot of W / 7, about 145, plus a jitter, which keeps them spread
      // out. The random values are taken before wrapped runs, so its three copies are identical.
      float x = i * W / 7 + r.range(0, 60), y = r.range(60, 250), s = r.range(0.7f, 1.4f);
      wrapped(W, [&](float o) { cloud(img, x + o, y, s, hex(0xFFFFFF)); });
    }
  } else {
    fill(img, rrect(0, 0, W, 480, 0), [](float, float y) {
      Color a = hex(0x261A52), b = hex(0xB5558A), c = hex(0xF8B77E);
      float t = y / 480;
      // Two gradients meet at t = 0.55, which is y = 264. Both give colour b there, so no band
      // shows.
      return t < 0.55f ? mix(a, b, t / 0.55f) : mix(b, c, (t - 0.55f) / 0.45f);
    });
    fill(img, circle({300, 330}, 110), withAlpha(hex(0xFFD6A0), 0.22f));
    fill(img, circle({300, 330}, 70), hex(0xFFD08A));
    Rng r(21);
    // The stars draw from the same generator as the clouds below, so changing their number also
    // moves and resizes the clouds.
    for (int i = 0; i < 60; ++i) fill(img, circle({r.range(0, W), r.range(0, 180)}, r.range(0.6f, 1.6f)), withAlpha(pal::white, r.range(0.3f, 0.9f)));
    for (int i = 0; i < 5; ++i) {
      float x = i * W / 5 + r.range(0, 80), y = r.range(140, 300), s = r.range(0.8f, 1.3f);
      wrapped(W, [&](float o) { cloud(img, x + o, y, s, hex(0xE89AA0)); });
    }
  }
  return img;
}

// Leaves the area above its shapes unpainted, so the sky shows through when the layers are
// stacked. Set 0 gives wooded hills, any other value a city skyline.
Image farLayer(int set) {
  const int H = 300;
  Image img(kLayerW, H);
  float W = kLayerW;
  if (set == 0) {
    ridge(img, waves(120, {{2, 28}, {5, 14}, {9, 6}}, W, 3), linear({0, 80}, hex(0x8FC3C8), {0, 300}, hex(0x6AA3A8)));
    ridge(img, waves(185, {{3, 22}, {7, 9}, {13, 4}}, W, 4), linear({0, 150}, hex(0x62B26A), {0, 300}, hex(0x3F8A4C)));
    Rng r(5);
    // Same arguments and seed as the front ridge above, hence the same curve. A change to one must
    // be made to the other, or the trees float above the hill or sink into it.
    auto h = waves(185, {{3, 22}, {7, 9}, {13, 4}}, W, 4);
    for (int i = 0; i < 26; ++i) {
      // y lies 10 to 40 below the ridge line at x, so every trunk starts on the hillside rather
      // than against the sky.
      float x = r.range(0, W), y = h(x) + r.range(10, 40), s = r.range(10, 18);
      wrapped(W, [&](float o) {
        fill(img, rrect(x + o - 2, y, x + o + 2, y + s * 1.2f, 1), hex(0x5B3A22));
        fill(img, circle({x + o, y - s * 0.2f}, s), hex(0x2F7A3C));
        fill(img, circle({x + o - s * 0.3f, y - s * 0.5f}, s * 0.45f), withAlpha(hex(0x5CC06A), 0.7f));
      });
    }
  } else {
    ridge(img, waves(150, {{2, 20}, {6, 8}}, W, 6), solid(hex(0x7A4F86)));
    // Skyline: blocks on a fixed grid so the layer repeats exactly.
    Rng r(7);
    const int n = 24;
    for (int i = 0; i < n; ++i) {
      // A slot is W / 24, about 42.3, and the block is 4 to 14 narrower. Even the last block
      // therefore ends before the right edge, and none needs a wrapped copy.
      float x0 = i * W / n, w = W / n - r.range(4, 14), top = r.range(70, 200);
      Color body = mix(hex(0x3B2A5E), hex(0x2A1E45), r.uni());
      fill(img, rrect(x0, top, x0 + w, H, 0), body);
      // About three blocks in ten get a thin mast 22 high on the roof.
      if (r.uni() < 0.3f) fill(img, rrect(x0 + w * 0.4f, top - 22, x0 + w * 0.48f, top, 0), body);
      // Windows sit on a grid 10 apart across and 14 down, and about a third are lit. The number
      // of random draws depends on the block's size, so altering one block changes those after it.
      for (float wy = top + 10; wy < H - 8; wy += 14)
        for (float wx = x0 + 5; wx < x0 + w - 6; wx += 10)
          if (r.uni() < 0.35f) fill(img, rrect(wx, wy, wx + 5, wy + 7, 0), withAlpha(hex(0xFFD27A), r.range(0.5f, 0.95f)));
    }
  }
  return img;
}

// Paints the strip the characters run on, 140 high, leaving the part above its top edge unpainted.
// Set 0 gives grass over earth, any other value a pavement and a road.
Image groundLayer(int set) {
  const int H = 140;
  Image img(kLayerW, H);
  float W = kLayerW;
  auto edge = waves(24, {{8, 3}, {19, 1.5f}}, W, 9 + set);
  if (set == 0) {
    ridge(img, edge, linear({0, 20}, hex(0x6CCB5F), {0, 60}, hex(0x3E9A45)));
    // The flat line at 44 covers the lower part of the grass fill, leaving a grass band with a
    // wavy top and a level bottom. A constant height also repeats without a seam.
    ridge(img, [](float) { return 44.0f; }, linear({0, 44}, hex(0xC28A55), {0, 140}, hex(0x8A5A33)));
    fill(img, rrect(0, 44, W, 50, 0), withAlpha(hex(0x3E9A45), 0.9f));
    Rng r(12);
    for (int i = 0; i < 70; ++i) {
      float x = r.range(0, W), y = r.range(58, 136), s = r.range(2, 5);
      // Position and size are fixed before the copies are made, so a pebble cut by one edge
      // continues exactly at the other.
      wrapped(W, [&](float o) { fill(img, ellipse({x + o, y}, s * 1.4f, s), withAlpha(hex(0x6E4526), 0.6f)); });
    }
    for (float y : {78.0f, 108.0f}) fill(img, rrect(0, y, W, y + 4, 0), withAlpha(hex(0x7A4E2C), 0.55f));
    for (int i = 0; i < 40; ++i) {
      float x = r.range(0, W);
      wrapped(W, [&](float o) {
        fill(img, polygon({{x + o - 4, 30}, {x + o, 12 + r.range(0, 6)}, {x + o + 4, 30}}), hex(0x4FAE4E));
      });
    }
  } else {
    ridge(img, [](float) { return 26.0f; }, linear({0, 26}, hex(0xA7A0B8), {0, 44}, hex(0x6E6784)));
    fill(img, rrect(0, 26, W, 30, 0), hex(0xD8D2E6));
    ridge(img, [](float) { return 44.0f; }, linear({0, 44}, hex(0x4A4660), {0, 140}, hex(0x2C2940)));
    // The dashes are 32 long and 63.5 apart, leaving gaps of 31.5. The last one ends at 994.5 and
    // the first starts at 10, so the gap across the seam is also 21.5 + 10 = 31.5.
    for (int i = 0; i < 16; ++i) fill(img, rrect(i * W / 16 + 10, 88, i * W / 16 + 42, 93, 2), hex(0xF2C94C));
    fill(img, rrect(0, 44, W, 48, 0), hex(0x2C2940));
    // Paving joints every 31.75, starting at x = 0, so the spacing carries on unbroken where the
    // layer repeats.
    for (int i = 0; i < 32; ++i) fill(img, rrect(i * W / 32, 26, i * W / 32 + 2, 44, 0), withAlpha(hex(0x6E6784), 0.8f));
  }
  return img;
}

// Sets 2 and 3 scroll one picture at ground speed, so everything in it passes like the ground:
// the sky has nothing that moves (no sun, moon, stars or clouds, only bands the width of the
// picture), the horizon is a flat line, and all that passes stands on or near the ground. The
// picture is a seamless tile; its bottom band is nearly even, since a still copy shows there
// when a shake lifts the map.
Image fullBackground(int set) {
  Image img(1024, 480);
  float W = 1024;
  Rng r(set == 2 ? 32 : 41);
  if (set == 2) {  // desert at midday
    fill(img, rrect(0, 0, W, 480, 0), [](float, float y) {
      Color top = hex(0x2F7FD0), mid = hex(0x8CC4EC), low = hex(0xF6E2B8);
      float t = y / 300;
      return t < 0.6f ? mix(top, mid, t / 0.6f) : mix(mid, low, std::min(1.0f, (t - 0.6f) / 0.4f));
    });
    for (float y : {60.0f, 150.0f, 235.0f}) fill(img, rrect(0, y, W, y + 14, 0), withAlpha(pal::white, 0.08f));
    // The far plain, flat to the horizon, then low dunes near the road.
    fill(img, rrect(0, 292, W, 310, 0), linear({0, 292}, hex(0xE9C88E), {0, 310}, hex(0xDDB274)));
    ridge(img, waves(318, {{3, 7}, {7, 3}}, W, 31), linear({0, 306}, hex(0xE7B877), {0, 345}, hex(0xD29A5A)));
    // Rocks, dry shrubs and cacti standing along the road.
    for (int i = 0; i < 7; ++i) {
      float x = i * W / 7 + r.range(10, 110), s = r.range(0.8f, 1.25f);
      wrapped(W, [&](float o) {
        float cx = x + o;
        Shape rock = unite(ellipse({cx, 340}, 26 * s, 13 * s), ellipse({cx + 14 * s, 335}, 15 * s, 12 * s));
        inked(img, rock, linear({0, 325}, hex(0xB8744A), {0, 352}, hex(0x7E4529)), hex(0x5A2E1C), 2);
        fill(img, ellipse({cx - 6 * s, 333}, 10 * s, 4 * s), withAlpha(hex(0xE09A66), 0.7f));
      });
    }
    for (int i = 0; i < 9; ++i) {
      float x = i * W / 9 + r.range(0, 70), hgt = r.range(38, 64);
      bool big = r.uni() < 0.6f;
      wrapped(W, [&](float o) {
        float cx = x + o, base = 346;
        if (big) {
          Shape c = unite(capsule({cx, base}, {cx, base - hgt}, 7),
                          unite(unite(capsule({cx - 15, base - hgt * 0.45f}, {cx - 15, base - hgt * 0.75f}, 4.5f),
                                      capsule({cx - 15, base - hgt * 0.45f}, {cx, base - hgt * 0.45f}, 4.5f)),
                                unite(capsule({cx + 14, base - hgt * 0.55f}, {cx + 14, base - hgt * 0.85f}, 4.5f),
                                      capsule({cx + 14, base - hgt * 0.55f}, {cx, base - hgt * 0.55f}, 4.5f))));
          inked(img, c, linear({cx - 8, 0}, hex(0x5DAA55), {cx + 8, 0}, hex(0x2F7038)), hex(0x1F4A26), 2);
        } else {
          for (int k = -2; k <= 2; ++k)
            fill(img, capsule({cx, base}, {cx + k * 7.0f, base - 16 + std::abs(k) * 3.0f}, 1.5f), hex(0x9C7A3C));
        }
      });
    }
    // The road: packed sand with wheel ruts, darker and even towards the bottom.
    fill(img, rrect(0, 345, W, 480, 0), linear({0, 345}, hex(0xE8BC78), {0, 480}, hex(0xB9803F)));
    fill(img, rrect(0, 345, W, 349, 0), withAlpha(hex(0xF7D9A0), 0.9f));
    for (float y : {372.0f, 402.0f, 446.0f}) fill(img, rrect(0, y, W, y + 3, 0), withAlpha(hex(0x9C6433), 0.45f));
    for (int i = 0; i < 60; ++i) {
      float x = r.range(0, W), y = r.range(352, 430), sz = r.range(1.5f, 4);
      wrapped(W, [&](float o) { fill(img, ellipse({x + o, y}, sz * 1.5f, sz), withAlpha(hex(0x8E5A2C), 0.5f)); });
    }
  } else {  // snowfield at night
    fill(img, rrect(0, 0, W, 480, 0), linear({0, 0}, hex(0x0B1230), {0, 300}, hex(0x3A4C8A)));
    // An aurora hangs over the whole width: it reads as far off however fast the picture moves.
    fill(img, rrect(0, 70, W, 200, 0), [](float, float y) {
      float t = (y - 70) / 130;
      return withAlpha(hex(0x6FE3B4), 0.22f * std::sin(3.1415926f * t) * (1 - 0.4f * t));
    });
    fill(img, rrect(0, 120, W, 150, 0), withAlpha(hex(0xA8F0D4), 0.07f));
    // The flat far snowfield, then drifts by the road.
    fill(img, rrect(0, 292, W, 312, 0), linear({0, 292}, hex(0xB9C6EC), {0, 312}, hex(0x9AA9D8)));
    ridge(img, waves(322, {{3, 6}, {8, 3}}, W, 42), linear({0, 310}, hex(0xE4EBFF), {0, 345}, hex(0xB4C1E6)));
    // Snow-capped pines and the outpost's lamp posts along the road.
    for (int i = 0; i < 8; ++i) {
      float x = i * W / 8 + r.range(0, 60), s = r.range(0.8f, 1.2f);
      wrapped(W, [&](float o) {
        float cx = x + o, base = 346;
        fill(img, rrect(cx - 3 * s, base - 14 * s, cx + 3 * s, base, 0), hex(0x3A2A22));
        for (int k = 0; k < 3; ++k) {
          float y0 = base - 10 * s - k * 17 * s, wd = (26 - k * 6) * s;
          Shape tier = polygon({{cx - wd, y0}, {cx, y0 - 26 * s}, {cx + wd, y0}});
          inked(img, tier, linear({0, y0 - 26 * s}, hex(0x2E5A56), {0, y0}, hex(0x1B3A3C)), hex(0x0E2024), 1.5f);
          fill(img, polygon({{cx - wd * 0.5f, y0 - 13 * s}, {cx, y0 - 26 * s}, {cx + wd * 0.5f, y0 - 13 * s}}),
               withAlpha(hex(0xF2F6FF), 0.9f));
        }
      });
    }
    for (int i = 0; i < 5; ++i) {
      float x = i * W / 5 + 90;
      fill(img, rrect(x, 276, x + 5, 346, 0), hex(0x1A2450));
      fill(img, rrect(x - 6, 274, x + 11, 279, 1), hex(0x1A2450));
      fill(img, circle({x + 2.5f, 284}, 16), withAlpha(hex(0xFFE08A), 0.18f));
      fill(img, circle({x + 2.5f, 283}, 5), withAlpha(hex(0xFFE9A8), 0.95f));
    }
    // The road: trodden snow with sledge tracks, bluer and even towards the bottom.
    fill(img, rrect(0, 345, W, 480, 0), linear({0, 345}, hex(0xF2F6FF), {0, 480}, hex(0xA9B8E0)));
    fill(img, rrect(0, 345, W, 349, 0), withAlpha(pal::white, 0.9f));
    for (float y : {376.0f, 384.0f, 440.0f}) fill(img, rrect(0, y, W, y + 3, 0), withAlpha(hex(0x8796C8), 0.45f));
    for (int i = 0; i < 40; ++i) {
      float x = r.range(0, W), y = r.range(352, 430), rx = r.range(8, 20), ry = r.range(1.5f, 3);
      wrapped(W, [&](float o) { fill(img, ellipse({x + o, y}, rx, ry), withAlpha(hex(0x9AA9D6), 0.5f)); });
    }
  }
  return img;
}

void vignette(Image& img, float strength) {
  float cx = img.w() / 2.0f, cy = img.h() / 2.0f, r = std::hypot(cx, cy);
  fill(img, rrect(0, 0, img.w(), img.h(), 0), [=](float x, float y) {
    float t = std::hypot(x - cx, y - cy) / r;
    return withAlpha(pal::ink, strength * t * t);
  });
}

// Common base of several 800 x 480 screens: a vertical gradient with 14 faint slanted bars. The
// seed decides where the bars lie, so each screen keeps its own fixed pattern.
Image screenBackground(int seed, Color top, Color bottom) {
  Image img(800, 480);
  fill(img, rrect(0, 0, 800, 480, 0), linear({0, 0}, top, {0, 480}, bottom));
  Rng r(seed);
  for (int i = 0; i < 14; ++i) {
    float x = r.range(0, 800), y = r.range(0, 480), s = r.range(30, 110);
    fill(img, rotated(rrect(x - s, y - 6, x + s, y + 6, 6), {x, y}, -24), withAlpha(pal::white, r.range(0.03f, 0.08f)));
  }
  return img;
}

Image mainMenu() {
  Image img = screenBackground(3, hex(0x2F6DC0), hex(0xBFE9F7));
  Image sky = skyLayer(0), far = farLayer(0), ground = groundLayer(0);
  blit(img, sky, 0, 0);
  // The hills end at y 400, while the ground layer starts at 340 and its grass edge lies at 368.5
  // at the lowest. The overlap leaves no gap between them. Shifted by -60, both layers still cover
  // the full width of 800.
  blit(img, far, -60, 480 - 300 - 80);
  blit(img, ground, -60, 480 - 140);
  // Heroes lined up on the road, looking ahead.
  const float xs[5] = {110, 220, 600, 700, 500};
  for (int h = 1; h <= 5; ++h) {
    Image fig = heroFigure(h, h == 5 ? 110 : 120);
    if (h == 5) continue;
    // xs holds centre positions, hence the half width. Subtracting the figure's height puts all
    // feet on the same line, y 418, whatever the heights.
    blit(img, fig, static_cast<int>(xs[h - 1] - fig.w() / 2), 480 - 62 - fig.h());
  }
  // The logo is drawn on its own image with the text centred at 210. Placed at x 190, that centre
  // falls on 400, the middle of the screen. The slash is filled first so that it passes behind the
  // letters.
  Image lg = [&] {
    Image l(420, 200);
    TextStyle st = label(110, pal::gold, 7);
    st.paint = linear({0, 40}, lighten(pal::gold, 0.5f), {0, 130}, pal::goldDark);
    fill(l, polygon({{20, 140}, {400, 60}, {405, 74}, {26, 152}}), withAlpha(hex(0xBDEBFF), 0.9f));
    text(l, "KWAFE", 210, 128, st, 0.5f);
    return l;
  }();
  blit(img, lg, 190, 0);
  return img;
}

Image storeBackground() {
  Image img = screenBackground(5, hex(0x1B2F5E), hex(0x0F1A38));
  // Top bar with the two totals (labels right-aligned at x 568 and 740, y 32 from the top).
  fill(img, rrect(0, 0, 800, 64, 0), withAlpha(pal::ink, 0.55f));
  inked(img, rrect(410, 14, 580, 50, 16), hex(0x0E1630), pal::gold, 2);
  drawCoin(img, {430, 32}, 15);
  inked(img, rrect(598, 14, 752, 50, 16), hex(0x0E1630), hex(0x7FD6FF), 2);
  drawDiamond(img, {618, 32}, 15);
  // Knife panel (top left), consumables (bottom left), character stats (right).
  Image kp = panelImage(345, 215, pal::panel);
  blit(img, kp, 12, 70);
  Image cp = panelImage(345, 200, pal::panel);
  blit(img, cp, 12, 280);
  Image sp = panelImage(212, 330, pal::panel);
  blit(img, sp, 586, 70);
  TextStyle cap = label(13, pal::gold, 2);
  text(img, "KNIFE", 28, 96, label(18, pal::gold, 2), 0);
  const char* kcap[4] = {"COINS +", "DAMAGE +", "COINS +", "DAMAGE +"};
  const float ky[4] = {90, 112, 188, 210};
  for (int i = 0; i < 4; ++i) text(img, kcap[i], 300, ky[i] + 5, cap, 1.0f);
  // Left of the first row of each column: the name plates cover the space above the rows.
  text(img, "NOW", 196, 95, cap, 0);
  text(img, "NEXT", 196, 193, cap, 0);
  // Consumables: cover count at (138, 286), dash count at (138, 384) from the top.
  drawShield(img, {70, 286}, 44, pal::green);
  Image bolt(60, 60);
  fill(bolt, circle({30, 30}, 26), pal::blue);
  drawBolt(bolt, {30, 30}, 40, pal::gold);
  blit(img, bolt, 40, 354);
  text(img, "x", 112, 292, label(20, pal::white, 2), 0.5f);
  text(img, "x", 112, 390, label(20, pal::white, 2), 0.5f);
  // What each stock row holds, under its icon.
  text(img, "COVERS", 70, 326, label(14, pal::gold, 2), 0.5f);
  text(img, "SPRINTS", 70, 428, label(14, pal::gold, 2), 0.5f);
  // Character stats: rows of the current (y 88..195) and next level (y 255..362), values centred
  // at x 680. The names get one size, the largest with which the widest starts inside the
  // panel's inner rim (x 596).
  const char* rows[6] = {"LEVEL", "2X JUMP", "HP", "MAGNET %", "SHIELD s", "DASH s"};
  const float cur[6] = {88, 110, 131, 154, 173, 195};
  const float nxt[6] = {255, 277, 298, 321, 340, 362};
  // The names end 7 short of the widest value ("1000", about 32 wide) so the two never meet.
  const float namesRight = 657, namesLeft = 596;
  // Beside the level row, right of the values, which they would otherwise touch.
  text(img, "NOW", 750, 93, label(14, pal::gold, 2), 0.5f);
  text(img, "NEXT", 750, 260, label(14, pal::gold, 2), 0.5f);
  TextStyle rowCap = label(13, pal::gold, 2);
  auto widest = [&] {
    float w = 0;
    for (const char* r : rows) w = std::max(w, textWidth(r, rowCap) + 2 * rowCap.inkWidth);
    return w;
  };
  while (widest() > namesRight - namesLeft && rowCap.size > 8) {
    rowCap.size -= 1;
    rowCap.inkWidth = 1.5f;
  }
  for (int i = 0; i < 6; ++i) {
    text(img, rows[i], namesRight, cur[i] + 5, rowCap, 1.0f);
    text(img, rows[i], namesRight, nxt[i] + 5, rowCap, 1.0f);
  }
  stroke(img, capsule({600, 226}, {784, 226}, 0.1f), 2, withAlpha(pal::panelLight, 0.9f));
  return img;
}

Image resultsBackground() {
  Image img = screenBackground(8, hex(0x2A1F5C), hex(0x0F1A38));
  Image p = panelImage(490, 330, pal::panel);
  blit(img, p, 290, 40);
  text(img, "RESULTS", 370, 30, label(30, pal::gold, 3), 0.5f);
  // Totals at (491, 52) and (665, 52) from the top, left-aligned, each in a pill with its icon.
  inked(img, rrect(452, 38, 600, 66, 14), hex(0x0E1630), pal::gold, 2);
  inked(img, rrect(626, 38, 760, 66, 14), hex(0x0E1630), hex(0x7FD6FF), 2);
  drawCoin(img, {472, 52}, 14);
  drawDiamond(img, {646, 52}, 14);
  // The run's figures start at x 533 (166 and 238 from the top): caption, then icon, then them.
  TextStyle cap = label(18, pal::cream, 2);
  text(img, "COINS", 490, 172, cap, 1.0f);
  text(img, "FIRST CLEAR", 490, 244, cap, 1.0f);
  drawCoin(img, {510, 166}, 11);
  drawDiamond(img, {510, 238}, 11);
  Image glow(260, 320);
  fill(glow, ellipse({130, 160}, 120, 150), withAlpha(hex(0x7FD6FF), 0.15f));
  blit(img, glow, 45, 80);
  return img;
}

// Behind the loading screen's tip, its "loading" word (both 50 up from the bottom) and the
// running heroine (x 675, 125 up): the hills at dusk, with a dark band for the words.
Image loadingBackground() {
  Image img(800, 480);
  blit(img, skyLayer(1), -100, 0);
  blit(img, farLayer(0), -40, 480 - 300 - 70);
  blit(img, groundLayer(0), -150, 480 - 140);
  fill(img, rrect(0, 0, 800, 480, 0), withAlpha(hex(0x1B1240), 0.35f));
  fill(img, rrect(0, 400, 800, 462, 0), withAlpha(pal::ink, 0.6f));
  fill(img, rrect(0, 400, 800, 402, 0), withAlpha(pal::gold, 0.8f));
  fill(img, rrect(0, 460, 800, 462, 0), withAlpha(pal::gold, 0.8f));
  vignette(img, 0.45f);
  return img;
}

Image levelSelectBackground() {
  Image img = screenBackground(9, hex(0x284A8E), hex(0x142650));
  // The stripes run from -200 to 1000, well past the screen, so that their ends stay out of sight
  // after the rotation about the centre.
  for (int i = 0; i < 9; ++i) fill(img, rotated(rrect(-200, i * 60.0f, 1000, i * 60.0f + 22, 0), {400, 240}, -12), withAlpha(pal::white, 0.035f));
  return img;
}

Image levelThumb(int level) {
  static const int setOf[8] = {2, 1, 0, 1, 0, 3, 2, 0};
  int set = setOf[level];
  Image full(kLayerW, 480);
  if (set <= 1) {
    blit(full, skyLayer(set), 0, 0);
    blit(full, farLayer(set), 0, 480 - 300 - 90);
    blit(full, groundLayer(set), 0, 480 - 140);
  } else {
    full = fullBackground(set);
  }
  // The picture fits inside the story card's visible panel.
  const int w = kStoryPictureW, h = kStoryPictureH;
  const int fullW = full.w() * h / 480;
  Image img = resize(full, fullW, h);
  Image out(w, h);
  blit(out, img, -(fullW - w) / 2, 0);
  static const int boss[8] = {20, 11, 21, 23, 22, 21, 20, 10};
  Image m = monsterLook(boss[level]);
  float s = std::min(78.0f / m.w(), 76.0f / m.h());
  drawScaled(out, m, {w * 0.7f, h * 0.46f}, s);
  Image hero = heroFigure(level == 1 ? 5 : 1, 64);
  blit(out, hero, 22, h - 12 - hero.h());
  stroke(out, rrect(1, 1, w - 1.0f, h - 1.0f, 0), 3, pal::gold);
  return out;
}

Image storyPicture() {
  Image img(800, 480);
  blit(img, fullBackground(2), -100, 0);
  // Tints only the scenery; the figures are added afterwards and keep their full colours.
  fill(img, rrect(0, 0, 800, 480, 0), withAlpha(hex(0x2A1F5C), 0.25f));
  // The doctor flees on his pod; the heroine stands her ground.
  Image doc = monsterLook(20);
  drawScaled(img, doc, {590, 170}, 0.75f, -12);
  // A trail of puffs that shrinks from radius 10 at (520, 210) to 4 at (360, 266).
  for (int i = 0; i < 5; ++i) fill(img, circle({520.0f - i * 40, 210.0f + i * 14}, 10.0f - i * 1.5f), withAlpha(pal::white, 0.6f));
  // She stands on the far sand: the blinking "tap to continue" takes the bottom band (the
  // screen's y 100, about 345-415 from the top here).
  Image h = heroFigure(1, 190);
  blit(img, h, 150, 332 - h.h());
  Image bubble(300, 110);
  inked(bubble, ellipse({150, 52}, 140, 44), pal::white, pal::ink, 3);
  // The tail is filled after the inked oval, so it covers the outline where the two meet and opens
  // the bubble towards the heroine at the lower left.
  fill(bubble, polygon({{70, 80}, {40, 108}, {100, 88}}), pal::white);
  text(bubble, "COME BACK!", 150, 64, label(30, pal::red, 0), 0.5f);
  blit(img, bubble, 230, 90);
  vignette(img, 0.5f);
  return img;
}

// Every fill here is partly transparent, so the screen beneath stays faintly visible through the
// overlay.
Image tipsOverlay() {
  Image img(800, 480);
  fill(img, rrect(0, 0, 800, 480, 0), withAlpha(hex(0x0E1433), 0.82f));
  for (int i = 0; i < 12; ++i) fill(img, rotated(rrect(-100, i * 44.0f, 900, i * 44.0f + 14, 0), {400, 240}, 14), withAlpha(pal::white, 0.03f));
  stroke(img, rrect(16, 16, 784, 464, 24), 4, withAlpha(pal::gold, 0.8f));
  return img;
}

Image tipPanel() {
  Image img = panelImage(640, 400, pal::panel, 24);
  inked(img, rrect(24, 24, 200, 80, 16), pal::red, pal::ink, 3);
  text(img, "TIP", 112, 64, label(34, pal::white, 3), 0.5f);
  Image h = heroFigure(2, 200);
  blit(img, h, 30, 330 - h.h());
  return img;
}

// Tip pictures: 380 x 210, one idea each.
// A tip card of 380 x 210, the picture the tip explains.
Image tipCard(int n) {
  Image img(380, 210);
  inked(img, rrect(4, 4, 376, 206, 14), linear({0, 0}, hex(0x9BD6F5), {0, 206}, hex(0x5DA0D8)), pal::ink, 3);
  fill(img, rrect(8, 160, 372, 202, 10), hex(0x6CCB5F));
  Image hero = heroFigure(1, 110);
  // Draws a fingertip at p with a pale touch ring behind it and the finger running down to the
  // right. It paints straight onto the card, so it belongs after whatever it points at.
  auto hand = [&](Pt p) {
    fill(img, circle(p, 16), withAlpha(pal::white, 0.4f));
    inked(img, capsule({p.x, p.y}, {p.x + 8, p.y + 34}, 9), pal::skin, pal::ink, 2);
  };
  switch (n) {
    case 1: {  // tap to jump
      blit(img, hero, 150, 160 - hero.h());
      Image j = roundButton(64, Tone::Gold, false);
      blit(img, j, 24, 120);
      // The button is placed at (24, 120) with size 64, so its centre, and the touch point, is 24
      // + 32 = 56 and 120 + 32 = 152.
      hand({56, 152});
      break;
    }
    case 2: {  // double jump
      // Centres the hero on y 70, well above the ground at 160, with the two rings below marking
      // the jumps.
      blit(img, hero, 220, 70 - hero.h() / 2);
      for (int i = 0; i < 2; ++i) stroke(img, ellipse({150.0f + i * 60, 150.0f - i * 50}, 30, 12), 3, withAlpha(pal::white, 0.8f));
      text(img, "x2", 80, 90, label(40, pal::gold, 3), 0.5f);
      break;
    }
    case 3: {  // swipe to cut
      Image b = monsterLook(0);
      drawScaled(img, b, {250, 90}, 1.3f);
      fill(img, polygon({{120, 150}, {340, 40}, {344, 48}, {126, 158}}), withAlpha(pal::white, 0.9f));
      // The finger sits at the upper end of the slash, as if the swipe had just finished.
      hand({340, 44});
      break;
    }
    case 4: {  // collect coins
      blit(img, hero, 40, 160 - hero.h());
      // The sine lays the coins along a wave: the first is at y 120, the third near 90 and the
      // last near 143.
      for (int i = 0; i < 6; ++i) drawCoin(img, {170.0f + i * 32, 120.0f - std::sin(i * 0.8f) * 30}, 13);
      break;
    }
    case 5: {  // cover
      blit(img, hero, 130, 160 - hero.h());
      fill(img, circle({185, 104}, 70), withAlpha(hex(0x7CF5B0), 0.3f));
      stroke(img, circle({185, 104}, 70), 4, withAlpha(hex(0xCFFFE4), 0.9f));
      drawShield(img, {320, 70}, 60, pal::green);
      break;
    }
    case 6: {  // dash
      // Speed lines that get shorter downwards, the first ending at x 150 and the last at 100.
      // They come before the hero so that he covers them.
      for (int i = 0; i < 6; ++i) fill(img, rrect(20, 60.0f + i * 16, 150.0f - i * 10, 66.0f + i * 16, 3), withAlpha(pal::white, 0.7f));
      blit(img, hero, 150, 160 - hero.h());
      Image b(80, 80);
      fill(b, circle({40, 40}, 34), pal::blue);
      drawBolt(b, {40, 40}, 50, pal::gold);
      blit(img, b, 290, 30);
      break;
    }
    case 7: {  // ground obstacles cannot be cut: jump them
      Image f = monsterLook(2);
      drawScaled(img, f, {260, 124}, 0.8f);
      blit(img, hero, 90, 120 - hero.h());
      // Cutting away everything below y 150 leaves the top of the circle, an arch from about x 80
      // to 300 that peaks at y 50 above the obstacle.
      stroke(img, subtract(circle({190, 160}, 110), rrect(0, 150, 400, 220, 0)), 4, withAlpha(pal::white, 0.8f));
      break;
    }
    // Card 8 lands here, as would any number outside 1 to 7.
    default: {  // bosses: keep cutting
      Image m = monsterLook(9);
      drawScaled(img, m, {250, 90}, 0.55f);
      for (int i = 0; i < 3; ++i) fill(img, polygon({{150.0f + i * 40, 170}, {230.0f + i * 40, 30}, {236.0f + i * 40, 34}, {156.0f + i * 40, 176}}), withAlpha(pal::white, 0.85f));
      break;
    }
  }
  TextStyle st = label(30, pal::white, 3);
  text(img, std::to_string(n), 352, 40, st, 0.5f);
  return img;
}

// The tip frame hangs from (219, 244) of the 640 x 400 tip panel, and the blinking "tap to
// continue" sits at y 96 of the screen (about 76-116): the card is shown at 150 of its 210 height
// so that it ends 18 points above the text, centred in the frame's 380 width.
Image tipPicture(int n) {
  constexpr float kScale = 150.0f / 210.0f;
  Image img(380, 150);
  // The card is drawn in its own 380 x 210 coordinates and scaled as a whole, to about 271 x 150.
  // Centred at x 190, it leaves some 54 empty on each side.
  drawScaled(img, tipCard(n), {190, 75}, kScale);
  return img;
}

Image splash() {
  Image img(800, 480);
  fill(img, rrect(0, 0, 800, 480, 0), radial({400, 240}, 480, hex(0x243B6B), hex(0x0B1024)));
  Image star_(80, 80);
  drawStar(star_, {40, 40}, 34, true);
  blit(img, star_, 360, 150);
  text(img, "KWAFE TEAM", 400, 290, label(40, pal::white, 3), 0.5f);
  text(img, "presents", 400, 330, label(20, pal::cream, 2), 0.5f);
  return img;
}

}  // namespace

// Layer 0 is the sky, 1 the far layer and any other value the ground. Each call paints the layer
// anew, but the fixed seeds make it match the exported one.
Image levelLayerImage(int set, int layer) {
  return layer == 0 ? skyLayer(set) : (layer == 1 ? farLayer(set) : groundLayer(set));
}
Image fullBackgroundImage(int set) { return fullBackground(set); }

void genBackgrounds(Out& out) {
  // Each layer reaches left of its first copy (the right is the second copy's); the sky also
  // above the screen and the ground below it, the two edges the other layers leave open.
  for (int set = 0; set <= 1; ++set)
    out.sheet(fmt("bkg/mapBkg%d.plist", set), {bleedFrame(fmt("bkg%d_0.png", set), skyLayer(set), kBleed, kBleed, 0),
                                               bleedFrame(fmt("bkg%d_1.png", set), farLayer(set), kBleed, 0, 0),
                                               bleedFrame(fmt("bkg%d_2.png", set), groundLayer(set), kBleed, 0, kBleed)});
  // A whole picture is drawn from the screen's bottom-left corner: only its top can reach past
  // an edge (the level's still copy behind the map covers the bottom and the left).
  for (int set = 2; set <= 3; ++set) out.jpg(fmt("bkg/mapBkg%d.jpg", set), withBleed(fullBackground(set), 0, kBleed, 0), 90);

  out.png("ui/play.png", splash());
  out.jpg("ui/bkgs/mainMenuBkg.jpg", mainMenu(), 90);
  out.jpg("ui/bkgs/storeBkg.jpg", storeBackground(), 90);
  out.jpg("ui/bkgs/gameOverBkg.jpg", resultsBackground(), 90);
  out.jpg("ui/bkgs/loadingBkg.jpg", loadingBackground(), 90);
  out.jpg("ui/bkgs/story01.jpg", storyPicture(), 90);
  out.png("ui/bkgs/tipsBkg.png", tipsOverlay());
  out.png("ui/bkgs/addTipsBkg.png", tipPanel());
  out.jpg("ui/levelselect/bkg2.jpg", levelSelectBackground(), 90);
  for (int i = 0; i < 8; ++i) out.jpg(fmt("ui/levelselect/levelSprite_%d.jpg", i), levelThumb(i), 90);

  std::vector<Frame> tips;
  for (int n = 1; n <= 8; ++n) tips.push_back({fmt("tips_%d.png", n), tipPicture(n)});
  out.sheet("tips/gameTips.plist", std::move(tips));
}

}  // namespace ag
