// The level's items and HUD ("ui/item/itemsUi.plist", loaded before any level), the jump
// button and the item trail texture.
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {

namespace {

// Draws each picture into its own blank image with the shared shape helpers, then hands the
// results to Out under the names the game looks them up by. The builders keep no state and don't
// call each other, except that the item builder starts three of its pictures from the ball drawn
// first. Within a builder the order of calls is the layering: later shapes cover earlier ones.
// genHud is the only way in; it gathers most pictures into one sheet and writes the jump button
// and trail as single PNGs.
Image orb(int d, Color body) {
  Image img(d, d);
  // The 2.5 px margin leaves room for the halo and outline: with d = 40, r is 17.5 and the halo
  // radius 19, so the halo ends 1 px inside the image.
  float c = d / 2.0f, r = d / 2.0f - 2.5f;
  fill(img, circle({c, c}, r + 1.5f), withAlpha(lighten(body, 0.5f), 0.35f));
  // The gradient centre sits up and left of the middle, which puts the highlight there; for d = 40
  // it is at 13.875, not 20.
  inked(img, circle({c, c}, r - 1), radial({c - r * 0.35f, c - r * 0.35f}, r * 1.7f, lighten(body, 0.55f), darken(body, 0.3f)),
        pal::ink, 1.8f);
  return img;
}

// Ids 0 to 3 are matched one by one and any other value falls through to the star, so an unknown
// id still gives a usable picture. genHud passes 0 to 4.
Image itemImage(int id) {
  const int d = 40;
  float c = d / 2.0f;
  if (id == 0) {
    Image img(d, d);
    drawCoin(img, {c, c}, 16);
    return img;
  }
  if (id == 1) {
    Image img = orb(d, pal::blue);
    drawBolt(img, {c, c}, 24, pal::gold);
    return img;
  }
  if (id == 2) {
    Image img = orb(d, pal::green);
    drawShield(img, {c, c + 1}, 22, hex(0xB6F5C8));
    return img;
  }
  if (id == 3) {
    Image img = orb(d, pal::red);
    inked(img, circle({c - 1, c + 2}, 8), pal::ink, pal::ink, 1);
    fill(img, circle({c - 3.5f, c - 0.5f}, 2.5f), withAlpha(pal::white, 0.7f));
    // The capsule is almost as thin as a line, so stroking it gives a 2.5 px fuse. It ends at (28,
    // 10), where the spark at (29, 9) covers its tip.
    stroke(img, capsule({c + 4, c - 5}, {c + 8, c - 10}, 0.5f), 2.5f, pal::cream);
    fill(img, star({c + 9, c - 11}, 5, 2, 6), pal::fireCore);
    return img;
  }
  Image img(d, d);
  fill(img, circle({c, c}, 18), withAlpha(pal::fireCore, 0.25f));
  drawStar(img, {c, c + 1}, 17, true);
  return img;
}

Image coinBox() {
  Image img(150, 64);
  inked(img, rrect(22, 14, 146, 52, 19), linear({0, 14}, hex(0x31477A), {0, 52}, pal::panelDark), pal::ink, 3);
  // Inset by 5 px on each side with the corner radius cut from 19 to 14, so the inner line runs
  // parallel to the plate's edge round the corners too.
  stroke(img, rrect(27, 19, 141, 47, 14), 2, withAlpha(pal::panelLight, 0.8f));
  return img;
}

Image scoreBox() {
  Image img(210, 140);
  // Visible part: rows 26 to 80 (the top of the image is above the screen edge).
  inked(img, rrect(6, 28, 204, 80, 16), linear({0, 28}, hex(0x31477A), {0, 80}, pal::panelDark), pal::ink, 3);
  TextStyle cap = label(13, pal::gold, 2);
  text(img, "BEST", 14, 47, cap, 0);
  text(img, "SCORE", 14, 71, cap, 0);
  // Row 54 is halfway between the plate's edges at 28 and 80, so both captions get equal halves.
  stroke(img, capsule({14, 54}, {196, 54}, 0.1f), 1.5f, withAlpha(pal::panelLight, 0.9f));
  return img;
}

Image progressTrack() {
  Image img(300, 40);
  inked(img, rrect(6, 12, 294, 32, 10), pal::panelDark, pal::ink, 3);
  fill(img, rrect(10, 16, 290, 24, 4), hex(0x0E1630));
  // The slot is 280 px wide from x = 10, so steps of 70 put the marks at 80, 150 and 220, the
  // quarter points. Change the slot and this step must follow.
  for (int i = 1; i < 4; ++i) fill(img, rrect(10 + i * 70.0f, 15, 11.5f + i * 70.0f, 29, 0), withAlpha(pal::panelLight, 0.7f));
  return img;
}

// Colour changes only from top to bottom, so the columns are alike and the strip can be stretched
// sideways without distorting the shading.
Image progressFill() {
  Image img(3, 10);
  fill(img, rrect(0, 0, 3, 10, 0), linear({0, 0}, hex(0x9BF27A), {0, 10}, hex(0x2FAE4A)));
  fill(img, rrect(0, 1, 3, 3, 0), withAlpha(pal::white, 0.5f));
  return img;
}

Image progressFlag() {
  Image img(28, 40);
  // A wide dark capsule with a narrower light one on top makes an outlined pole.
  fill(img, capsule({6, 4}, {6, 37}, 1.8f), pal::ink);
  fill(img, capsule({6, 5}, {6, 36}, 0.8f), pal::metalLight);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      fill(img, rrect(7.5f + x * 4.5f, 5 + y * 4.5f, 12 + x * 4.5f, 9.5f + y * 4.5f, 0),
           (x + y) % 2 ? pal::ink : pal::white);
  // The frame matches the checks exactly: 4 columns of 4.5 px from 7.5 end at 25.5, and 3 rows
  // from 5 end at 18.5.
  stroke(img, rrect(7.5f, 5, 25.5f, 18.5f, 0), 1.5f, pal::ink);
  return img;
}

Image progressMarker() {
  Image img(28, 28);
  inked(img, circle({14, 14}, 10), radial({10, 10}, 14, lighten(pal::heroOutfit[1], 0.5f), pal::heroOutfit[1]), pal::ink, 2.5f);
  fill(img, circle({14, 14}, 4), pal::white);
  return img;
}

Image heart() {
  Image img(30, 28);
  drawHeart(img, {15, 14.5f}, 12.5f);
  return img;
}

Image pauseButton() {
  Image img = roundButton(56, Tone::Blue, false);
  inked(img, rrect(19, 16, 25, 36, 2), pal::white, pal::ink, 1.5f);
  inked(img, rrect(31, 16, 37, 36, 2), pal::white, pal::ink, 1.5f);
  return img;
}

Image coverButton(bool active) {
  // The third argument is the pressed look, so the inactive button is both grey and pushed in.
  Image img = roundButton(76, active ? Tone::Green : Tone::Grey, !active);
  drawShield(img, {38, 37}, 40, active ? hex(0xDFFFE8) : hex(0xC8C8D0));
  return img;
}

Image sprintButton(bool pressed) {
  // The caption is left empty because the word is drawn below, beside the bolt. Bolt and word both
  // move down 3 px when pressed to stay with the button face.
  Image img = button(132, 66, "", Tone::Blue, pressed);
  drawBolt(img, {34, 30.0f + (pressed ? 3 : 0)}, 38, pal::gold);
  text(img, "DASH", 86, 38.0f + (pressed ? 3 : 0), label(22, pal::white, 3), 0.5f);
  return img;
}

Image sprintBackdrop() {
  Image img(240, 130);
  // The smaller ellipse lies inside the larger one and both are translucent, so the middle comes
  // out denser than the rim.
  fill(img, ellipse({120, 65}, 116, 60), withAlpha(hex(0x7FD0FF), 0.18f));
  fill(img, ellipse({120, 65}, 90, 44), withAlpha(hex(0xBFE9FF), 0.22f));
  return img;
}

Image timeBarBack() {
  Image img(110, 14);
  inked(img, rrect(3, 3, 107, 11, 4), hex(0x0E1630), pal::ink, 2);
  return img;
}

// Sized to sit inside the trough of timeBarBack: centred there, it leaves 2 px free at each end
// and 1 px above and below.
Image timeBar() {
  Image img(100, 6);
  fill(img, rrect(0, 0, 100, 6, 3), linear({0, 0}, pal::fireCore, {100, 0}, pal::fire));
  return img;
}

Image speedUpBanner() {
  Image img(280, 70);
  inked(img, polygon({{24, 10}, {272, 10}, {256, 60}, {8, 60}}),
        linear({0, 10}, lighten(pal::red, 0.2f), {0, 60}, pal::redDark), pal::ink, 3);
  for (int i = 0; i < 3; ++i)
    fill(img, polygon({{30.0f + i * 12, 20}, {38.0f + i * 12, 20}, {30.0f + i * 12, 50}, {22.0f + i * 12, 50}}),
         withAlpha(pal::gold, 0.8f));
  TextStyle st = label(32, pal::fireCore, 3);
  text(img, "SPEED UP!", 160, 47, st, 0.5f);
  return img;
}

Image jumpButton(bool pressed) {
  Image img = roundButton(112, Tone::Gold, pressed);
  // Every arrow point takes the same offset, so the arrow sinks 2 px without changing shape.
  float dy = pressed ? 2 : 0;
  inked(img, polygon({{56, 24 + dy}, {82, 54 + dy}, {66, 54 + dy}, {66, 80 + dy}, {46, 80 + dy}, {46, 54 + dy}, {30, 54 + dy}}),
        linear({0, 24}, pal::white, {0, 80}, pal::cream), pal::ink, 3);
  return img;
}

Image streak() {
  Image img(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      // Distance from the centre line as a fraction of the half width, taken at pixel centres so
      // that left and right mirror each other. Column 0 gives t = 0.9375 and alpha about 0.12;
      // column 7 gives 0.0625 and almost 1.
      float t = std::fabs(x + 0.5f - 8) / 8;
      img.blend(x, y, pal::white, std::max(0.0f, 1 - t * t));
    }
  return img;
}

}  // namespace

void genHud(Out& out) {
  std::vector<Frame> f;
  for (int i = 0; i <= 4; ++i) f.push_back({fmt("item%d_0.png", i), itemImage(i)});
  f.push_back({"topRight.png", coinBox()});
  f.push_back({"topMiddle.png", scoreBox()});
  f.push_back({"progress2.png", progressTrack()});
  f.push_back({"progress.png", progressFill()});
  f.push_back({"progressF.png", progressFlag()});
  f.push_back({"progressC.png", progressMarker()});
  f.push_back({"heart.png", heart()});
  f.push_back({"pause.png", pauseButton()});
  // The active look is stored under the Nml name and the inactive one under Sel.
  f.push_back({"protectTouchNml.png", coverButton(true)});
  f.push_back({"protectTouchSel.png", coverButton(false)});
  f.push_back({"sprint0.png", sprintButton(false)});
  f.push_back({"sprint1.png", sprintButton(true)});
  f.push_back({"sprintBkg.png", sprintBackdrop()});
  f.push_back({"pbarBkg.png", timeBarBack()});
  f.push_back({"pbar.png", timeBar()});
  f.push_back({"speedUpTip.png", speedUpBanner()});
  // The frames are moved into the call, so f must not be read after this.
  out.sheet("ui/item/itemsUi.plist", std::move(f));

  out.png("ui/mainUi/jump1.png", jumpButton(false));
  out.png("ui/mainUi/jump2.png", jumpButton(true));
  out.png("ui/streak1.png", streak());
}

}  // namespace ag
