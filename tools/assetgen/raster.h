// Small software rasteriser for the asset generator: anti-aliased shapes described by signed
// distance functions, paints (solid, gradients), outlines, text through FreeType, blits.
// Coordinates are image pixels, origin top-left, y down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

inline constexpr float kPi = 3.14159265358979f;

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};
// 0xRRGGBB with an alpha.
Color hex(uint32_t rgb, float a = 1.0f);
Color mix(Color a, Color b, float t);
Color lighten(Color c, float t);  // towards white
Color darken(Color c, float t);   // towards black
Color withAlpha(Color c, float a);

struct Pt {
  float x = 0, y = 0;
};

// RGBA image, premultiplied floats.
class Image {
 public:
  Image() = default;
  Image(int w, int h);
  int w() const { return w_; }
  int h() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  // Source-over of a straight-alpha colour with the given coverage.
  void blend(int x, int y, Color c, float coverage);
  Color at(int x, int y) const;  // premultiplied
  void setPremul(int x, int y, Color c);
  void clear(Color c);
  // Straight-alpha 8-bit RGBA rows.
  std::vector<uint8_t> rgba8() const;
  // Set when words were drawn into the image or into one blitted onto it: such an image is
  // drawn once per language.
  bool hasWords() const { return words_; }
  void markWords() { words_ = true; }

 private:
  int w_ = 0, h_ = 0;
  bool words_ = false;
  std::vector<float> px_;
};

using Paint = std::function<Color(float x, float y)>;
Paint solid(Color c);
Paint linear(Pt a, Color ca, Pt b, Color cb);
Paint radial(Pt c, float r, Color inner, Color outer);

// A shape: signed distance in pixels (negative inside) and a conservative bounding box.
struct Shape {
  std::function<float(float, float)> d;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Shape circle(Pt c, float r);
Shape ellipse(Pt c, float rx, float ry);
Shape rrect(float x0, float y0, float x1, float y1, float r);
Shape capsule(Pt a, Pt b, float r);
Shape polygon(std::vector<Pt> pts);
Shape star(Pt c, float rOuter, float rInner, int points, float rotDeg = -90);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape rotated(Shape s, Pt centre, float deg);  // clockwise on screen
Shape offset(Shape s, float grow);              // grow > 0 enlarges

void fill(Image& img, const Shape& s, const Paint& p);
void fill(Image& img, const Shape& s, Color c);
void stroke(Image& img, const Shape& s, float width, Color c);
// Fill with a dark outline drawn outside the shape (the house style).
void inked(Image& img, const Shape& s, const Paint& p, Color ink, float width);
void inked(Image& img, const Shape& s, Color c, Color ink, float width);

// Copies src onto dst with source-over at an integer offset.
void blit(Image& dst, const Image& src, int x, int y, float alpha = 1.0f);
// Scaled, rotated draw (bilinear) of src centred at c.
void drawScaled(Image& dst, const Image& src, Pt c, float scale, float rotDeg = 0, float alpha = 1);
Image resize(const Image& src, int w, int h);
Image flipX(const Image& src);
void boxBlur(Image& img, int radius);
// Multiplies every pixel by a colour (keeps alpha).
void tint(Image& img, Color c);

// Text through FreeType (Liberation fonts).
enum class Font { SansBold, Sans, SerifBold, MonoBold, SansNarrowBold };
struct TextStyle {
  Font font = Font::SansBold;
  float size = 24;  // pixel size
  Color fill = hex(0xFFFFFF);
  Color ink = hex(0x1B1B2F);
  float inkWidth = 0;  // outline radius in pixels, 0 for none
  Paint paint;         // optional gradient instead of fill
};
// The language the art's words are drawn in. Chinese is the default tree; text() and textWidth()
// draw a word of the table in art_words.cpp in the current language, everything else as given.
enum class Lang { Chinese, English };
void setArtLanguage(Lang l);
Lang artLanguage();
// The word in the current language (the English word itself when the table lacks it).
std::string tr(const std::string& english);
// Width in pixels of the text's advance.
float textWidth(const std::string& s, const TextStyle& st);
// Draws with the baseline at y; align 0 left, 0.5 centre, 1 right of x.
void text(Image& img, const std::string& s, float x, float baseline, const TextStyle& st,
          float align = 0.5f);
// Glyph metrics of one character (for bitmap fonts).
struct GlyphBox {
  int x0, y0, x1, y1;  // ink box relative to pen origin on the baseline (y down)
  float advance;
};
GlyphBox glyphBox(char c, const TextStyle& st);

// Deterministic random source for procedural detail.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 2862933555777941757ULL + 3037000493ULL) {}
  uint32_t next();
  float uni();                    // [0, 1)
  float range(float a, float b);  // [a, b)

 private:
  uint64_t s_;
};

}  // namespace ag
