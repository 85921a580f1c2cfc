/*
 * Rasterises shapes, images and text in software on premultiplied float pixels. A shape carries a
 * signed distance and a bounding box; fill and stroke scan that box, turn the distance at each
 * pixel centre into coverage and blend a paint through it. Blits, scaling and filters move
 * premultiplied pixels directly and carry the words mark to the image they produce. Text is
 * translated, rendered by FreeType into a coverage mask, then blended as outline and fill.
 * Measuring and drawing text share one lazily filled font cache without a lock, so they need to
 * run on one thread at a time.
 */
#include "tools/assetgen/raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace ag {

namespace {
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

Color hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
// Plain component-wise interpolation that does not clamp t; the gradient paints clamp it first. It
// works on straight or premultiplied colours as long as both ends are of the same kind.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// The target takes c's own alpha, so only the colour channels move. darken by 0.25 turns a channel
// of 0.8 into 0.6 and leaves the opacity alone.
Color lighten(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Four zeroed floats per pixel, so a new image is fully transparent. The cast comes before the
// multiplication so that the size is computed in size_t rather than int.
Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Takes a straight colour and premultiplies it while compositing. White at half coverage on an
// empty pixel stores 0.5 in all four channels. Pixels outside the image are ignored, so callers
// need not clip.
void Image::blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

// Reading outside the image gives transparent black. Bilinear sampling and the blur rely on this
// to fade out at the borders.
Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Overwrites the pixel without blending. The caller must already have multiplied the colour by its
// alpha, or rgba8 will divide by an alpha that was never applied.
void Image::setPremul(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Takes a straight colour, unlike setPremul, and premultiplies it here. The words mark is left as
// it was.
void Image::clear(Color c) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) setPremul(x, y, {c.r * c.a, c.g * c.a, c.b * c.a, c.a});
}

// Undoes the premultiplication before rounding: a pixel holding 0.5 in every channel becomes 255,
// 255, 255, 128.
std::vector<uint8_t> Image::rgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
    float a = clamp01(px_[i * 4 + 3]);
    uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255));
    for (int k = 0; k < 3; ++k) {
      float v = a > 0 ? px_[i * 4 + k] / a : 0;
      // An alpha that rounds to 0 also zeroes the colour, so invisible pixels have uniform bytes.
      // The clamp catches channels that exceed their alpha.
      out[i * 4 + k] = a8 ? static_cast<uint8_t>(std::lround(clamp01(v) * 255)) : 0;
    }
    out[i * 4 + 3] = a8;
  }
  return out;
}

Paint solid(Color c) {
  return [c](float, float) { return c; };
}
Paint linear(Pt a, Color ca, Pt b, Color cb) {
  float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  // When both points coincide, dx and dy are 0, so any nonzero divisor gives t = 0 and the paint
  // is ca everywhere.
  if (l2 <= 0) l2 = 1;
  return [=](float x, float y) {
    float t = clamp01(((x - a.x) * dx + (y - a.y) * dy) / l2);
    return mix(ca, cb, t);
  };
}
Paint radial(Pt c, float r, Color inner, Color outer) {
  return [=](float x, float y) {
    float t = clamp01(std::hypot(x - c.x, y - c.y) / (r > 0 ? r : 1));
    return mix(inner, outer, t);
  };
}

Shape circle(Pt c, float r) {
  return {[=](float x, float y) { return std::hypot(x - c.x, y - c.y) - r; }, c.x - r, c.y - r,
          c.x + r, c.y + r};
}

Shape ellipse(Pt c, float rx, float ry) {
  return {[=](float x, float y) {
            float px = (x - c.x), py = (y - c.y);
            float k0 = std::hypot(px / rx, py / ry);
            float k1 = std::hypot(px / (rx * rx), py / (ry * ry));
            // At the centre k1 tends to 0 and the quotient is undefined, so the distance to the
            // nearest edge is returned instead.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1) / k1;
          },
          c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

Shape rrect(float x0, float y0, float x1, float y1, float r) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // A radius larger than half a side would break the formula. A 100 by 40 box asked for radius 30
  // gets 20 and becomes a pill.
  r = std::min({r, hx, hy});
  return {[=](float x, float y) {
            // Folds the point into one quadrant and measures from the inner box shrunk by r. The
            // hypot term handles the outside and the corners, the min term the inside, where the
            // larger of qx and qy belongs to the nearest side.
            float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
          },
          x0, y0, x1, y1};
}

Shape capsule(Pt a, Pt b, float r) {
  return {[=](float x, float y) {
            float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
            float l2 = bx * bx + by * by;
            // Position of the nearest point along the segment, clamped to its ends. When a equals
            // b it stays 0 and the capsule is a circle.
            float h = l2 > 0 ? clamp01((px * bx + py * by) / l2) : 0;
            return std::hypot(px - bx * h, py - by * h) - r;
          },
          std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
          std::max(a.y, b.y) + r};
}

Shape polygon(std::vector<Pt> v) {
  Shape s;
  s.x0 = s.y0 = 1e9f;
  s.x1 = s.y1 = -1e9f;
  for (auto& p : v) {
    s.x0 = std::min(s.x0, p.x);
    s.y0 = std::min(s.y0, p.y);
    s.x1 = std::max(s.x1, p.x);
    s.y1 = std::max(s.y1, p.y);
  }
  // The distance function is copied whenever a Shape is; sharing the points keeps those copies
  // cheap.
  auto pts = std::make_shared<std::vector<Pt>>(std::move(v));
  s.d = [pts](float x, float y) {
    const auto& p = *pts;
    size_t n = p.size();
    // Fewer than three points enclose nothing, so every point counts as far outside and fill draws
    // nothing.
    if (n < 3) return 1e9f;
    float d = (x - p[0].x) * (x - p[0].x) + (y - p[0].y) * (y - p[0].y);
    float sgn = 1;
    // Walks each edge from p[i] back to the previous vertex, keeping the smallest squared distance
    // and flipping the sign whenever a ray from the point crosses the edge. An odd number of
    // crossings leaves sgn at -1, which means inside, whatever the winding direction.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      float ex = p[j].x - p[i].x, ey = p[j].y - p[i].y;
      float wx = x - p[i].x, wy = y - p[i].y;
      float l2 = ex * ex + ey * ey;
      float h = l2 > 0 ? clamp01((wx * ex + wy * ey) / l2) : 0;
      float bx = wx - ex * h, by = wy - ey * h;
      d = std::min(d, bx * bx + by * by);
      // One comparison includes equality and the other does not, so a vertex shared by two edges
      // is not counted twice.
      bool c1 = y >= p[i].y, c2 = y < p[j].y, c3 = ex * wy > ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sgn = -sgn;
    }
    return sgn * std::sqrt(d);
  };
  return s;
}

// Alternates outer and inner vertices every 180 / n degrees, 36 for a five-pointed star. Since y
// points down, a rotation of -90 puts the first outer tip at the top.
Shape star(Pt c, float ro, float ri, int n, float rotDeg) {
  std::vector<Pt> v;
  for (int i = 0; i < n * 2; ++i) {
    float a = (rotDeg + i * 180.0f / n) * kPi / 180;
    float r = (i % 2) ? ri : ro;
    v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return polygon(v);
}

// The smaller distance wins, so a point inside either shape is inside the union, and stroking it
// does not draw the edges hidden inside the other shape.
Shape unite(Shape a, Shape b) {
  return {[a, b](float x, float y) { return std::min(a.d(x, y), b.d(x, y)); },
          std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// The overlap of the boxes is enough. If the shapes are well apart the box comes out inverted, and
// scan then runs no iterations.
Shape intersect(Shape a, Shape b) {
  return {[a, b](float x, float y) { return std::max(a.d(x, y), b.d(x, y)); },
          std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// Negating b's distance swaps its inside and outside. Cutting can only shrink a, so a's box still
// holds.
Shape subtract(Shape a, Shape b) {
  return {[a, b](float x, float y) { return std::max(a.d(x, y), -b.d(x, y)); }, a.x0, a.y0, a.x1,
          a.y1};
}
Shape rotated(Shape s, Pt c, float deg) {
  float a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  // Bounding box of the rotated box corners.
  Shape r;
  r.x0 = r.y0 = 1e9f;
  r.x1 = r.y1 = -1e9f;
  float xs[2] = {s.x0, s.x1}, ys[2] = {s.y0, s.y1};
  for (float x : xs)
    for (float y : ys) {
      float dx = x - c.x, dy = y - c.y;
      float rx = c.x + dx * ca - dy * sa, ry = c.y + dx * sa + dy * ca;
      r.x0 = std::min(r.x0, rx);
      r.y0 = std::min(r.y0, ry);
      r.x1 = std::max(r.x1, rx);
      r.y1 = std::max(r.y1, ry);
    }
  auto d = s.d;
  r.d = [d, c, ca, sa](float x, float y) {
    float dx = x - c.x, dy = y - c.y;
    // Applies the inverse rotation to the queried point instead of turning the shape. For 90
    // degrees about the origin, the query (0, 10) looks up (10, 0) in the original.
    return d(c.x + dx * ca + dy * sa, c.y - dx * sa + dy * ca);
  };
  return r;
}
Shape offset(Shape s, float g) {
  auto d = s.d;
  return {[d, g](float x, float y) { return d(x, y) - g; }, s.x0 - g, s.y0 - g, s.x1 + g,
          s.y1 + g};
}

namespace {
// Calls f with the pixel index and the pixel centre, half a pixel further on. The margin of 2
// leaves room for anti-aliased edges, and clamping to the image keeps the loops bounded for
// oversized boxes. A box from 10 to 20 visits pixels 8 to 22.
template <class F>
void scan(Image& img, float x0, float y0, float x1, float y1, F f) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 2)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 2)));
  int ix1 = std::min(img.w() - 1, static_cast<int>(std::ceil(x1 + 2)));
  int iy1 = std::min(img.h() - 1, static_cast<int>(std::ceil(y1 + 2)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}
}  // namespace

void fill(Image& img, const Shape& s, const Paint& p) {
  scan(img, s.x0, s.y0, s.x1, s.y1, [&](int x, int y, float fx, float fy) {
    // Turns distance into coverage over a one-pixel ramp: 1 at half a pixel inside, 0.5 on the
    // edge, 0 at half a pixel outside.
    float cov = clamp01(0.5f - s.d(fx, fy));
    if (cov > 0) img.blend(x, y, p(fx, fy), cov);
  });
}
void fill(Image& img, const Shape& s, Color c) { fill(img, s, solid(c)); }

void stroke(Image& img, const Shape& s, float width, Color c) {
  float hw = width / 2;
  scan(img, s.x0 - hw, s.y0 - hw, s.x1 + hw, s.y1 + hw, [&](int x, int y, float fx, float fy) {
    // Taking the absolute distance makes a band centred on the edge, so a width of 4 reaches 2
    // pixels to either side. The scanned box is widened by the same half width.
    float cov = clamp01(0.5f - (std::fabs(s.d(fx, fy)) - hw));
    if (cov > 0) img.blend(x, y, c, cov);
  });
}

void inked(Image& img, const Shape& s, const Paint& p, Color ink, float width) {
  // The ink goes first and also covers the interior; the shape is then painted over it. In the
  // other order the ink would hide the paint, and a translucent paint lets the ink show through.
  fill(img, offset(s, width), ink);
  fill(img, s, p);
}
void inked(Image& img, const Shape& s, Color c, Color ink, float width) {
  inked(img, s, solid(c), ink, width);
}

void blit(Image& dst, const Image& src, int ox, int oy, float alpha) {
  // The mark is passed on even when no source pixel lands inside the target.
  if (src.hasWords()) dst.markWords();
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) {
      Color c = src.at(x, y);
      if (c.a <= 0) continue;
      int dx = x + ox, dy = y + oy;
      if (dx < 0 || dy < 0 || dx >= dst.w() || dy >= dst.h()) continue;
      Color d = dst.at(dx, dy);
      // Colour and alpha of the source are both scaled by alpha, as premultiplied values require.
      float a = c.a * alpha, k = 1 - a;
      dst.setPremul(dx, dy, {c.r * alpha + d.r * k, c.g * alpha + d.g * k, c.b * alpha + d.b * k,
                             a + d.a * k});
    }
}

namespace {
Color sample(const Image& s, float x, float y) {
  // Pixel centres lie at .5, so shifting by half a pixel makes a sample taken at a centre return
  // exactly that pixel.
  x -= 0.5f;
  y -= 0.5f;
  // floor rather than a bare cast, because the coordinate can be negative: -0.3 must give pixel -1
  // with fraction 0.7.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  Color c00 = s.at(x0, y0), c10 = s.at(x0 + 1, y0), c01 = s.at(x0, y0 + 1),
        c11 = s.at(x0 + 1, y0 + 1);
  return mix(mix(c00, c10, fx), mix(c01, c11, fx), fy);
}
}  // namespace

// Works backwards from the target: each covered pixel is rotated and scaled back into src and
// sampled there, so no holes appear when enlarging. The half diagonal bounds the area at any
// angle.
void drawScaled(Image& dst, const Image& src, Pt c, float scale, float rotDeg, float alpha) {
  if (src.hasWords()) dst.markWords();
  float a = rotDeg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  float hw = src.w() * scale / 2, hh = src.h() * scale / 2, rad = std::hypot(hw, hh);
  int x0 = std::max(0, static_cast<int>(c.x - rad - 1)),
      x1 = std::min(dst.w() - 1, static_cast<int>(c.x + rad + 1));
  int y0 = std::max(0, static_cast<int>(c.y - rad - 1)),
      y1 = std::min(dst.h() - 1, static_cast<int>(c.y + rad + 1));
  // Supersample when shrinking a lot so small previews stay smooth.
  int ss = scale < 0.5f ? 3 : 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Color acc{};
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // Offsets of the sub-samples within the pixel. With ss = 1 this is the centre; with ss =
          // 3 they are 1/6, 1/2 and 5/6 in each direction.
          float px = x + (sx + 0.5f) / ss - c.x, py = y + (sy + 0.5f) / ss - c.y;
          float ux = (px * ca + py * sa) / scale + src.w() / 2.0f;
          float uy = (-px * sa + py * ca) / scale + src.h() / 2.0f;
          Color s = sample(src, ux, uy);
          acc.r += s.r;
          acc.g += s.g;
          acc.b += s.b;
          acc.a += s.a;
        }
      float n = static_cast<float>(ss * ss);
      Color s{acc.r / n * alpha, acc.g / n * alpha, acc.b / n * alpha, acc.a / n * alpha};
      if (s.a <= 0) continue;
      Color d = dst.at(x, y);
      float k = 1 - s.a;
      dst.setPremul(x, y, {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k});
    }
}

Image resize(const Image& src, int w, int h) {
  Image out(w, h);
  float sx = static_cast<float>(src.w()) / w, sy = static_cast<float>(src.h()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Box filter over the source footprint.
      float fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
      Color acc{};
      float n = 0;
      // Every source pixel touched counts in full, even if only partly covered. Shrinking 10
      // pixels to 4 gives a step of 2.5, so output 0 averages pixels 0 to 2 and output 1 averages
      // 2 to 4. Enlarging by a whole factor simply repeats pixels.
      for (int yy = static_cast<int>(fy0); yy < static_cast<int>(std::ceil(fy1)); ++yy)
        for (int xx = static_cast<int>(fx0); xx < static_cast<int>(std::ceil(fx1)); ++xx) {
          Color c = src.at(xx, yy);
          acc.r += c.r;
          acc.g += c.g;
          acc.b += c.b;
          acc.a += c.a;
          n += 1;
        }
      if (n > 0) out.setPremul(x, y, {acc.r / n, acc.g / n, acc.b / n, acc.a / n});
    }
  if (src.hasWords()) out.markWords();
  return out;
}

Image flipX(const Image& src) {
  Image out(src.w(), src.h());
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) out.setPremul(src.w() - 1 - x, y, src.at(x, y));
  if (src.hasWords()) out.markWords();
  return out;
}

// One horizontal and one vertical pass give the same result as a full square window, at 2 * (2r +
// 1) reads per pixel. Each pass writes to a separate image, since its neighbours still need the
// unblurred values.
void boxBlur(Image& img, int r) {
  if (r <= 0) return;
  // Assigning tmp to img replaces the words mark as well as the pixels, so it is saved here and
  // restored at the end.
  const bool words = img.hasWords();
  for (int pass = 0; pass < 2; ++pass) {
    Image tmp(img.w(), img.h());
    for (int y = 0; y < img.h(); ++y)
      for (int x = 0; x < img.w(); ++x) {
        Color acc{};
        int n = 0;
        for (int k = -r; k <= r; ++k) {
          Color c = pass == 0 ? img.at(x + k, y) : img.at(x, y + k);
          acc.r += c.r;
          acc.g += c.g;
          acc.b += c.b;
          acc.a += c.a;
          // Pixels beyond the border count as transparent, so n is 2r + 1 everywhere and content
          // touching the border fades there.
          ++n;
        }
        tmp.setPremul(x, y, {acc.r / n, acc.g / n, acc.b / n, acc.a / n});
      }
    img = tmp;
  }
  if (words) img.markWords();
}

// Multiplying premultiplied channels directly is correct because alpha stays unchanged; the alpha
// of c is not used.
void tint(Image& img, Color c) {
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      Color p = img.at(x, y);
      img.setPremul(x, y, {p.r * c.r, p.g * c.g, p.b * c.b, p.a});
    }
}

// ---- text ----------------------------------------------------------------------------------

namespace {
const char* fontPath(Font f) {
  switch (f) {
    case Font::Sans: return "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    case Font::SerifBold: return "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf";
    case Font::MonoBold: return "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf";
    case Font::SansNarrowBold: return "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf";
    case Font::SansBold:
    default: return "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
  }
}

// Characters outside the Latin fonts (the Chinese words) come from WenQuanYi Micro Hei.
const char* const kCjkFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Opens each face on first use and keeps it for the rest of the run. A font that cannot be opened
// ends the program with a message.
struct FontLib {
  FT_Library lib = nullptr;
  std::map<Font, FT_Face> faces;
  FT_Face cjk = nullptr;
  FontLib() {
    if (FT_Init_FreeType(&lib)) {
      std::fprintf(stderr, "assetgen: FreeType could not start\n");
      std::exit(1);
    }
  }
  FT_Face face(Font f, float size) {
    auto it = faces.find(f);
    FT_Face fc;
    if (it == faces.end()) {
      if (FT_New_Face(lib, fontPath(f), 0, &fc)) {
        std::fprintf(stderr, "assetgen: cannot open font %s (install fonts-liberation)\n",
                     fontPath(f));
        std::exit(1);
      }
      faces[f] = fc;
    } else {
      fc = it->second;
    }
    // The cached face is shared by all sizes, so the size is set on each request and holds only
    // until the next one. Sizes round to whole pixels, and a width of 0 means the same as the
    // height.
    FT_Set_Pixel_Sizes(fc, 0, static_cast<FT_UInt>(std::lround(size)));
    return fc;
  }
  FT_Face cjkFace(float size) {
    // Opened only when a character is missing from the Latin face, so purely Latin text does not
    // need this font installed.
    if (!cjk && FT_New_Face(lib, kCjkFontPath, 0, &cjk)) {
      std::fprintf(stderr, "assetgen: cannot open font %s (install fonts-wqy-microhei)\n", kCjkFontPath);
      std::exit(1);
    }
    FT_Set_Pixel_Sizes(cjk, 0, static_cast<FT_UInt>(std::lround(size)));
    return cjk;
  }
};
FontLib& fonts() {
  static FontLib lib;
  return lib;
}

// Coverage mask of a string, pen starting at (0, 0) on the baseline.
struct Mask {
  // Position of the mask's top-left corner relative to the pen; y0 is negative for ink above the
  // baseline.
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;
  float at(int x, int y) const {
    x -= x0;
    y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return a[static_cast<size_t>(y) * w + x];
  }
};

// The code points of a UTF-8 string; a malformed byte stands for itself.
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes, read from the lead byte. E4 B8 AD gives n = 2 and a first part
    // of 4, then 0x138, then 0x4E2D.
    int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = n ? (b & (0x3F >> n)) : b;
    if (n && i + n >= s.size()) {  // truncated sequence
      n = 0;
      cp = b;
    }
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += 1 + n;
  }
  return out;
}

// Works in two steps: load all glyphs while tracking the ink box, then add them into a mask of
// that size. The pixels must be copied because FreeType reuses the face's glyph slot on the next
// load. Text without ink, such as a space, yields an empty 1 by 1 mask but still reports its
// advance.
Mask renderMask(const std::string& s, const TextStyle& st, float& advance) {
  FT_Face latin = fonts().face(st.font, st.size);
  struct G {
    int left, top, w, h;
    std::vector<uint8_t> px;
    float pen;
  };
  std::vector<G> gs;
  float pen = 0;
  int minx = 0, miny = 0, maxx = 1, maxy = 1;
  bool first = true;
  for (uint32_t ch : codePoints(s)) {
    // Index 0 means the Latin face has no such character.
    FT_Face f = FT_Get_Char_Index(latin, ch) ? latin : fonts().cjkFace(st.size);
    // A glyph that fails to load is skipped and does not move the pen.
    if (FT_Load_Char(f, ch, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = f->glyph;
    G gl{g->bitmap_left, g->bitmap_top, static_cast<int>(g->bitmap.width),
         static_cast<int>(g->bitmap.rows), {}, pen};
    gl.px.resize(static_cast<size_t>(gl.w) * gl.h);
    // Source rows are stepped by pitch, which can be larger than the width; the copy is tightly
    // packed.
    for (int y = 0; y < gl.h; ++y)
      for (int x = 0; x < gl.w; ++x) gl.px[y * gl.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    int gx0 = static_cast<int>(std::floor(pen)) + gl.left, gy0 = -gl.top;
    if (gl.w > 0 && gl.h > 0) {
      // The first glyph with ink replaces the starting box, otherwise the pen origin would always
      // be part of it.
      if (first) {
        minx = gx0;
        miny = gy0;
        maxx = gx0 + gl.w;
        maxy = gy0 + gl.h;
        first = false;
      }
      minx = std::min(minx, gx0);
      miny = std::min(miny, gy0);
      maxx = std::max(maxx, gx0 + gl.w);
      maxy = std::max(maxy, gy0 + gl.h);
    }
    // FreeType gives advances in 1/64 pixel. The pen keeps the fraction and only the glyph
    // position is floored, so rounding does not add up along the string.
    pen += g->advance.x / 64.0f;
    gs.push_back(std::move(gl));
  }
  advance = pen;
  Mask m;
  m.x0 = minx;
  m.y0 = miny;
  m.w = maxx - minx;
  m.h = maxy - miny;
  m.a.assign(static_cast<size_t>(m.w) * m.h, 0);
  for (auto& g : gs) {
    int gx0 = static_cast<int>(std::floor(g.pen)) + g.left - m.x0, gy0 = -g.top - m.y0;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        int mx = gx0 + x, my = gy0 + y;
        if (mx < 0 || my < 0 || mx >= m.w || my >= m.h) continue;
        float& v = m.a[static_cast<size_t>(my) * m.w + mx];
        // Neighbouring glyphs can overlap, so their coverage is added and capped at 1.
        v = std::min(1.0f, v + g.px[y * g.w + x] / 255.0f);
      }
  }
  return m;
}
}  // namespace

// Translates first, as text() does, so the width matches what will be drawn. It excludes the
// outline.
float textWidth(const std::string& s, const TextStyle& st) {
  float adv = 0;
  renderMask(tr(s), st, adv);
  return adv;
}

namespace {
// Words, as opposed to numbers, signs and the game's name: any non-ASCII character or two
// letters in a row.
bool isWordy(const std::string& s) {
  // Only the exact string is exempt; with anything added it is judged like other text.
  if (s == "KWAFE") return false;
  int run = 0;
  for (unsigned char c : s) {
    if (c >= 0x80) return true;
    // Any non-letter resets the run, so "A1B" is not wordy while "OK" is.
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}
}  // namespace

void text(Image& img, const std::string& given, float x, float baseline, const TextStyle& st,
          float align) {
  // Translation comes first because the words check and the layout must see the string that is
  // actually drawn.
  const std::string s = tr(given);
  if (isWordy(s)) img.markWords();
  float adv = 0;
  Mask m = renderMask(s, st, adv);
  // An advance of 100 with align 0.5 at x = 200 starts the pen at 150. Whole-pixel offsets let the
  // mask be used without resampling.
  int ox = static_cast<int>(std::lround(x - adv * align)), oy = static_cast<int>(std::lround(baseline));
  int r = static_cast<int>(std::ceil(st.inkWidth));
  // The outline is drawn before the fill and also lies beneath the letters, so the fill has to
  // follow it.
  if (st.inkWidth > 0) {
    for (int y = m.y0 - r - 1; y < m.y0 + m.h + r + 1; ++y)
      for (int xx = m.x0 - r - 1; xx < m.x0 + m.w + r + 1; ++xx) {
        // Dilate the coverage by a disc of the ink radius.
        float best = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            float dist = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
            // The disc has a soft rim: for an ink width of 2, offsets up to 1.5 pixels count in
            // full, 2 counts half and 2.5 or more not at all.
            float w = clamp01(st.inkWidth + 0.5f - dist);
            if (w <= 0) continue;
            best = std::max(best, m.at(xx + dx, y + dy) * w);
          }
        if (best > 0) img.blend(xx + ox, y + oy, st.ink, best);
      }
  }
  for (int y = 0; y < m.h; ++y)
    for (int xx = 0; xx < m.w; ++xx) {
      float a = m.a[static_cast<size_t>(y) * m.w + xx];
      if (a <= 0) continue;
      int px = xx + m.x0 + ox, py = y + m.y0 + oy;
      // The paint is evaluated in image coordinates, so a gradient has to be placed where the text
      // lands, not relative to its origin.
      Color c = st.paint ? st.paint(px + 0.5f, py + 0.5f) : st.fill;
      img.blend(px, py, c, a);
    }
}

// Measures the character as given, without translation. A character without ink reports the box 0,
// 0, 1, 1, so its advance is the figure to use.
GlyphBox glyphBox(char c, const TextStyle& st) {
  float adv = 0;
  Mask m = renderMask(std::string(1, c), st, adv);
  return {m.x0, m.y0, m.x0 + m.w, m.y0 + m.h, adv};
}

// A linear congruential step modulo 2^64. The low bits of such a generator repeat quickly, so the
// top 31 are returned and results stay below 2^31. Each call advances the state, so adding or
// removing one changes every later value for that seed.
uint32_t Rng::next() {
  s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<uint32_t>(s_ >> 33);
}
// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
// never rounds up to 1.
float Rng::uni() { return (next() & 0xFFFFFF) / 16777216.0f; }
float Rng::range(float a, float b) { return a + (b - a) * uni(); }

}  // namespace ag
