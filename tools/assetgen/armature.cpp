/*
 * Turns a skeletal rig into an XML description and into still pictures. The renderer samples one
 * movement at one frame, chains each bone's transform to its parent's and blends the bone's image
 * into the output. The XML writer walks the same rig but stores the keys as they are, without
 * sampling. The order of the bones matters: parents must come before their children, and later
 * bones are painted over earlier ones.
 */
#include "tools/assetgen/armature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ag {

namespace {
std::string n(float v) {
  char buf[32];
  // Values within 0.0001 of a whole number lose their decimals, so 2.00001 gives "2" and a tiny
  // negative gives "0"; 0.125 and the like keep two decimals.
  if (std::fabs(v - std::round(v)) < 1e-4f) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
  else std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

struct M {  // 2x3 affine, y up
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Pt apply(Pt p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The right operand acts first: (A * B).apply(p) equals A.apply(B.apply(p)).
  M operator*(const M& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  M inverse() const {
    float det = a * d - b * c;
    // A transform flattened to a line or point has no inverse; the identity is returned instead of
    // dividing by zero.
    if (std::fabs(det) < 1e-9f) return {};
    M r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

M local(float x, float y, float rotDeg, float sx, float sy) {
  // Clockwise rotation in a y-up space.
  float t = rotDeg * 3.14159265f / 180, cs = std::cos(t), sn = std::sin(t);
  // Scale acts before rotation. At 90 degrees with unit scale, (1, 0) goes to (0, -1): right turns
  // to down.
  return {cs * sx, -sn * sx, sn * sy, cs * sy, x, y};
}

// Interpolates linearly between the two keys around f and holds the end keys outside them. Keys
// must be in ascending order of start. With x 0 at frame 0 and 20 at frame 10, frame 2.5 gives 5.
// The display index isn't blended: it stays that of the earlier key.
Key sampleTrack(const std::vector<Key>& keys, float f) {
  if (keys.empty()) return {};
  if (f <= keys.front().start) return keys.front();
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // Here a.start <= f < b.start, so the division below can't be by zero, even when keys share a
    // start.
    if (f < b.start) {
      float t = (f - a.start) / static_cast<float>(b.start - a.start);
      Key k = a;
      k.x = a.x + (b.x - a.x) * t;
      k.y = a.y + (b.y - a.y) * t;
      k.rot = a.rot + (b.rot - a.rot) * t;
      k.sx = a.sx + (b.sx - a.sx) * t;
      k.sy = a.sy + (b.sy - a.sy) * t;
      k.alpha = static_cast<int>(a.alpha + (b.alpha - a.alpha) * t);
      return k;
    }
  }
  return keys.back();
}
}  // namespace

std::string rigXml(const Rig& rig) {
  std::string o = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<skeleton name=\"" + rig.skeleton + "\" frameRate=\"" + std::to_string(rig.frameRate) + "\" version=\"1\">\n";
  o += "  <armature name=\"" + rig.armature + "\">\n";
  for (const Bone& b : rig.bones) {
    o += "    <bone name=\"" + b.name + "\" parent=\"" + b.parent + "\" x=\"" + n(b.x) + "\" y=\"" + n(b.y) +
         "\" rotation=\"" + n(b.rot) + "\" scaleX=\"" + n(b.sx) + "\" scaleY=\"" + n(b.sy) + "\">\n";
    for (const Display& d : b.displays)
      o += "      <display frame=\"" + d.frame + "\" anchorX=\"" + n(d.ax) + "\" anchorY=\"" + n(d.ay) + "\"/>\n";
    o += "    </bone>\n";
  }
  o += "  </armature>\n";
  o += "  <animation armature=\"" + rig.armature + "\">\n";
  for (const Movement& m : rig.movements) {
    o += "    <movement name=\"" + m.name + "\" duration=\"" + std::to_string(m.duration) + "\" loop=\"" +
         (m.loop ? "1" : "0") + "\">\n";
    for (const auto& [bone, keys] : m.tracks) {
      o += "      <bone name=\"" + bone + "\">\n";
      for (const Key& k : keys)
        o += "        <frame start=\"" + std::to_string(k.start) + "\" x=\"" + n(k.x) + "\" y=\"" + n(k.y) +
             "\" rotation=\"" + n(k.rot) + "\" scaleX=\"" + n(k.sx) + "\" scaleY=\"" + n(k.sy) + "\" alpha=\"" +
             std::to_string(k.alpha) + "\" display=\"" + std::to_string(k.display) + "\"/>\n";
      o += "      </bone>\n";
    }
    o += "    </movement>\n";
  }
  o += "  </animation>\n</skeleton>\n";
  return o;
}

Image renderPose(const Rig& rig, const std::string& movement, float frame, float scale, Pt origin, int w, int h) {
  Image out(w, h);
  const Movement* mv = nullptr;
  for (const auto& m : rig.movements)
    if (m.name == movement) mv = &m;
  std::map<std::string, M> world;
  for (const Bone& b : rig.bones) {
    Key k;
    if (mv)
      for (const auto& [name, keys] : mv->tracks)
        if (name == b.name) k = sampleTrack(keys, frame);
    // Keys are relative to the rest transform: offsets and angles add, scales multiply, so a
    // default key changes nothing.
    M m = local(b.x + k.x, b.y + k.y, b.rot + k.rot, b.sx * k.sx, b.sy * k.sy);
    auto p = world.find(b.parent);
    if (p != world.end()) m = p->second * m;
    // Stored before the display checks, so that a bone without a picture still carries its
    // children.
    world[b.name] = m;
    if (k.display < 0 || k.display >= static_cast<int>(b.displays.size())) continue;
    const Display& d = b.displays[k.display];
    auto it = rig.parts.find(d.frame);
    if (it == rig.parts.end()) continue;
    const Image& img = it->second;
    // Image pixel (u, v) -> display space (u - ax w, h - v - ay h) -> world -> output pixels.
    M disp = m * M{1, 0, 0, -1, -d.ax * img.w(), (1 - d.ay) * img.h()};
    // Flips y about the origin: at scale 2 and origin (50, 100), the point (10, 20) lands on pixel
    // (70, 60).
    M screen = M{scale, 0, 0, -scale, origin.x, origin.y} * disp;
    M inv = screen.inverse();
    float xs[4], ys[4];
    Pt corners[4] = {{0, 0}, {static_cast<float>(img.w()), 0}, {0, static_cast<float>(img.h())},
                     {static_cast<float>(img.w()), static_cast<float>(img.h())}};
    for (int i = 0; i < 4; ++i) {
      Pt q = screen.apply(corners[i]);
      xs[i] = q.x;
      ys[i] = q.y;
    }
    // Rotation can make any corner the extreme one, hence all four. Clipping to the output leaves
    // the loops empty when the image lies wholly outside.
    int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    float alpha = k.alpha / 255.0f;
    // Strong shrinking would skip source pixels, so each output pixel then averages 2x2 samples,
    // at 0.25 and 0.75 along each axis.
    int ss = scale < 0.6f ? 2 : 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        Color acc{};
        for (int sy = 0; sy < ss; ++sy)
          for (int sx = 0; sx < ss; ++sx) {
            Pt u = inv.apply({x + (sx + 0.5f) / ss, y + (sy + 0.5f) / ss});
            // Pixel centres lie at halves: u.x = 3.5 reads pixel 3 alone, 4.0 mixes 3 and 4
            // equally.
            float fx = u.x - 0.5f, fy = u.y - 0.5f;
            int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
            float tx = fx - ix, ty = fy - iy;
            Color c = mix(mix(img.at(ix, iy), img.at(ix + 1, iy), tx), mix(img.at(ix, iy + 1), img.at(ix + 1, iy + 1), tx), ty);
            acc.r += c.r;
            acc.g += c.g;
            acc.b += c.b;
            acc.a += c.a;
          }
        float q = alpha / (ss * ss);
        Color s{acc.r * q, acc.g * q, acc.b * q, acc.a * q};
        if (s.a <= 0) continue;
        Color dd = out.at(x, y);
        // Source-over with premultiplied colours: a source alpha of 0.25 keeps 0.75 of what is
        // already there.
        float kk = 1 - s.a;
        out.setPremul(x, y, {s.r + dd.r * kk, s.g + dd.g * kk, s.b + dd.b * kk, s.a + dd.a * kk});
      }
  }
  return out;
}

void writeRig(Out& out, const std::string& stem, const Rig& rig) {
  std::vector<Frame> frames;
  for (const auto& [name, img] : rig.parts) frames.push_back({name, img});
  out.sheet(stem + ".plist", std::move(frames));
  out.text(stem + ".xml", rigXml(rig));
  std::vector<std::string> names;
  for (const auto& m : rig.movements) names.push_back(m.name);
  out.armature(stem, rig.armature, names);
}

}  // namespace ag
