/*
 * Draws buttons, panels and icons as shapes with an ink outline. The functions that return an
 * Image build a new one, inset from its borders to leave room for outline and shadow. The others
 * paint over what the caller's image already holds, scaled from a point and a size, so an icon
 * goes onto a button by drawing it into the returned image. Layers go down from back to front, so
 * reordering the calls within a function changes what stays visible.
 */
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {

// Gold shares its branch with the default, so a value outside the enum also gets gold.
Color toneColor(Tone t) {
  switch (t) {
    case Tone::Blue: return pal::blue;
    case Tone::Red: return pal::red;
    case Tone::Green: return pal::green;
    case Tone::Grey: return pal::grey;
    case Tone::Gold:
    default: return pal::gold;
  }
}

TextStyle label(float size, Color fill, float ink) {
  TextStyle st;
  st.size = size;
  st.fill = fill;
  st.inkWidth = ink;
  return st;
}

// A textSize of 0 or less takes the size from the height. An empty label gives a bare button to
// draw on.
Image button(int w, int h, const std::string& text_, Tone tone, bool pressed, float textSize) {
  Image img(w, h);
  Color base = toneColor(tone);
  if (pressed) base = darken(base, 0.18f);
  // dy moves face, gloss and text down together while the dark edge behind stays put. At h = 60
  // the face ends at y = 52 and the edge at 57, so 5 pixels of edge show; pressed, the face ends
  // at 55 and 2 remain.
  float o = 3, dy = pressed ? 3 : 0;
  // Drop edge, body, glossy top.
  fill(img, rrect(o, o + 4, w - o, h - o, h * 0.3f), darken(base, 0.45f));
  inked(img, rrect(o + 1, o + dy, w - o - 1, h - o - 5 + dy, h * 0.3f),
        linear({0, o}, lighten(base, 0.35f), {0, static_cast<float>(h)}, darken(base, 0.1f)),
        pal::ink, 2.5f);
  fill(img, rrect(o + 8, o + 4 + dy, w - o - 8, h * 0.42f + dy, h * 0.2f),
       withAlpha(pal::white, 0.28f));
  if (!text_.empty()) {
    float ts = textSize > 0 ? textSize : h * 0.42f;
    // The text shrinks in steps of 1 until 24 pixels of the width are free; the bound of 8 ends
    // the loop for a label that cannot fit.
    TextStyle st = label(ts, pal::white, 3);
    while (textWidth(text_, st) > w - 24 && st.size > 8) st.size -= 1;
    text(img, text_, w / 2.0f, h / 2.0f + st.size * 0.33f + dy - 2, st, 0.5f);
  }
  return img;
}

Image roundButton(int d, Tone tone, bool pressed) {
  Image img(d, d);
  Color base = toneColor(tone);
  if (pressed) base = darken(base, 0.18f);
  // The inset of 4 keeps the shadow inside the image: at d = 64, r is 28 and the shadow, centred 3
  // lower, ends at y = 63. Pressing moves the centre of the face from 31 to 33.
  float c = d / 2.0f, r = d / 2.0f - 4;
  fill(img, circle({c, c + 3}, r), darken(base, 0.45f));
  inked(img, circle({c, c - 1 + (pressed ? 2 : 0)}, r - 1),
        radial({c - r * 0.3f, c - r * 0.4f}, r * 1.6f, lighten(base, 0.45f), darken(base, 0.1f)),
        pal::ink, 2.5f);
  fill(img, ellipse({c, c - r * 0.45f}, r * 0.6f, r * 0.28f), withAlpha(pal::white, 0.3f));
  return img;
}

Image panelImage(int w, int h, Color body, float radius) {
  Image img(w, h);
  inked(img, rrect(4, 4, w - 4.0f, h - 4.0f, radius),
        linear({0, 0}, lighten(body, 0.12f), {0, static_cast<float>(h)}, darken(body, 0.2f)),
        pal::ink, 3);
  // This line runs 6 pixels inside the panel's edge, with a smaller radius so that its corners
  // follow the outer ones: 18 becomes 12.6.
  stroke(img, rrect(10, 10, w - 10.0f, h - 10.0f, radius * 0.7f), 2.5f,
         withAlpha(lighten(body, 0.45f), 0.9f));
  return img;
}

// Measures scale with r, but line widths have a floor so that small coins keep an outline: r = 10
// gives 1.5, r = 30 gives 3.
void drawCoin(Image& img, Pt c, float r) {
  inked(img, circle(c, r), radial({c.x - r * 0.3f, c.y - r * 0.3f}, r * 1.5f, lighten(pal::gold, 0.4f), pal::goldDark),
        pal::ink, std::max(1.5f, r * 0.1f));
  stroke(img, circle(c, r * 0.72f), std::max(1.0f, r * 0.1f), darken(pal::goldDark, 0.1f));
  fill(img, rrect(c.x - r * 0.14f, c.y - r * 0.42f, c.x + r * 0.14f, c.y + r * 0.42f, r * 0.1f),
       darken(pal::goldDark, 0.15f));
  fill(img, ellipse({c.x - r * 0.35f, c.y - r * 0.4f}, r * 0.22f, r * 0.13f), withAlpha(pal::white, 0.7f));
}

// c is not the middle of the height: the stone reaches 0.8 r above it and r below.
void drawDiamond(Image& img, Pt c, float r) {
  std::vector<Pt> outline = {{c.x - r, c.y - r * 0.3f}, {c.x - r * 0.5f, c.y - r * 0.8f},
                             {c.x + r * 0.5f, c.y - r * 0.8f}, {c.x + r, c.y - r * 0.3f},
                             {c.x, c.y + r}};
  inked(img, polygon(outline), linear({c.x, c.y - r}, hex(0xB8F3FF), {c.x, c.y + r}, hex(0x2D9CDB)),
        pal::ink, std::max(1.5f, r * 0.1f));
  fill(img, polygon({{c.x - r * 0.5f, c.y - r * 0.8f}, {c.x, c.y - r * 0.3f}, {c.x - r, c.y - r * 0.3f}}),
       withAlpha(pal::white, 0.5f));
  fill(img, polygon({{c.x, c.y - r * 0.3f}, {c.x + r, c.y - r * 0.3f}, {c.x, c.y + r}}),
       withAlpha(hex(0x1B6FA8), 0.45f));
}

// The two lobes and the point are united before inking, so the outline runs around the heart and
// not across the joins.
void drawHeart(Image& img, Pt c, float r, Color body) {
  Shape h = unite(unite(circle({c.x - r * 0.45f, c.y - r * 0.2f}, r * 0.52f),
                        circle({c.x + r * 0.45f, c.y - r * 0.2f}, r * 0.52f)),
                  polygon({{c.x - r * 0.93f, c.y - r * 0.05f}, {c.x + r * 0.93f, c.y - r * 0.05f},
                           {c.x, c.y + r * 0.85f}}));
  inked(img, h, linear({c.x, c.y - r}, lighten(body, 0.3f), {c.x, c.y + r}, darken(body, 0.25f)),
        pal::ink, std::max(1.5f, r * 0.12f));
  fill(img, ellipse({c.x - r * 0.45f, c.y - r * 0.35f}, r * 0.2f, r * 0.13f), withAlpha(pal::white, 0.75f));
}

void drawStar(Image& img, Pt c, float r, bool filled) {
  Shape s = star(c, r, r * 0.48f, 5);
  if (filled) {
    inked(img, s, linear({c.x, c.y - r}, lighten(pal::gold, 0.45f), {c.x, c.y + r}, pal::goldDark),
          pal::ink, std::max(1.5f, r * 0.1f));
    fill(img, star({c.x - r * 0.05f, c.y - r * 0.12f}, r * 0.45f, r * 0.22f, 5), withAlpha(pal::white, 0.35f));
  } else {
    inked(img, s, hex(0x3A3F58), pal::ink, std::max(1.5f, r * 0.1f));
    fill(img, star(c, r * 0.62f, r * 0.3f, 5), hex(0x2A2E42));
  }
}

void drawLock(Image& img, Pt c, float s) {
  // The subtracted rectangle cuts the ring at its centre line and leaves the upper half as the
  // shackle. The wide ink stroke goes first; the narrower metal one on top leaves 0.06 s of ink on
  // either side.
  stroke(img, subtract(circle({c.x, c.y - s * 0.15f}, s * 0.42f), rrect(c.x - s, c.y - s * 0.15f, c.x + s, c.y + s, 0)),
         s * 0.26f, pal::ink);
  stroke(img, subtract(circle({c.x, c.y - s * 0.15f}, s * 0.42f), rrect(c.x - s, c.y - s * 0.15f, c.x + s, c.y + s, 0)),
         s * 0.14f, pal::metalLight);
  fill(img, rrect(c.x - s * 0.45f, c.y - s * 0.17f, c.x + s * 0.45f, c.y - s * 0.1f, 0), pal::metalLight);
  inked(img, rrect(c.x - s * 0.62f, c.y - s * 0.12f, c.x + s * 0.62f, c.y + s * 0.62f, s * 0.12f),
        linear({0, c.y - s * 0.1f}, pal::gold, {0, c.y + s * 0.6f}, pal::goldDark), pal::ink, std::max(1.5f, s * 0.07f));
  fill(img, circle({c.x, c.y + s * 0.16f}, s * 0.12f), pal::ink);
  fill(img, rrect(c.x - s * 0.05f, c.y + s * 0.18f, c.x + s * 0.05f, c.y + s * 0.42f, s * 0.03f), pal::ink);
}

// c is the base of the arrow head: the tail reaches 0.6 s to its left and the tip 0.7 s to its
// right.
void drawArrow(Image& img, Pt c, float s, Color body) {
  inked(img,
        polygon({{c.x - s * 0.6f, c.y - s * 0.28f}, {c.x, c.y - s * 0.28f}, {c.x, c.y - s * 0.62f},
                 {c.x + s * 0.7f, c.y}, {c.x, c.y + s * 0.62f}, {c.x, c.y + s * 0.28f},
                 {c.x - s * 0.6f, c.y + s * 0.28f}}),
        linear({0, c.y - s}, lighten(body, 0.3f), {0, c.y + s}, darken(body, 0.2f)), pal::ink, std::max(1.5f, s * 0.08f));
}

void drawCross(Image& img, Pt c, float s, Color body) {
  Shape x = unite(capsule({c.x - s * 0.45f, c.y - s * 0.45f}, {c.x + s * 0.45f, c.y + s * 0.45f}, s * 0.14f),
                  capsule({c.x + s * 0.45f, c.y - s * 0.45f}, {c.x - s * 0.45f, c.y + s * 0.45f}, s * 0.14f));
  inked(img, x, body, pal::ink, std::max(1.5f, s * 0.07f));
}

// The light comes from the left: the gradient runs sideways and the second shape darkens the right
// half.
void drawShield(Image& img, Pt c, float s, Color body) {
  Shape sh = polygon({{c.x - s * 0.55f, c.y - s * 0.6f}, {c.x, c.y - s * 0.75f}, {c.x + s * 0.55f, c.y - s * 0.6f},
                      {c.x + s * 0.5f, c.y + s * 0.05f}, {c.x, c.y + s * 0.75f}, {c.x - s * 0.5f, c.y + s * 0.05f}});
  inked(img, sh, linear({c.x - s, c.y}, lighten(body, 0.4f), {c.x + s, c.y}, darken(body, 0.25f)), pal::ink,
        std::max(1.5f, s * 0.08f));
  fill(img, polygon({{c.x, c.y - s * 0.6f}, {c.x + s * 0.4f, c.y - s * 0.5f}, {c.x + s * 0.36f, c.y},
                     {c.x, c.y + s * 0.55f}}),
       withAlpha(darken(body, 0.3f), 0.5f));
}

void drawBolt(Image& img, Pt c, float s, Color body) {
  inked(img,
        polygon({{c.x + s * 0.15f, c.y - s * 0.75f}, {c.x - s * 0.45f, c.y + s * 0.1f}, {c.x - s * 0.02f, c.y + s * 0.1f},
                 {c.x - s * 0.2f, c.y + s * 0.75f}, {c.x + s * 0.45f, c.y - s * 0.12f},
                 {c.x + s * 0.02f, c.y - s * 0.12f}}),
        linear({0, c.y - s}, lighten(body, 0.5f), {0, c.y + s}, darken(body, 0.1f)), pal::ink, std::max(1.5f, s * 0.08f));
}

}  // namespace ag
