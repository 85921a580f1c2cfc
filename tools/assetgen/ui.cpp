// Menus, store, lottery, level selection, overlays and results: their frame sheets, files and
// the lottery's UI layout.
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/assetgen/art.h"

namespace ag {

// Character portraits are shared with the story screens (see heroes.cpp for the full figure).
Image heroPortrait(int heroId, int w, int h);

namespace {

// Store character index -> hero id (its portrait and colours); index 4 is hero 5.
const int kCardHero[5] = {1, 4, 3, 2, 5};
// Indexed by hero id, which starts at 1, so entry 0 is only a filler. Go through kCardHero first
// when starting from a store index: card 1 is hero 4, KIKO.
const char* kHeroName[6] = {"", "LILY", "MIRA", "NANA", "KIKO", "RIN"};

// Draws the disc first and then one white glyph, sized from half the diameter so that it scales
// with the button. A pressed button shifts the glyph 2 px down. A `kind` outside 0 to 3 leaves the
// disc plain.
Image iconButton(int d, Tone tone, bool pressed, int kind) {
  Image img = roundButton(d, tone, pressed);
  float c = d / 2.0f, s = d * 0.5f, dy = pressed ? 2.0f : 0;
  if (kind == 0) {  // music note
    fill(img, capsule({c + s * 0.2f, c - s * 0.45f + dy}, {c + s * 0.2f, c + s * 0.25f + dy}, s * 0.08f), pal::white);
    fill(img, ellipse({c - s * 0.02f, c + s * 0.3f + dy}, s * 0.25f, s * 0.18f), pal::white);
    fill(img, polygon({{c + s * 0.2f, c - s * 0.5f + dy}, {c + s * 0.55f, c - s * 0.3f + dy}, {c + s * 0.2f, c - s * 0.15f + dy}}), pal::white);
  } else if (kind == 1) {  // speaker
    fill(img, polygon({{c - s * 0.5f, c - s * 0.15f + dy}, {c - s * 0.25f, c - s * 0.15f + dy}, {c + s * 0.1f, c - s * 0.45f + dy},
                       {c + s * 0.1f, c + s * 0.45f + dy}, {c - s * 0.25f, c + s * 0.15f + dy}, {c - s * 0.5f, c + s * 0.15f + dy}}),
         pal::white);
    // The sound wave: the rectangle cuts off the circle's left part up to 0.15 s right of the
    // centre, so the stroke begins just beyond the speaker's cone, which ends at 0.1 s.
    stroke(img, subtract(circle({c + s * 0.1f, c + dy}, s * 0.38f), rrect(0, 0, c + s * 0.15f, static_cast<float>(d), 0)), s * 0.09f, pal::white);
  } else if (kind == 2) {  // info
    text(img, "i", c, c + s * 0.36f + dy, label(s * 1.1f, pal::white, 0), 0.5f);
  } else if (kind == 3) {  // back arrow
    // The arrow goes on an image of its own because it has to be mirrored to point back; flipping
    // the finished button would mirror the disc as well.
    Image a(d, d);
    drawArrow(a, {c, c + dy}, s * 1.1f, pal::white);
    img = roundButton(d, tone, pressed);
    drawScaled(img, flipX(a), {c, c}, 1);
  }
  return img;
}

Image nope(int d) {
  Image img(d, d);
  float c = d / 2.0f;
  // The wider ink stroke must come first: the red one over it is 2 px narrower, which leaves 1 px
  // of ink showing on either side.
  stroke(img, circle({c, c}, c - 3), 4.5f, pal::ink);
  stroke(img, circle({c, c}, c - 3), 2.5f, pal::red);
  // The bar runs from 5 to d - 5 before it is turned by 45 degrees about the centre, so at d = 30
  // it is 20 long and 3.6 thick.
  fill(img, rotated(rrect(c - c + 5, c - 1.8f, c + c - 5, c + 1.8f, 1), {c, c}, 45), pal::red);
  return img;
}

Image logo(int w, int h) {
  Image img(w, h);
  TextStyle st = label(h * 0.52f, pal::gold, 6);
  // The gradient ends at the title's baseline, 0.62 h, so the letters use its whole range. At h =
  // 220 it runs from row 44 to about row 136.
  st.paint = linear({0, h * 0.2f}, lighten(pal::gold, 0.5f), {0, h * 0.62f}, pal::goldDark);
  // A blade swoosh behind the title.
  fill(img, polygon({{w * 0.06f, h * 0.7f}, {w * 0.94f, h * 0.28f}, {w * 0.96f, h * 0.36f}, {w * 0.1f, h * 0.76f}}),
       withAlpha(hex(0xBDEBFF), 0.85f));
  text(img, "KWAFE", w / 2.0f, h * 0.62f, st, 0.5f);
  TextStyle sub = label(h * 0.13f, pal::white, 3);
  text(img, "RUN  JUMP  SLASH", w / 2.0f, h * 0.9f, sub, 0.5f);
  return img;
}

// `c` is a store index from 0 to 4, not a hero id. State 0 is the locked card with a darkened
// portrait and a padlock, state 1 carries the NEW tag, and state 2 has the gold frame and nothing
// over the portrait.
Image card(int c, int state) {
  const int w = 190, h = 250;
  Image img(w, h);
  Color frame = state == 2 ? pal::gold : (state == 1 ? pal::metalLight : pal::metalDark);
  inked(img, rrect(4, 4, w - 4.0f, h - 4.0f, 16), linear({0, 0}, lighten(frame, 0.3f), {0, (float)h}, darken(frame, 0.2f)), pal::ink, 3);
  Color bg = mix(pal::heroOutfit[kCardHero[c]], pal::panelDark, state == 0 ? 0.9f : 0.55f);
  fill(img, rrect(12, 12, w - 12.0f, h - 12.0f, 11), radial({w / 2.0f, h * 0.4f}, h * 0.7f, lighten(bg, 0.25f), darken(bg, 0.3f)));
  Image p = heroPortrait(kCardHero[c], w - 24, h - 24);
  // The portrait is tinted before it is put on the card, so the frame and background keep their
  // colours, and the padlock drawn later stays bright.
  if (state == 0) tint(p, hex(0x151826));
  blit(img, p, 12, 12, state == 1 ? 0.85f : 1.0f);
  if (state == 0) drawLock(img, {w / 2.0f, h * 0.45f}, 52);
  if (state == 1) {
    // The tag spans x 114 to 174 on the 190 wide card. Its text is centred on 144, which is w -
    // 46, so move both together.
    inked(img, rrect(w - 76.0f, 18, w - 16.0f, 42, 8), pal::red, pal::ink, 2);
    text(img, "NEW", w - 46.0f, 36, label(15, pal::white, 2), 0.5f);
  }
  return img;
}

// The underscore keeps the parameter from hiding the tint() function that card() calls.
Image namePlate(const std::string& name, Color tint_) {
  Image img(170, 40);
  inked(img, rrect(4, 4, 166, 36, 12), linear({0, 4}, lighten(tint_, 0.25f), {0, 36}, darken(tint_, 0.3f)), pal::ink, 3);
  text(img, name, 85, 28, label(22, pal::white, 3), 0.5f);
  return img;
}

// The knife panel's two name plates sit 120 right of the knife picture's left edge, on the
// panel's right side (screen x 285): 130 wide, so they end inside the panel's border (x 355). The
// body keeps to the top of the image, so the lower plate clears the "NEXT" row under it.
Image knifePlate(const std::string& name) {
  const int w = 130, h = 40;
  Image img(w, h);
  inked(img, rrect(4, 3, w - 4.0f, 31, 11), linear({0, 3}, lighten(pal::panelLight, 0.25f), {0, 31}, darken(pal::panelLight, 0.3f)), pal::ink, 2.5f);
  // The loop below takes 1 off the size until the name and the ink on both its sides fit in 110
  // px. It stops at size 10, so a very long name can still be wider than that.
  TextStyle st = label(20, pal::white, 2.5f);
  while (textWidth(name, st) + 2 * st.inkWidth > w - 20 && st.size > 10) st.size -= 1;
  // The plate's body spans rows 3 to 31, with its middle at 17. The baseline follows the final
  // size, so a shrunk name stays centred: size 20 gives 24.2 and size 10 gives 20.6.
  text(img, name, w / 2.0f, 17 + st.size * 0.36f, st, 0.5f);
  return img;
}

Image knife(int k) {
  Image img(100, 100);
  // One colour for each knife, in the same order as knifeNames in genUi. `k` must stay within 0 to
  // 6, as nothing checks it; another knife needs an entry in both lists.
  static const uint32_t blade[7] = {0xC9D3DC, 0x9FD2FF, 0xFF9E6B, 0x5DB4FF, 0xC07BFF, 0xFF6B6B, 0xFFD54A};
  Color b = hex(blade[k]);
  fill(img, circle({50, 50}, 46), withAlpha(b, 0.2f));
  Shape bladeShape = polygon({{22, 80}, {70, 22}, {84, 14}, {78, 30}, {30, 86}});
  inked(img, bladeShape, linear({20, 80}, lighten(b, 0.6f), {84, 14}, b), pal::ink, 3);
  fill(img, polygon({{26, 80}, {72, 24}, {82, 17}}), withAlpha(pal::white, 0.6f));
  // The guard and the grip are drawn after the blade so that they cover its lower end.
  inked(img, capsule({16, 72}, {36, 92}, 4), pal::goldDark, pal::ink, 2);
  inked(img, capsule({10, 92}, {22, 80}, 5), hex(0x6B3E26), pal::ink, 2);
  // The knife's index is also its number of stars: none for knife 0, six for knife 6. The sixth is
  // centred at x 74.5, so the row still ends inside the 100 px image.
  for (int i = 0; i < k; ++i) fill(img, star({12.0f + i * 12.5f, 10}, 5, 2.2f, 5), pal::gold);
  return img;
}

Image bigDigit(int d) {
  Image img(160, 160);
  fill(img, circle({80, 80}, 72), withAlpha(pal::panelDark, 0.75f));
  stroke(img, circle({80, 80}, 72), 6, pal::gold);
  TextStyle st = label(120, pal::gold, 6);
  st.paint = linear({0, 30}, lighten(pal::gold, 0.5f), {0, 130}, pal::goldDark);
  text(img, std::to_string(d), 80, 122, st, 0.5f);
  return img;
}

// Nothing here measures the text, unlike in knifePlate, so a longer title has to be checked
// against the straight part of the banner, x 30 to 410. The inner outline follows the body about 8
// px further in.
Image banner(const std::string& s, Color c) {
  Image img(440, 110);
  inked(img, polygon({{30, 20}, {410, 20}, {432, 55}, {410, 90}, {30, 90}, {8, 55}}),
        linear({0, 20}, lighten(c, 0.25f), {0, 90}, darken(c, 0.3f)), pal::ink, 4);
  stroke(img, polygon({{38, 28}, {402, 28}, {420, 55}, {402, 82}, {38, 82}, {20, 55}}), 2.5f, withAlpha(pal::white, 0.5f));
  TextStyle st = label(40, pal::white, 4);
  text(img, s, 220, 70, st, 0.5f);
  return img;
}

// Works on its own copy of the button, since the image is passed by value. Kind 1 adds a diamond,
// kind 2 a coin, and other kinds change nothing. The icon covers about x 17 to 43, so a label has
// to start to the right of that.
Image withIcon(Image img, int kind, bool pressed) {
  float dy = pressed ? 3 : 0;
  if (kind == 1) drawDiamond(img, {30, img.h() / 2.0f - 2 + dy}, 13);
  if (kind == 2) drawCoin(img, {30, img.h() / 2.0f - 2 + dy}, 13);
  return img;
}

// The button is made with an empty label because the face holds two rows, the word and the price,
// which are placed by hand. Each part moves 3 px down when pressed. The price is part of the
// picture, as it is in itemBkg.png in genUi, so the two have to change together.
Image reviveButton(bool pressed) {
  Image img = button(170, 60, "", Tone::Green, pressed);
  float dy = pressed ? 3 : 0;
  drawHeart(img, {32, 27 + dy}, 14);
  text(img, "REVIVE", 72, 31 + dy, label(20, pal::white, 3), 0);
  drawDiamond(img, {86, 47 + dy}, 7);
  text(img, "20", 98, 53 + dy, label(13, pal::cream, 2), 0);
  return img;
}

// Phases 0 and 1 are the two frames of the animation. The second turns the eight 45 degree
// segments by half a segment, 22.5 degrees, and the twelve rim lights by half their spacing, 15
// degrees.
Image wheel(int phase) {
  Image img(120, 120);
  float c = 60;
  inked(img, circle({c, c}, 54), pal::gold, pal::ink, 4);
  for (int i = 0; i < 8; ++i) {
    float a0 = (i * 45 + phase * 22.5f) * 3.14159f / 180, a1 = ((i + 1) * 45 + phase * 22.5f) * 3.14159f / 180;
    // The extra point halfway along the segment, at radius 52, makes its edge bulge. A straight
    // edge between the two corners at radius 50 would sink to about 46 in the middle.
    fill(img, polygon({{c, c}, {c + std::cos(a0) * 50, c + std::sin(a0) * 50}, {c + std::cos((a0 + a1) / 2) * 52, c + std::sin((a0 + a1) / 2) * 52},
                       {c + std::cos(a1) * 50, c + std::sin(a1) * 50}}),
         i % 2 ? pal::red : pal::cream);
  }
  inked(img, circle({c, c}, 12), pal::gold, pal::ink, 3);
  // The pointer does not use the phase, so it stands still while the wheel turns, and it is drawn
  // after the segments to lie over them.
  fill(img, polygon({{c - 9, 2}, {c + 9, 2}, {c, 20}}), pal::ink);
  for (int i = 0; i < 12; ++i) {
    float a = (i * 30 + phase * 15) * 3.14159f / 180;
    // The lights alternate in colour, and adding the phase swaps the two: light 0 is pal::fireCore
    // in frame 0 and white in frame 1. At radius 57 plus their own 3 they just reach the image's
    // edge.
    fill(img, circle({c + std::cos(a) * 57, c + std::sin(a) * 57}, 3), (i + phase) % 2 ? pal::white : pal::fireCore);
  }
  return img;
}

Image giftButton(bool pressed) {
  Image img = roundButton(96, Tone::Red, pressed);
  float dy = pressed ? 2 : 0;
  inked(img, rrect(26, 42 + dy, 70, 72 + dy, 4), pal::gold, pal::ink, 2.5f);
  inked(img, rrect(22, 32 + dy, 74, 44 + dy, 3), lighten(pal::gold, 0.2f), pal::ink, 2.5f);
  // The ribbon runs from the top of the lid, row 32, to the bottom of the box, row 72, so it has
  // to be drawn after both.
  fill(img, rrect(44, 32 + dy, 52, 72 + dy, 0), pal::red);
  fill(img, ellipse({40, 28 + dy}, 9, 6), pal::red);
  fill(img, ellipse({56, 28 + dy}, 9, 6), pal::red);
  return img;
}

// The lottery item's attention blink, centred on the gift disc (radius 44) and drawn under it:
// the sparkles ring the disc. The item sits in the screen's bottom-left corner, so they keep to
// the arc above and right of it; the two frames alternate between two sets of places.
Image sparkle(int d, int phase) {
  Image img(d, d);
  const float c = d / 2.0f;
  const int n = 7;
  for (int i = 0; i < n; ++i) {
    // The step is 160 / 6.5, about 24.6 degrees. Phase 0 covers -35 to about 113 degrees and phase
    // 1 starts half a step later and ends at 125, so the places of one frame fall between those of
    // the other.
    float deg = -35 + (i + (phase ? 0.5f : 0.0f)) * (160.0f / (n - 0.5f));
    // The largest reach is radius 60 plus size 12, which is 72 and exactly half of the 144 px
    // image that lotteryLayout asks for. Larger values need a larger image.
    float a = deg * 3.14159265f / 180, r = (i + phase) % 2 ? 60.0f : 54.0f, s = (i + phase) % 3 == 0 ? 12.0f : 9.0f;
    // Image rows count downwards, so the sine is subtracted to make positive angles point up.
    Pt p{c + std::cos(a) * r, c - std::sin(a) * r};
    fill(img, circle(p, s * 0.8f), radial(p, s * 0.8f, withAlpha(pal::fireCore, 0.7f), withAlpha(pal::fireCore, 0)));
    inked(img, star(p, s, s * 0.3f, 4), linear({p.x, p.y - s}, pal::white, {p.x, p.y + s}, pal::fireCore), pal::ink, 1);
    fill(img, circle(p, s * 0.18f), pal::white);
  }
  return img;
}

Image freeBadge(Color c) {
  Image img(70, 34);
  inked(img, rrect(4, 4, 66, 30, 11), linear({0, 4}, lighten(c, 0.3f), {0, 30}, darken(c, 0.2f)), pal::ink, 2.5f);
  text(img, "FREE", 35, 25, label(17, pal::white, 2.5f), 0.5f);
  return img;
}

// Laid over a whole draw button while its first draw is free, so it reads "FREE DRAW" instead of
// the price.
Image freeDrawFace(Color c) {
  // This is 4 px smaller on each side than the 170 by 62 draw buttons made in lotteryLayout, so a
  // change to their size has to be followed here.
  Image img(162, 54);
  inked(img, rrect(3, 3, 159, 51, 18), linear({0, 3}, lighten(c, 0.35f), {0, 51}, darken(c, 0.15f)), pal::ink, 3);
  text(img, "FREE DRAW", 81, 37, label(24, pal::white, 3), 0.5f);
  return img;
}

Image pile(bool diamonds) {
  Image img(110, 90);
  // Rows of 3, 2 and 1 (coins: 4, 3 and 2), inside the image, clear of its bottom 15 px, where
  // the prize label sits over the slot.
  if (diamonds) {
    // Subtracting (n - 1) / 2 centres a row on x 55: three diamonds stand at 25, 55 and 85. The
    // lowest row is centred at 60 with radius 15, so it ends at row 75, right where the free strip
    // begins.
    for (int r = 0, n = 3; r < 3; ++r, --n)
      for (int j = 0; j < n; ++j) drawDiamond(img, {55 + (j - (n - 1) / 2.0f) * 30, 60.0f - r * 18}, 15);
  } else {
    // The same scheme for coins: the first row stands at x 19, 43, 67 and 91, and each further row
    // is 15 px higher with one coin fewer, drawn over the row beneath.
    for (int r = 0, n = 4; r < 3; ++r, --n)
      for (int j = 0; j < n; ++j) drawCoin(img, {55 + (j - (n - 1) / 2.0f) * 24, 60.0f - r * 15}, 14);
  }
  return img;
}

// Makes the lottery's frame sheet first and then a JSON layout that refers to those frames by file
// name, so a frame renamed in one half has to be renamed in the other. The blink, badge and prize
// pictures after it are separate files that the layout does not name.
void lotteryLayout(Out& out) {
  std::vector<Frame> f;
  Image panelImg = panelImage(660, 420, hex(0x5B2A86));
  TextStyle t = label(36, pal::gold, 4);
  // Above the totals row (widgets at y 378, i.e. 72 below the panel's top edge).
  t.paint = linear({0, 14}, lighten(pal::gold, 0.5f), {0, 46}, pal::goldDark);
  text(panelImg, "LUCKY DRAW", 330, 44, t, 0.5f);
  f.push_back({"gb_panel.png", panelImg});
  for (int p = 0; p < 2; ++p) {
    Image cl = roundButton(56, Tone::Red, p == 1);
    drawCross(cl, {28, 27.0f + p * 2}, 26, pal::white);
    f.push_back({p ? "gb_close_p.png" : "gb_close_n.png", cl});
  }
  // The prices are drawn into the buttons. Index 0 is the gold draw and indexes 1 and 2 are the
  // diamond draws; costs, names, icons and slots all share this order.
  const char* costs[3] = {"500", "4", "10"};
  const char* names[3] = {"gb_btnGold", "gb_btnDia1", "gb_btnDia2"};
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 3; ++s) {
      // The price goes right of the currency icon, so the icon never covers its first digit.
      Image b = withIcon(button(170, 62, "", s == 2 ? Tone::Grey : (k == 0 ? Tone::Gold : Tone::Blue), s == 1), k == 0 ? 2 : 1, s == 1);
      TextStyle st = label(20, pal::white, 3);
      // The result of tr() is used as a format string, so a translation must keep exactly one %s
      // for the price. The text is centred on x 102 instead of the button's middle, 85, to leave
      // room for the icon, and a pressed button lowers it by 3 px.
      text(b, fmt(tr("%s  DRAW").c_str(), costs[k]), 102, 31 + 20 * 0.33f + (s == 1 ? 3 : 0) - 2, st, 0.5f);
      // State 0 is normal, 1 pressed and 2 disabled. The suffixes n, p and d are the ones that btn
      // appends below.
      f.push_back({fmt("%s_%s.png", names[k], s == 0 ? "n" : (s == 1 ? "p" : "d")), b});
    }
  for (int k = 0; k < 3; ++k) {
    Image slot(160, 180);
    inked(slot, rrect(4, 4, 156, 176, 16), linear({0, 0}, hex(0x2B1645), {0, 180}, hex(0x180B2A)), pal::ink, 3);
    stroke(slot, rrect(10, 10, 150, 170, 12), 2.5f, k == 0 ? pal::gold : hex(0x7FD6FF));
    // Slot 0 shows a coin and the other two a diamond, which is larger for the dearer draw.
    if (k == 0) drawCoin(slot, {80, 36}, 16);
    else drawDiamond(slot, {80, 36}, k == 1 ? 14 : 18);
    f.push_back({fmt("gb_slot%d.png", k), slot});
  }
  for (int p = 0; p < 2; ++p) f.push_back({p ? "gb_reset_p.png" : "gb_reset_n.png", button(150, 54, "AGAIN", Tone::Green, p == 1)});
  Image pill(190, 44);
  inked(pill, rrect(4, 4, 186, 40, 18), hex(0x180B2A), pal::ink, 3);
  // Both pills are copied from the bare shape before an icon is drawn; a later copy would carry
  // the first icon along.
  Image pillC = pill, pillD = pill;
  drawCoin(pillC, {24, 22}, 14);
  drawDiamond(pillD, {24, 22}, 14);
  f.push_back({"gb_coinPill.png", pillC});
  f.push_back({"gb_diaPill.png", pillD});
  // The frame list is moved into the sheet, so every frame has to be added before this call.
  out.sheet("ui/gamebleUi_1/gamebleUi_10.plist", std::move(f));

  using J = nlohmann::ordered_json;
  // Widget positions count y upwards from the bottom of the 800 by 480 root, while image rows
  // count downwards. The panel, 420 high and centred at y 240, therefore has its top edge at y
  // 450.
  auto img = [](const char* name, float x, float y, const char* image) {
    return J{{"type", "ImageView"}, {"name", name}, {"x", x}, {"y", y}, {"image", image}};
  };
  // Builds the three picture names from one base. gb_close and gb_reset have no _d frame, so their
  // pressed picture also serves as the disabled one. Another button without a _d frame has to be
  // added to that test, or the layout would name a picture the sheet lacks.
  auto btn = [](const char* name, float x, float y, const char* base) {
    return J{{"type", "Button"}, {"name", name}, {"x", x}, {"y", y},
             {"normal", std::string(base) + "_n.png"}, {"pressed", std::string(base) + "_p.png"},
             {"disabled", std::string(base) + (std::string(base) == "gb_close" || std::string(base) == "gb_reset" ? "_p.png" : "_d.png")}};
  };
  // With anchorX at 1 the x given is the number's right end, so longer totals grow to the left.
  // The coin pill spans x 195 to 385 and its icon ends at 233, which leaves room for five digits
  // of 24 px before x 372.
  auto atlas = [](const char* name, float x, float y) {
    return J{{"type", "LabelAtlas"}, {"name", name}, {"x", x}, {"y", y}, {"anchorX", 1.0}, {"anchorY", 0.5},
             {"text", "0"}, {"charMap", "ui/gamebleUi_1/GUI/labelatlasimg.png"},
             {"itemWidth", 24}, {"itemHeight", 32}, {"startChar", "0"}};
  };
  J children = J::array();
  children.push_back(img("gambleBg", 400, 240, "gb_panel.png"));
  children.push_back(img("coinPill", 290, 378, "gb_coinPill.png"));
  children.push_back(img("diaPill", 510, 378, "gb_diaPill.png"));
  children.push_back(atlas("labelAtlasG", 372, 378));
  children.push_back(atlas("labelAtlasDia", 592, 378));
  children.push_back(btn("shutDown", 706, 420, "gb_close"));
  // The three columns are 185 apart and symmetric about the screen's middle, 400. Slots and draw
  // buttons share them: the 160 px slots stand 25 px apart and the 170 px buttons 15 px.
  const float xs[3] = {215, 400, 585};
  for (int k = 0; k < 3; ++k) children.push_back(img(fmt("gamble%d", k).c_str(), xs[k], 255, fmt("gb_slot%d.png", k).c_str()));
  children.push_back(btn("gombleButton0", xs[0], 108, "gb_btnGold"));
  children.push_back(btn("gambleButton1", xs[1], 108, "gb_btnDia1"));
  children.push_back(btn("gambleButton2", xs[2], 108, "gb_btnDia2"));
  J rest = btn("gambleRest", 400, 52, "gb_reset");
  // This has to be set before the push_back below, which stores a copy. It is the one widget here
  // that starts hidden.
  rest["visible"] = false;
  children.push_back(rest);
  J root = {{"type", "Layout"}, {"name", "gambleRoot"}, {"x", 0}, {"y", 0}, {"width", 800}, {"height", 480},
            {"children", children}};
  // The texture path must match the sheet written above, since the widgets' picture names are
  // frames of that sheet.
  J doc = {{"version", 1}, {"textures", J::array({"ui/gamebleUi_1/gamebleUi_10.plist"})}, {"root", root}};
  out.text("ui/gamebleUi_1/gamebleUi_1.json", doc.dump(2) + "\n");

  out.sheet("ui/gamebleUi_1/GUI/gambleAni.plist", {{"gamble0.png", wheel(0)}, {"gamble1.png", wheel(1)}});
  out.sheet("ui/gamebleUi_1/gamebleUi/gambleBlink.plist",
            {{"gambleBlink0.png", sparkle(144, 0)}, {"gambleBlink1.png", sparkle(144, 1)}});
  Image fg0 = freeBadge(pal::red), fg1 = freeBadge(hex(0xFF9F1C));
  out.sheet("ui/gamebleUi_1/gamebleUi/firstGet.plist", {{"firstGet0.png", fg0}, {"firstGet1.png", fg1}});
  out.png("ui/gamebleUi_1/gamebleUi/freeGetGolden.png", freeDrawFace(pal::red));
  out.png("ui/gamebleUi_1/gamebleUi/freeGetDia.png", freeDrawFace(hex(0x2D9CDB)));
  out.png("ui/gamebleUi_1/gamebleUi/gamblResetNml.png", giftButton(false));
  out.png("ui/gamebleUi_1/gamebleUi/gamblResetSel.png", giftButton(true));
  out.png("ui/gamebleUi_1/gamebleUi/gambleEnd0.png", pile(false));
  out.png("ui/gamebleUi_1/gamebleUi/gambleEnd1.png", pile(true));
}

}  // namespace

// Each block fills its own frame list and writes its own files, so the blocks do not depend on one
// another and their order does not matter to the result.
void genUi(Out& out) {
  // Main menu frames (loaded by the logo scene, before anything else).
  {
    std::vector<Frame> f;
    f.push_back({"Tulav.png", logo(460, 220)});
    Image me(72, 34);
    inked(me, rrect(3, 3, 69, 31, 14), withAlpha(pal::panelDark, 0.85f), pal::ink, 2);
    f.push_back({"mebkg.png", me});
    const char* labels[3] = {"STORY", "CHALLENGE", "ENDLESS"};
    const char* names[3] = {"story", "challenge", "endless"};
    Tone tones[3] = {Tone::Gold, Tone::Red, Tone::Blue};
    // These frames count from 1: story01.png is the normal button and story02.png the pressed one.
    // Many of the sheets further down count from 0 instead.
    for (int i = 0; i < 3; ++i)
      for (int p = 0; p < 2; ++p) f.push_back({fmt("%s0%d.png", names[i], p + 1), button(230, 66, labels[i], tones[i], p == 1, 30)});
    for (int p = 0; p < 2; ++p) {
      f.push_back({fmt("music0%d.png", p + 1), iconButton(30, Tone::Blue, p == 1, 0)});
      f.push_back({fmt("effect0%d.png", p + 1), iconButton(30, Tone::Blue, p == 1, 1)});
    }
    // Made at the same 30 px as the music and effect buttons, so it covers one of them exactly
    // when laid over it.
    f.push_back({"nope.png", nope(30)});
    for (int p = 0; p < 2; ++p) {
      Image cl = roundButton(44, Tone::Red, p == 1);
      drawCross(cl, {22, 21.0f + p * 2}, 20, pal::white);
      f.push_back({fmt("close%d.png", p), cl});
    }
    out.sheet("ui/mainUi/maniUi.plist", std::move(f));
  }
  // Character cards and their name plates (store, story and results screens).
  {
    std::vector<Frame> f;
    for (int c = 0; c < 5; ++c)
      for (int s = 0; s < 3; ++s) f.push_back({fmt("c_%d_%d.png", c, s), card(c, s)});
    // `c` is the store index, while names and outfit colours are listed by hero id, hence the
    // lookup through kCardHero. The file name keeps the store index, like the cards.
    for (int c = 0; c < 5; ++c) f.push_back({fmt("c_%d_n.png", c), namePlate(kHeroName[kCardHero[c]], pal::heroOutfit[kCardHero[c]])});
    for (int p = 0; p < 2; ++p) {
      Image a = roundButton(56, Tone::Gold, p == 1);
      drawArrow(a, {29, 27.0f + p * 2}, 30, pal::white);
      f.push_back({fmt("arrow%d.png", p), a});
    }
    out.sheet("ui/store/shopUI1.plist", std::move(f));
  }
  // Knives and the store's buttons and currency icons.
  {
    std::vector<Frame> f;
    const char* knifeNames[7] = {"STEEL", "FROST", "EMBER", "TIDE", "VIOLET", "CRIMSON", "SUNBLADE"};
    // The picture and its plate share the index k, which also picks the blade colour and the
    // number of stars in knife().
    for (int k = 0; k < 7; ++k) {
      f.push_back({fmt("k_%d.png", k), knife(k)});
      f.push_back({fmt("k_%d_n.png", k), knifePlate(knifeNames[k])});
    }
    for (int p = 0; p < 2; ++p) {
      f.push_back({fmt("back%d.png", p), iconButton(40, Tone::Blue, p == 1, 3)});
      f.push_back({fmt("start%d.png", p), button(200, 66, "START", Tone::Green, p == 1, 32)});
      f.push_back({fmt("upgrade%d.png", p), button(130, 50, "UPGRADE", Tone::Gold, p == 1, 20)});
      f.push_back({fmt("buy%d.png", p), button(110, 48, "BUY", Tone::Green, p == 1, 22)});
    }
    Image dia(28, 28), coin(28, 28);
    drawDiamond(dia, {14, 14}, 12);
    drawCoin(coin, {14, 14}, 12);
    f.push_back({"diamond.png", dia});
    f.push_back({"coin.png", coin});
    out.sheet("ui/store/shopUI2.plist", std::move(f));
  }
  // Results, overlays, stars and count-down.
  {
    std::vector<Frame> f;
    Image s(40, 40), sb(40, 40);
    // Both stars have the same centre and radius, so the filled one covers the empty one exactly.
    drawStar(s, {20, 21}, 18, true);
    drawStar(sb, {20, 21}, 18, false);
    f.push_back({"star.png", s});
    f.push_back({"starBkg.png", sb});
    for (int p = 0; p < 2; ++p) {
      f.push_back({fmt("gameRetry%d.png", p), button(180, 62, "RETRY", Tone::Gold, p == 1, 26)});
      f.push_back({fmt("gameChoiceNml%d.png", p), button(180, 62, "LEVELS", Tone::Blue, p == 1, 26)});
      f.push_back({fmt("p_continue%d.png", p), button(210, 54, "CONTINUE", Tone::Green, p == 1, 24)});
      f.push_back({fmt("p_restart%d.png", p), button(210, 54, "RESTART", Tone::Gold, p == 1, 24)});
      f.push_back({fmt("p_level%d.png", p), button(210, 54, "LEVELS", Tone::Blue, p == 1, 24)});
    }
    f.push_back({"gameOverRevive.png", reviveButton(false)});
    f.push_back({"gameOverReviveSel.png", reviveButton(true)});
    f.push_back({"gameOverAgain.png", button(170, 60, "GIVE UP", Tone::Red, false, 22)});
    f.push_back({"gameOverAgainSel.png", button(170, 60, "GIVE UP", Tone::Red, true, 22)});
    f.push_back({"missionComplete.png", banner("MISSION COMPLETE", pal::green)});
    f.push_back({"missionFailed.png", banner("MISSION FAILED", pal::red)});
    // The frame name is the digit itself, from 1.png to 3.png, and there is no frame for 0.
    for (int d = 1; d <= 3; ++d) f.push_back({fmt("%d.png", d), bigDigit(d)});
    Image ib = panelImage(440, 270);
    text(ib, "REVIVE?", 220, 70, label(40, pal::gold, 4), 0.5f);
    drawHeart(ib, {150, 128}, 26);
    // The same price as on reviveButton, again drawn into the picture.
    text(ib, "x 20", 250, 140, label(34, pal::white, 3), 0.5f);
    drawDiamond(ib, {318, 128}, 20);
    f.push_back({"itemBkg.png", ib});
    out.sheet("ui/gameOverUI/overui.plist", std::move(f));
  }
  // Loose files of the menus.
  {
    Image dlg = panelImage(340, 190);
    out.png("ui/bkgs/dialogueBkg.png", dlg);
    Image about = panelImage(440, 290);
    text(about, "KWAFE", 220, 70, label(44, pal::gold, 4), 0.5f);
    TextStyle body = label(18, pal::white, 2);
    const char* lines[5] = {"Run, jump and slash through", "soldiers, tanks, jets and bosses.",
                            "Tap the button to jump,", "swipe across enemies to cut them.", "Made by the kwafe team."};
    // The baselines run from 118 to 238 in steps of 30. A sixth line would fall at 268, close to
    // the bottom edge of the 290 px panel.
    for (int i = 0; i < 5; ++i) text(about, lines[i], 220, 118.0f + i * 30, body, 0.5f);
    out.png("ui/about.png", about);
    out.png("ui/about0.png", iconButton(56, Tone::Blue, false, 2));
    out.png("ui/about1.png", iconButton(56, Tone::Blue, true, 2));
    out.png("ui/moregames0.png", button(92, 54, "MORE", Tone::Green, false, 20));
    out.png("ui/moregames1.png", button(92, 54, "MORE", Tone::Green, true, 20));
    Image pbg = panelImage(330, 260);
    // The title keeps clear of the first button, which the overlay puts 52 below the top.
    text(pbg, "PAUSED", 165, 38, label(28, pal::gold, 3), 0.5f);
    out.png("ui/bkgs/p_bkg.png", pbg);
  }
  // Level selection.
  {
    Image strip(800, 84);
    fill(strip, rrect(0, 0, 800, 84, 0), linear({0, 0}, hex(0x16203D), {0, 84}, pal::panelDark));
    fill(strip, rrect(0, 0, 800, 8, 0), pal::gold);
    fill(strip, rrect(0, 8, 800, 11, 0), pal::ink);
    out.png("ui/levelselect/bkg1.png", strip);
    Image title(380, 64);
    inked(title, polygon({{20, 6}, {360, 6}, {374, 32}, {360, 58}, {20, 58}, {6, 32}}), linear({0, 6}, lighten(pal::red, 0.2f), {0, 58}, pal::redDark), pal::ink, 3);
    text(title, "SELECT LEVEL", 190, 43, label(30, pal::white, 3), 0.5f);
    out.png("ui/levelselect/bkg12.png", title);
    // Carousel cards. Card i + 1 is drawn over card i, 0.8 card widths to its right and scaled
    // down by its distance (LevelCarousel), so each card's opaque part is narrower than its
    // texture: the transparent margins keep the centred card clear of its neighbour's. The story
    // card is 228 wide, the width the star row's positions are centred on.
    Image big(kStoryCardW, kStoryCardH);
    // Half of the width difference goes on either side, which centres the visible card on its
    // wider transparent texture.
    blit(big, panelImage(kStoryCardVisibleW, kStoryCardH, pal::panel, 20), (kStoryCardW - kStoryCardVisibleW) / 2, 0);
    out.png("ui/levelselect/levelSprite2.png", big);
    Image ch(kChallengeCardW, kChallengeCardH);
    blit(ch, panelImage(kChallengeCardVisibleW, kChallengeCardH, hex(0x6B2A4A), 20), (kChallengeCardW - kChallengeCardVisibleW) / 2, 0);
    out.png("ui/levelselect/levelSprite.png", ch);
    // Tiles sit edge to edge on the card (the code places them by their size), so their
    // transparent rim is the gap between them.
    const int tw = 100, th = 90;
    Image tile(tw, th);
    // The body is inset by 4 px, so two tiles placed edge to edge show a gap of 8 px. The small
    // lock's veil below repeats this inset and corner radius and has to follow any change.
    inked(tile, rrect(4, 4, tw - 4.0f, th - 4.0f, 12), linear({0, 4}, hex(0x3D5FA3), {0, th - 4.0f}, hex(0x1E2F5C)), pal::ink, 3);
    out.png("ui/levelselect/levelSpriteSmall.png", tile);
    Image lockBig(96, 104);
    fill(lockBig, circle({48, 54}, 46), withAlpha(pal::ink, 0.55f));
    drawLock(lockBig, {48, 56}, 64);
    out.png("ui/levelselect/lockBig.png", lockBig);
    // The tile's lock is centred 5 left of and 10 above the tile's centre, nearly where its number
    // is: it veils the whole tile (the number still reads through) and puts a small padlock in
    // the tile's bottom-right corner, clear of the number.
    {
      // The lock image must be large enough for the shifted tile. Its centre is at 56, so the tile
      // begins at 56 - 45 = 11 across and 56 - 35 = 21 down, and both its right and its bottom
      // edge fall at 111, just inside 112.
      const int lw = 112, lh = 112;
      // The tile's corners in the lock's pixels (rows from the top).
      const float tx0 = lw / 2.0f - (tw / 2.0f - 5), ty0 = lh / 2.0f - (th / 2.0f - 10);
      Image lockSmall(lw, lh);
      fill(lockSmall, rrect(tx0 + 4, ty0 + 4, tx0 + tw - 4, ty0 + th - 4, 12), withAlpha(pal::ink, 0.45f));
      Image pad(34, 34);
      fill(pad, circle({17, 17}, 15), withAlpha(pal::ink, 0.7f));
      drawLock(pad, {17, 19}, 22);
      // The padlock's image lands at 73, 74 and is 34 px wide and high, so it ends 4 px before the
      // tile's right edge and 3 px above its bottom edge.
      blit(lockSmall, pad, static_cast<int>(tx0 + tw - 38), static_cast<int>(ty0 + th - 37));
      out.png("ui/levelselect/lockSmall.png", lockSmall);
    }
    // The achieved mark goes with its top-right corner on the tile's: small enough to stay right
    // of the number's last digit.
    Image ach(26, 26);
    inked(ach, circle({13, 13}, 11), pal::green, pal::ink, 2);
    // The path goes back through the tick's corner, so closing the polygon retraces the two arms.
    // With three points the stroke would also join the tips and draw a triangle.
    stroke(ach, polygon({{7.5f, 13.5f}, {11.5f, 18}, {19, 8.5f}, {11.5f, 18}}), 3, pal::white);
    out.png("ui/levelselect/achieved.png", ach);
    for (int i = 0; i < 8; ++i) {
      Image plate(kStoryPictureW, 44);
      // JPEG has no transparency, so the background fill covers the whole plate before the gold
      // bands and the text are added.
      fill(plate, rrect(0, 0, kStoryPictureW, 44, 0), hex(0x1E2F5C));
      fill(plate, rrect(0, 0, kStoryPictureW, 4, 0), pal::gold);
      fill(plate, rrect(0, 40, kStoryPictureW, 44, 0), pal::gold);
      // Files count from 0 and the printed levels from 1, so 0.jpg reads LEVEL 1. A translation
      // must keep the %d, as the result of tr() is the format string.
      text(plate, fmt(tr("LEVEL %d").c_str(), i + 1), kStoryPictureW / 2.0f, 32, label(26, pal::white, 3), 0.5f);
      out.jpg(fmt("ui/levelselect/%d.jpg", i), plate, 90);
    }
  }
  lotteryLayout(out);
}

}  // namespace ag
