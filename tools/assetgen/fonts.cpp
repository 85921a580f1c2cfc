// Number atlases (fixed cells, consecutive characters) and the bitmap font.
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {

namespace {

// One row of cells, character i at x = i * cw.
Image numberAtlas(int cw, int ch, char first, int count, const TextStyle& base) {
  Image img(cw * count, ch);
  for (int i = 0; i < count; ++i) {
    std::string s(1, static_cast<char>(first + i));
    TextStyle st = base;
    GlyphBox g = glyphBox(s[0], st);
    float inkW = st.inkWidth;
    // Shrink until the glyph with its outline fits the cell.
    while ((g.x1 - g.x0 + inkW * 2 > cw - 2 || g.y1 - g.y0 + inkW * 2 > ch - 2) && st.size > 6) {
      st.size -= 1;
      g = glyphBox(s[0], st);
    }
    float cx = i * cw + cw / 2.0f;
    // Digits share one baseline so a number reads level.
    float baseline = ch / 2.0f - (glyphBox('0', st).y0 + glyphBox('0', st).y1) / 2.0f;
    float gx = cx - (g.x0 + g.x1) / 2.0f;
    if (st.paint) {
      float top = baseline + glyphBox('0', st).y0, bot = baseline + glyphBox('0', st).y1;
      Color a = base.fill, b = darken(base.fill, 0.25f);
      st.paint = linear({0, top}, lighten(a, 0.35f), {0, bot}, b);
    }
    text(img, s, gx, baseline, st, 0.0f);
  }
  return img;
}

}  // namespace

void genFonts(Out& out) {
  TextStyle gold = label(40, pal::gold, 3);
  gold.paint = solid(pal::gold);  // replaced per glyph by a vertical gradient
  // "+", ",", "-", ".", "/", then the digits.
  out.atlas("fonts/num.png", numberAtlas(32, 44, '+', 15, gold), 32, 44, '+', "+,-./0123456789");

  // Shown at 0.6 on the store's dark panels (11 x 14 points a cell): narrow glyphs fill the cell,
  // and a thin outline keeps them from drowning in their own ink at that size.
  TextStyle white = label(30, pal::white, 1.25f);
  white.font = Font::SansNarrowBold;
  out.atlas("ui/store/labelatlasimg.png", numberAtlas(18, 24, '0', 10, white), 18, 24, '0',
            "0123456789");
  TextStyle big = label(30, pal::cream, 3);
  big.paint = solid(pal::cream);
  out.atlas("ui/store/labelatlasimg_big.png", numberAtlas(24, 32, '0', 10, big), 24, 32, '0',
            "0123456789");
  TextStyle lot = label(30, hex(0xFFE08A), 3);
  lot.paint = solid(hex(0xFFE08A));
  out.atlas("ui/gamebleUi_1/GUI/labelatlasimg.png", numberAtlas(24, 32, '0', 10, lot), 24, 32, '0',
            "0123456789");

  // Bitmap font: BMFont text description plus its page.
  const std::string chars = " +-0123456789x";
  TextStyle st = label(40, pal::gold, 3);
  const int pad = 4, pageW = 256, pageH = 128;
  Image page(pageW, pageH);
  std::string lines;
  int x = 2, y = 2, rowH = 0, count = 0;
  int base = 38, lineHeight = 48;
  // The results screen draws "+" at 1.2 between digits 19 points tall, its box centred 6 points
  // under theirs: a small glyph, drawn 5 pixels above the line's middle, lines up with them.
  TextStyle plusStyle = label(22, pal::gold, 2);
  for (char c : chars) {
    const TextStyle& gs = c == '+' ? plusStyle : st;
    GlyphBox g = glyphBox(c, gs);
    int w = (c == ' ') ? 0 : g.x1 - g.x0 + pad * 2;
    int h = (c == ' ') ? 0 : g.y1 - g.y0 + pad * 2;
    if (x + w + 2 > pageW) {
      x = 2;
      y += rowH + 2;
      rowH = 0;
    }
    if (c != ' ') {
      TextStyle s2 = gs;
      s2.paint = linear({0, static_cast<float>(y)}, lighten(pal::gold, 0.4f),
                        {0, static_cast<float>(y + h)}, pal::goldDark);
      text(page, std::string(1, c), static_cast<float>(x + pad - g.x0), static_cast<float>(y + pad - g.y0), s2, 0);
    }
    int xoff = g.x0 - pad, yoff = base + g.y0 - pad;
    if (c == ' ') xoff = yoff = 0;
    if (c == '+') yoff = lineHeight / 2 - 5 - h / 2;
    lines += fmt("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                 static_cast<int>(static_cast<unsigned char>(c)), x, y, w, h, xoff, yoff,
                 static_cast<int>(std::lround(g.advance)) + 2);
    x += w + 2;
    rowH = std::max(rowH, h);
    ++count;
  }
  std::string fnt =
      "info face=\"Liberation Sans\" size=40 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
      "smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n" +
      fmt("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, base,
          pageW, pageH) +
      "page id=0 file=\"bitmapFontTest3.png\"\n" + fmt("chars count=%d\n", count) + lines;
  out.png("fonts/bitmapFontTest3.png", page);
  out.text("fonts/bitmapFontTest3.fnt", fnt);
}

}  // namespace ag
