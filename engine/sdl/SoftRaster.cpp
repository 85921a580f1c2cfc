#include "engine/sdl/SoftRaster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// floor(n / d) for d > 0 given 1 / d, through a double and an exact correction: cheaper than
// a 64-bit division, and the values here (below 2^62) are within a unit or two of the double's
// quotient.
inline int64_t softFloorDivBy(int64_t n, int64_t d, double inverse) {
    int64_t q = int64_t(double(n) * inverse);
    while (q * d > n) --q;
    while ((q + 1) * d <= n) ++q;
    return q;
}
inline int64_t softFloorDivFast(int64_t n, int64_t d) { return softFloorDivBy(n, d, 1.0 / double(d)); }

// A value stepped by a constant: floor(n / div) as quotient and remainder, so that no step
// divides. `step` is split once per triangle.
struct SoftStep {
    int64_t dq = 0, dr = 0;
    void split(int64_t step, int64_t div) {
        dq = softFloorDivFast(step, div);
        dr = step - dq * div;
    }
};
struct SoftRamp {
    int64_t q = 0, r = 0;
    void start(int64_t n, int64_t div) {
        q = softFloorDivFast(n, div);
        r = n - q * div;
    }
    void start(int64_t n, int64_t div, double inverse) {
        q = softFloorDivBy(n, div, inverse);
        r = n - q * div;
    }
    // Without a branch: the carry is as likely as not.
    void next(const SoftStep& s, int64_t div) {
        r += s.dr;
        const int64_t carry = r >= div ? 1 : 0;
        q += s.dq + carry;
        r -= div & -carry;
    }
};

// A triangle set up for SDL's coverage: three edge functions, each a linear function of the
// pixel (x, y) evaluated at its centre, positive inside whatever the winding, and the threshold
// each must reach (1 instead of 0 on an edge that is neither top nor left).
struct SoftSetup {
    int64_t area = 0;  // |twice the triangle's area| in half-pixel units, the edges' sum inside
    double inverse = 0;  // 1 / area
    int64_t k[3], ex[3], ey[3], need[3];
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // pixels to visit, clipped

    // False for a flat triangle or one wholly clipped.
    bool init(const SoftTarget& t, const SoftCorner c[3]) {
        const int64_t cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        if (cross == 0) return false;
        const int64_t sign = cross > 0 ? 1 : -1;
        area = cross * sign;
        inverse = 1.0 / double(area);
        for (int i = 0; i < 3; ++i) {
            const SoftCorner& a = c[(i + 1) % 3];
            const SoftCorner& b = c[(i + 2) % 3];
            const int64_t dx = b.x - a.x, dy = b.y - a.y;
            // E(x, y) = dx (2y + 1 - a.y) - dy (2x + 1 - a.x), times the winding's sign.
            ex[i] = -2 * dy * sign;
            ey[i] = 2 * dx * sign;
            k[i] = (dx * (1 - a.y) - dy * (1 - a.x)) * sign;
            // Seen in the clockwise sense, a top edge runs right along a row, a left one upwards.
            const int64_t wx = dx * sign, wy = dy * sign;
            need[i] = ((wy == 0 && wx > 0) || wy < 0) ? 0 : 1;
        }
        // The box SDL visits: its corners' bounds in whole pixels, cut to the target.
        const int64_t minX = std::min({c[0].x, c[1].x, c[2].x}), maxX = std::max({c[0].x, c[1].x, c[2].x});
        const int64_t minY = std::min({c[0].y, c[1].y, c[2].y}), maxY = std::max({c[0].y, c[1].y, c[2].y});
        const int64_t x0 = minX >> 1, y0 = minY >> 1;
        bx0 = int(std::max<int64_t>(x0, t.x0));
        by0 = int(std::max<int64_t>(y0, t.y0));
        bx1 = int(std::min<int64_t>(x0 + ((maxX - minX) >> 1), t.x1));
        by1 = int(std::min<int64_t>(y0 + ((maxY - minY) >> 1), t.y1));
        return bx0 < bx1 && by0 < by1;
    }
    // The three edge functions at pixel (x, y).
    struct At {
        int64_t e0, e1, e2;
        // A value given at the corners, times the area, there.
        int64_t of(int64_t v0, int64_t v1, int64_t v2) const { return e0 * v0 + e1 * v1 + e2 * v2; }
    };
    At at(int x, int y) const {
        return {k[0] + ex[0] * x + ey[0] * y, k[1] + ex[1] * x + ey[1] * y, k[2] + ex[2] * x + ey[2] * y};
    }
    int64_t rowStep(int64_t v0, int64_t v1, int64_t v2) const { return ex[0] * v0 + ex[1] * v1 + ex[2] * v2; }
};

// The rows of a triangle, top to bottom, each as its span of pixels [lo, hi). An edge bounds a
// row where E = row + ex * x reaches its threshold: from the left where ex > 0, from the right
// where ex < 0, the whole row or none where ex = 0. Each bound, floor((row - need) / |ex|), is
// stepped from row to row by quotient and remainder.
class SoftRows {
public:
    explicit SoftRows(const SoftSetup& s) : s_(s), y_(s.by0) {
        for (int i = 0; i < 3; ++i) {
            div_[i] = s.ex[i] < 0 ? -s.ex[i] : s.ex[i];
            const int64_t n = s.k[i] + s.ey[i] * y_ - s.need[i];
            if (div_[i] != 0) {
                bound_[i].start(n, div_[i]);
                step_[i].split(s.ey[i], div_[i]);
            } else {
                flat_[i] = n;
            }
        }
    }
    int y() const { return y_; }
    bool done() const { return y_ >= s_.by1; }
    // The current row's span; false when it is empty.
    bool span(int& lo, int& hi) const {
        int64_t l = s_.bx0, h = int64_t(s_.bx1) - 1;
        for (int i = 0; i < 3; ++i) {
            if (s_.ex[i] > 0) l = std::max(l, -bound_[i].q);
            else if (s_.ex[i] < 0) h = std::min(h, bound_[i].q);
            else if (flat_[i] < 0) return false;
        }
        if (l > h) return false;
        lo = int(l);
        hi = int(h) + 1;
        return true;
    }
    void next() {
        ++y_;
        for (int i = 0; i < 3; ++i) {
            if (div_[i] != 0) bound_[i].next(step_[i], div_[i]);
            else flat_[i] += s_.ey[i];
        }
    }

private:
    const SoftSetup& s_;
    int y_;
    int64_t div_[3] = {0, 0, 0}, flat_[3] = {0, 0, 0};
    SoftRamp bound_[3];
    SoftStep step_[3];
};

// Up to four colour channels interpolated across a row, those that differ between the corners.
// Rgb and Alpha say at compile time which may (the rest are read flat).
template <bool Rgb, bool Alpha>
struct SoftColourRamps {
    const SoftSetup& s;
    uint8_t flat[4];      // the channel's value where the corners agree
    bool varies[4];
    int64_t v[3][4];
    SoftStep step[4];
    SoftRamp ramp[4];

    SoftColourRamps(const SoftSetup& setup, const SoftCorner c[3]) : s(setup) {
        for (int i = 0; i < 3; ++i) {
            const Color4B k = c[i].color;
            v[i][0] = k.r, v[i][1] = k.g, v[i][2] = k.b, v[i][3] = k.a;
        }
        for (int ch = 0; ch < 4; ++ch) {
            flat[ch] = uint8_t(v[0][ch]);
            varies[ch] = (ch < 3 ? Rgb : Alpha) && (v[0][ch] != v[1][ch] || v[1][ch] != v[2][ch]);
            if (varies[ch]) step[ch].split(s.rowStep(v[0][ch], v[1][ch], v[2][ch]), s.area);
        }
    }
    static constexpr bool may(int ch) { return ch < 3 ? Rgb : Alpha; }
    void start(const SoftSetup::At& e) {
        for (int ch = 0; ch < 4; ++ch)
            if (may(ch) && varies[ch]) ramp[ch].start(e.of(v[0][ch], v[1][ch], v[2][ch]), s.area, s.inverse);
    }
    unsigned at(int ch) const { return may(ch) && varies[ch] ? unsigned(ramp[ch].q) : flat[ch]; }
    void next() {
        for (int ch = 0; ch < 4; ++ch)
            if (may(ch) && varies[ch]) ramp[ch].next(step[ch], s.area);
    }
};

inline unsigned softDiv255(unsigned v) { return v / 255; }

// Pixels are read and written whole, as 32-bit words (R in the low byte of RGBA32 on a
// little-endian machine): byte stores would let the compiler assume they change anything.
static_assert(std::endian::native == std::endian::little);
struct SoftRgba {
    unsigned r, g, b, a;
};
inline SoftRgba softLoad(const uint32_t* p) {
    const uint32_t v = *p;
    return {v & 255u, (v >> 8) & 255u, (v >> 16) & 255u, v >> 24};
}
inline void softStore(uint32_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    *p = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

inline void softFillBlendPixel(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) return softStore(d, r, g, b, 255);
    // Each product cut to its high byte before the sum, alpha weighted by 255.
    const unsigned inv = 255 - a;
    const SoftRgba o = softLoad(d);
    softStore(d, ((r * a) >> 8) + ((o.r * inv) >> 8), ((g * a) >> 8) + ((o.g * inv) >> 8),
              ((b * a) >> 8) + ((o.b * inv) >> 8), ((a * 255) >> 8) + ((o.a * inv) >> 8));
}

inline void softFillAddPixel(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a < 255) {
        r = softDiv255(r * a);
        g = softDiv255(g * a);
        b = softDiv255(b * a);
    }
    const SoftRgba o = softLoad(d);
    softStore(d, std::min(255u, o.r + r), std::min(255u, o.g + g), std::min(255u, o.b + b), o.a);
}

template <SoftBlend B>
inline void softFillPixel(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if constexpr (B == SoftBlend::Blend) softFillBlendPixel(d, r, g, b, a);
    else if constexpr (B == SoftBlend::Add) softFillAddPixel(d, r, g, b, a);
    else softStore(d, r, g, b, a);
}

inline uint32_t* softRow(const SoftTarget& t, int y, int x) {
    return reinterpret_cast<uint32_t*>(t.pixels + int64_t(y) * t.pitch) + x;
}

// Which of a triangle's colour channels differ between its corners: bit 0 red, green or blue,
// bit 1 alpha.
int softVarying(const SoftCorner c[3]) {
    auto differ = [&](auto channel) { return channel(c[0].color) != channel(c[1].color) || channel(c[1].color) != channel(c[2].color); };
    const bool rgb = differ([](Color4B k) { return k.r; }) || differ([](Color4B k) { return k.g; }) ||
                     differ([](Color4B k) { return k.b; });
    return (rgb ? 1 : 0) | (differ([](Color4B k) { return k.a; }) ? 2 : 0);
}

template <SoftBlend B, bool Rgb, bool Alpha>
void softFillSpans(const SoftTarget& t, const SoftSetup& s, const SoftCorner c[3]) {
    SoftColourRamps<Rgb, Alpha> colour(s, c);
    constexpr bool varies = Rgb || Alpha;
    for (SoftRows rows(s); !rows.done(); rows.next()) {
        int lo, hi;
        if (!rows.span(lo, hi)) continue;
        const int y = rows.y();
        uint32_t* d = softRow(t, y, lo);
        if constexpr (!varies) {
            const Color4B k = c[0].color;
            for (int x = lo; x < hi; ++x, ++d) softFillPixel<B>(d, k.r, k.g, k.b, k.a);
            continue;
        }
        colour.start(s.at(lo, y));
        for (int x = lo; x < hi; ++x, ++d) {
            softFillPixel<B>(d, colour.at(0), colour.at(1), colour.at(2), colour.at(3));
            colour.next();
        }
    }
}

// A texel, modulated and blended onto d as SDL's per-pixel triangle blit does it.
template <SoftBlend B, bool ModColor, bool ModAlpha>
inline __attribute__((always_inline)) void softTexelPixel(uint32_t* d, uint32_t texel, unsigned mr, unsigned mg,
                                                          unsigned mb, unsigned ma) {
    unsigned a = texel >> 24;
    if constexpr (ModAlpha) a = softDiv255(a * ma);
    // Blending or adding nothing leaves the pixel as it is.
    if (B != SoftBlend::None && a == 0) return;
    unsigned r = texel & 255u, g = (texel >> 8) & 255u, b = (texel >> 16) & 255u;
    if constexpr (ModColor) {
        r = softDiv255(r * mr);
        g = softDiv255(g * mg);
        b = softDiv255(b * mb);
    }
    if constexpr (B == SoftBlend::None) {
        softStore(d, r, g, b, a);
    } else {
        // SDL weights by alpha only below 255: the same as weighting at 255, without a branch.
        r = softDiv255(r * a);
        g = softDiv255(g * a);
        b = softDiv255(b * a);
        const SoftRgba o = softLoad(d);
        if constexpr (B == SoftBlend::Blend) {
            const unsigned inv = 255 - a;
            softStore(d, r + softDiv255(inv * o.r), g + softDiv255(inv * o.g), b + softDiv255(inv * o.b),
                      a + softDiv255(inv * o.a));
        } else {
            softStore(d, std::min(255u, o.r + r), std::min(255u, o.g + g), std::min(255u, o.b + b), o.a);
        }
    }
}

#if defined(__SSE2__)
// floor(x / 255) in each 16-bit lane, exact for x up to 255 × 255.
inline __m128i softDiv255x(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// softTexelPixel for blending and adding, the four channels in the lanes of one register.
// `mod` holds the colour's r, g, b, a in lanes 0-3: where SDL does not modulate, the colour is
// 255, and x × 255 / 255 is x.
template <SoftBlend B>
inline __attribute__((always_inline)) void softTexelPixelX(uint32_t* d, uint32_t texel, __m128i mod) {
    const __m128i zero = _mm_setzero_si128();
    __m128i s = softDiv255x(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(texel)), zero), mod));
    const int a = _mm_extract_epi16(s, 3);
    if (a == 0) return;  // blending or adding nothing leaves the pixel as it is
    s = softDiv255x(_mm_mullo_epi16(s, _mm_insert_epi16(_mm_set1_epi16(short(a)), 255, 3)));
    __m128i o = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*d)), zero);
    if constexpr (B == SoftBlend::Blend) {
        o = _mm_add_epi16(s, softDiv255x(_mm_mullo_epi16(o, _mm_set1_epi16(short(255 - a)))));
    } else {
        // The destination's alpha stays; packing saturates the sums at 255.
        o = _mm_add_epi16(o, _mm_insert_epi16(s, 0, 3));
    }
    *d = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(o, zero)));
}
#endif

template <SoftBlend B, bool ModColor, bool ModAlpha, bool Varies>
void softBlitSpans(const SoftTarget& t, const SoftTexels& tex, const SoftSetup& s, const SoftCorner c[3],
                   const int u[3], const int v[3]) {
    SoftColourRamps<Varies, Varies> colour(s, c);
    SoftStep stepU, stepV;
    stepU.split(s.rowStep(u[0], u[1], u[2]), s.area);
    stepV.split(s.rowStep(v[0], v[1], v[2]), s.area);
    const uint32_t* const texels = reinterpret_cast<const uint32_t*>(tex.pixels);
    const int64_t width = tex.width;
    const Color4B k = c[0].color;
#if defined(__SSE2__)
    const __m128i flatMod = _mm_setr_epi16(k.r, k.g, k.b, k.a, 0, 0, 0, 0);
#endif
    for (SoftRows rows(s); !rows.done(); rows.next()) {
        int lo, hi;
        if (!rows.span(lo, hi)) continue;
        const int y = rows.y();
        uint32_t* d = softRow(t, y, lo);
        SoftRamp tu, tv;
        const SoftSetup::At e = s.at(lo, y);
        tu.start(e.of(u[0], u[1], u[2]), s.area, s.inverse);
        tv.start(e.of(v[0], v[1], v[2]), s.area, s.inverse);
        if constexpr (Varies) colour.start(e);
        for (int x = lo; x < hi; ++x, ++d) {
            const uint32_t texel = texels[tv.q * width + tu.q];
#if defined(__SSE2__)
            if constexpr (B != SoftBlend::None) {
                if constexpr (Varies) {
                    softTexelPixelX<B>(d, texel, _mm_setr_epi16(short(colour.at(0)), short(colour.at(1)), short(colour.at(2)),
                                                                short(colour.at(3)), 0, 0, 0, 0));
                    colour.next();
                } else {
                    softTexelPixelX<B>(d, texel, flatMod);
                }
                tu.next(stepU, s.area);
                tv.next(stepV, s.area);
                continue;
            }
#endif
            if constexpr (Varies) {
                softTexelPixel<B, ModColor, ModAlpha>(d, texel, colour.at(0), colour.at(1), colour.at(2), colour.at(3));
                colour.next();
            } else {
                softTexelPixel<B, ModColor, ModAlpha>(d, texel, k.r, k.g, k.b, k.a);
            }
            tu.next(stepU, s.area);
            tv.next(stepV, s.area);
        }
    }
}

template <SoftBlend B>
void softBlitModulated(const SoftTarget& t, const SoftTexels& tex, const SoftSetup& s, const SoftCorner c[3],
                       const int u[3], const int v[3]) {
    bool modColor = false, modAlpha = false;
    for (int i = 0; i < 3; ++i) {
        const Color4B k = c[i].color;
        modColor = modColor || k.r != 255 || k.g != 255 || k.b != 255;
        modAlpha = modAlpha || k.a != 255;
    }
    const bool varies = softVarying(c) != 0;
    auto spans = [&]<bool V>() {
        if (modColor && modAlpha) softBlitSpans<B, true, true, V>(t, tex, s, c, u, v);
        else if (modColor) softBlitSpans<B, true, false, V>(t, tex, s, c, u, v);
        else if (modAlpha) softBlitSpans<B, false, true, V>(t, tex, s, c, u, v);
        else softBlitSpans<B, false, false, V>(t, tex, s, c, u, v);
    };
    if (varies) spans.template operator()<true>();
    else spans.template operator()<false>();
}

// A rectangle fill's colour, weighted by its alpha once; every pixel then keeps (255 − a) / 255
// of itself (a table of the 256 products) and gains it.
struct SoftRectColour {
    uint8_t add[4];
    uint8_t keep[256];
    explicit SoftRectColour(Color4B c) {
        add[0] = uint8_t(softDiv255(unsigned(c.r) * c.a));
        add[1] = uint8_t(softDiv255(unsigned(c.g) * c.a));
        add[2] = uint8_t(softDiv255(unsigned(c.b) * c.a));
        add[3] = c.a;
        const unsigned inv = 255u - c.a;
        for (unsigned d = 0; d < 256; ++d) keep[d] = uint8_t(softDiv255(inv * d));
    }
    void apply(uint32_t* d) const {
        const SoftRgba o = softLoad(d);
        softStore(d, keep[o.r] + add[0], keep[o.g] + add[1], keep[o.b] + add[2], keep[o.a] + add[3]);
    }
};

// A copy's rows: texel (sx + i, sy + row) onto pixel (dx + i, dy + row) unscaled, a row at a time;
// stretched, the texel SDL's generic blitter steps to, 16.16 from the middle of the first texel.
template <class Pixel>
void softCopyEach(const SoftTarget& t, const SoftTexels& tex, int sx, int sy, int dx, int dy, int w, int h,
                  uint32_t incx, uint32_t incy, const Pixel& pixel) {
    const uint32_t* const texels = reinterpret_cast<const uint32_t*>(tex.pixels);
    const bool stretch = incx != 0;
    uint32_t posy = incy / 2;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = softRow(t, dy + row, dx);
        const int srcy = stretch ? int(posy >> 16) : row;
        const uint32_t* s = texels + int64_t(sy + srcy) * tex.width + sx;
        if (stretch) {
            uint32_t posx = incx / 2;
            for (int i = 0; i < w; ++i, posx += incx) pixel(d + i, s[posx >> 16]);
            posy += incy;
        } else {
            pixel.row(d, s, w);
        }
    }
}

// A copy's pixel arithmetic, a pixel at a time and a row at a time.
template <class F>
struct SoftCopyPixel {
    F f;
    void operator()(uint32_t* d, uint32_t s) const { f(d, s); }
    void row(uint32_t* d, const uint32_t* s, int n) const {
        for (int i = 0; i < n; ++i) f(d + i, s[i]);
    }
};
template <class F>
SoftCopyPixel<F> softCopyPixel(F f) {
    return {f};
}

struct SoftCopyPlain {
    void operator()(uint32_t* d, uint32_t s) const { *d = s; }
    void row(uint32_t* d, const uint32_t* s, int n) const { std::memcpy(d, s, size_t(n) * 4); }
};

// SDL's per-pixel alpha blitter: a texel of alpha 0 leaves the pixel, one of 255 replaces it,
// the rest blend as softFillBlendPixel; four at a time where the lanes allow.
struct SoftCopyPixelAlpha {
    void operator()(uint32_t* d, uint32_t s) const {
        softFillBlendPixel(d, s & 255u, (s >> 8) & 255u, (s >> 16) & 255u, s >> 24);
    }
    void row(uint32_t* d, const uint32_t* s, int n) const {
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi32(255);
        const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
        const __m128i rgbLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
        const __m128i bytes = _mm_set1_epi16(255);
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
            const __m128i ws = _mm_or_si128(_mm_and_si128(a, rgbLanes), alphaLane);
            const __m128i wd = _mm_xor_si128(a, bytes);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, ws), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, wd), 8));
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i alpha = _mm_srli_epi32(sp, 24);
            const __m128i none = _mm_cmpeq_epi32(alpha, zero), whole = _mm_cmpeq_epi32(alpha, full);
            const int noneBits = _mm_movemask_epi8(none), wholeBits = _mm_movemask_epi8(whole);
            if (noneBits == 0xffff) continue;
            __m128i* dp = reinterpret_cast<__m128i*>(d + i);
            if (wholeBits == 0xffff) {
                _mm_storeu_si128(dp, sp);
                continue;
            }
            const __m128i dv = _mm_loadu_si128(dp);
            const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dv, zero)),
                                                   half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dv, zero)));
            const __m128i kept = _mm_and_si128(none, dv), copied = _mm_and_si128(whole, sp);
            const __m128i blended = _mm_andnot_si128(_mm_or_si128(none, whole), mixed);
            _mm_storeu_si128(dp, _mm_or_si128(_mm_or_si128(kept, copied), blended));
        }
#endif
        for (; i < n; ++i) (*this)(d + i, s[i]);
    }
};

// Picks the pixel arithmetic of the blitter SDL uses for the copy: a plain copy, its per-pixel
// alpha blitter for untinted blending at the source's size, else its generic blitter
// (colour and alpha modulation, alpha weighting, blend or saturated add), which is the
// textured triangles' arithmetic.
template <class Run>
void softCopyPixels(const SoftCopy& c, bool stretched, Run run) {
    const Color4B m = c.mod;
    const bool modulated = m.r != 255 || m.g != 255 || m.b != 255 || m.a != 255;
    if (c.blend == SoftBlend::None) {
        if (!modulated) return run(SoftCopyPlain{});
        return run(softCopyPixel(
            [m](uint32_t* d, uint32_t s) { softTexelPixel<SoftBlend::None, true, true>(d, s, m.r, m.g, m.b, m.a); }));
    }
    if (c.blend == SoftBlend::Blend && !modulated && !stretched) return run(SoftCopyPixelAlpha{});
#if defined(__SSE2__)
    const __m128i modx = _mm_setr_epi16(m.r, m.g, m.b, m.a, 0, 0, 0, 0);
    if (c.blend == SoftBlend::Blend)
        return run(softCopyPixel([modx](uint32_t* d, uint32_t s) { softTexelPixelX<SoftBlend::Blend>(d, s, modx); }));
    return run(softCopyPixel([modx](uint32_t* d, uint32_t s) { softTexelPixelX<SoftBlend::Add>(d, s, modx); }));
#else
    if (c.blend == SoftBlend::Blend)
        return run(softCopyPixel(
            [m](uint32_t* d, uint32_t s) { softTexelPixel<SoftBlend::Blend, true, true>(d, s, m.r, m.g, m.b, m.a); }));
    return run(softCopyPixel(
        [m](uint32_t* d, uint32_t s) { softTexelPixel<SoftBlend::Add, true, true>(d, s, m.r, m.g, m.b, m.a); }));
#endif
}

bool softTexelsUsable(const SoftTarget& t, const SoftTexels& tex) {
    return t.pixels && tex.pixels && tex.width > 0 && tex.height > 0;
}

}  // namespace

void softFillTriangle(const SoftTarget& t, const SoftCorner c[3], SoftBlend blend) {
    SoftSetup s;
    if (!t.pixels || !s.init(t, c)) return;
    auto spans = [&]<SoftBlend B>() {
        switch (softVarying(c)) {
        case 0: softFillSpans<B, false, false>(t, s, c); break;
        case 1: softFillSpans<B, true, false>(t, s, c); break;
        case 2: softFillSpans<B, false, true>(t, s, c); break;
        default: softFillSpans<B, true, true>(t, s, c); break;
        }
    };
    switch (blend) {
    case SoftBlend::None: spans.template operator()<SoftBlend::None>(); break;
    case SoftBlend::Blend: spans.template operator()<SoftBlend::Blend>(); break;
    case SoftBlend::Add: spans.template operator()<SoftBlend::Add>(); break;
    }
}

void softBlitTriangle(const SoftTarget& t, const SoftTexels& tex, const SoftCorner c[3], SoftBlend blend) {
    if (!softTexelsUsable(t, tex)) return;
    SoftSetup s;
    if (!s.init(t, c)) return;
    // SDL interpolates up to its largest coordinates included, so it takes those one texel in
    // (where the coordinates differ at all); kept inside the texture besides, as an average of
    // the corners' coordinates always is then.
    int u[3], v[3];
    const int maxU = std::max({c[0].u, c[1].u, c[2].u}), minU = std::min({c[0].u, c[1].u, c[2].u});
    const int maxV = std::max({c[0].v, c[1].v, c[2].v}), minV = std::min({c[0].v, c[1].v, c[2].v});
    for (int i = 0; i < 3; ++i) {
        u[i] = (maxU > minU && c[i].u == maxU) ? c[i].u - 1 : c[i].u;
        v[i] = (maxV > minV && c[i].v == maxV) ? c[i].v - 1 : c[i].v;
        u[i] = std::clamp(u[i], 0, tex.width - 1);
        v[i] = std::clamp(v[i], 0, tex.height - 1);
    }
    switch (blend) {
    case SoftBlend::None: softBlitModulated<SoftBlend::None>(t, tex, s, c, u, v); break;
    case SoftBlend::Blend: softBlitModulated<SoftBlend::Blend>(t, tex, s, c, u, v); break;
    case SoftBlend::Add: softBlitModulated<SoftBlend::Add>(t, tex, s, c, u, v); break;
    }
}

void softCopyRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c) {
    if (!softTexelsUsable(t, tex)) return;
    int sx = c.sx, sy = c.sy, w = c.sw, h = c.sh, dx = c.dx, dy = c.dy;
    // The source cut to the texture, the destination moved with it; then cut to the target.
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    w = std::min(w, tex.width - sx);
    h = std::min(h, tex.height - sy);
    if (const int cut = t.x0 - dx; cut > 0) w -= cut, dx += cut, sx += cut;
    if (const int cut = t.y0 - dy; cut > 0) h -= cut, dy += cut, sy += cut;
    if (const int64_t cut = int64_t(dx) + w - t.x1; cut > 0) w -= int(cut);
    if (const int64_t cut = int64_t(dy) + h - t.y1; cut > 0) h -= int(cut);
    if (w <= 0 || h <= 0) return;
    softCopyPixels(c, false, [&](const auto& pixel) { softCopyEach(t, tex, sx, sy, dx, dy, w, h, 0, 0, pixel); });
}

bool softStretchRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c) {
    if (!softTexelsUsable(t, tex)) return false;
    // SDL stretches an unblended, untinted copy with another stepping; its 16.16 steps hold
    // sources below 2^15.
    if (c.blend == SoftBlend::None) return false;
    if (c.sw <= 0 || c.sh <= 0 || c.dw <= 0 || c.dh <= 0 || c.sw >= 1 << 15 || c.sh >= 1 << 15 || c.dw > 0xffff ||
        c.dh > 0xffff)
        return false;
    if (c.sx < 0 || c.sy < 0 || c.sx + c.sw > tex.width || c.sy + c.sh > tex.height) return false;
    if (c.dx < t.x0 || c.dy < t.y0 || int64_t(c.dx) + c.dw > t.x1 || int64_t(c.dy) + c.dh > t.y1) return false;
    const uint32_t incx = uint32_t((c.sw << 16) / c.dw), incy = uint32_t((c.sh << 16) / c.dh);
    // incx, incy ≥ 1: sources are at least one texel, destinations at most 65,535 pixels.
    softCopyPixels(c, true,
                   [&](const auto& pixel) { softCopyEach(t, tex, c.sx, c.sy, c.dx, c.dy, c.dw, c.dh, incx, incy, pixel); });
    return true;
}

namespace {

// Where SDL's bilinear scaler samples along one axis for each of n destination pixels: the two
// source indices and the 7-bit weight of the second. Positions step in 16.16 from the first
// pixel's centre; those before the first source centre take the first texel, those past the
// last but one the last.
struct SoftLinearTap {
    int i0, i1, w;
};
void softLinearTaps(int src, int n, std::vector<SoftLinearTap>& out) {
    out.resize(size_t(n));
    const int64_t step = (int64_t(src) << 16) / n;
    const int64_t first = ((step * 32768 + 32768) >> 16) - 32768;
    for (int i = 0; i < n; ++i) {
        const int64_t fp = first + step * i;
        if (fp < 0) out[size_t(i)] = {0, std::min(1, src - 1), 0};
        else if ((fp >> 16) > src - 2) out[size_t(i)] = {std::max(src - 2, 0), src - 1, 128};
        else out[size_t(i)] = {int(fp >> 16), int(fp >> 16) + 1, int((fp >> 9) & 127)};
    }
}

}  // namespace

bool softStretchLinearRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c, int surfaceW, int surfaceH,
                           std::vector<uint8_t>& scratch) {
    if (!softTexelsUsable(t, tex)) return false;
    if (c.sw <= 0 || c.sh <= 0 || c.dw <= 0 || c.dh <= 0 || c.sw >= 1 << 14 || c.sh >= 1 << 14 || c.dw >= 1 << 14 ||
        c.dh >= 1 << 14)
        return false;
    if (c.sx < 0 || c.sy < 0 || c.sx + c.sw > tex.width || c.sy + c.sh > tex.height) return false;
    const bool inSurface = c.dx >= 0 && c.dy >= 0 && int64_t(c.dx) + c.dw <= surfaceW && int64_t(c.dy) + c.dh <= surfaceH;
    const bool inClip = c.dx >= t.x0 && c.dy >= t.y0 && int64_t(c.dx) + c.dw <= t.x1 && int64_t(c.dy) + c.dh <= t.y1;
    if (inSurface && !inClip) return false;
    // Only what the frame shows is filtered; the copy clips the same way.
    const int cx0 = std::clamp(t.x0 - c.dx, 0, c.dw), cy0 = std::clamp(t.y0 - c.dy, 0, c.dh);
    const int cx1 = int(std::clamp<int64_t>(int64_t(t.x1) - c.dx, cx0, c.dw));
    const int cy1 = int(std::clamp<int64_t>(int64_t(t.y1) - c.dy, cy0, c.dh));
    if (cx0 >= cx1 || cy0 >= cy1) return true;
    static thread_local std::vector<SoftLinearTap> tapsX, tapsY;
    softLinearTaps(c.sw, c.dw, tapsX);
    softLinearTaps(c.sh, c.dh, tapsY);
    const int w = cx1 - cx0, h = cy1 - cy0;
    scratch.resize(size_t(w) * size_t(h) * 4);
    const uint8_t* const base = tex.pixels + (int64_t(c.sy) * tex.width + c.sx) * 4;
    const int64_t pitch = int64_t(tex.width) * 4;
    uint8_t* o = scratch.data();
    for (int y = cy0; y < cy1; ++y) {
        const SoftLinearTap ty = tapsY[size_t(y)];
        const uint8_t* r0 = base + ty.i0 * pitch;
        const uint8_t* r1 = base + ty.i1 * pitch;
        const int wy1 = ty.w, wy0 = 128 - ty.w;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i down0 = _mm_set1_epi16(short(wy0)), down1 = _mm_set1_epi16(short(wy1));
        auto texel = [](const uint8_t* at) {
            int32_t v;
            std::memcpy(&v, at, 4);
            return _mm_cvtsi32_si128(v);
        };
#endif
        for (int x = cx0; x < cx1; ++x, o += 4) {
            const SoftLinearTap tx = tapsX[size_t(x)];
            const int wx1 = tx.w, wx0 = 128 - tx.w;
            const uint8_t *a = r0 + tx.i0 * 4, *b = r0 + tx.i1 * 4, *p = r1 + tx.i0 * 4, *q = r1 + tx.i1 * 4;
            // Down first, then across, one shift of both weights' 14 bits at the end.
#if defined(__SSE2__)
            const __m128i left = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texel(a), zero), down0),
                                               _mm_mullo_epi16(_mm_unpacklo_epi8(texel(p), zero), down1));
            const __m128i right = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texel(b), zero), down0),
                                                _mm_mullo_epi16(_mm_unpacklo_epi8(texel(q), zero), down1));
            const __m128i across = _mm_set1_epi32(int(uint32_t(wx0) | uint32_t(wx1) << 16));
            const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(left, right), across), 14);
            const __m128i px = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
            const int32_t v = _mm_cvtsi128_si32(px);
            std::memcpy(o, &v, 4);
#else
            for (int ch = 0; ch < 4; ++ch)
                o[ch] = uint8_t(((a[ch] * wy0 + p[ch] * wy1) * wx0 + (b[ch] * wy0 + q[ch] * wy1) * wx1) >> 14);
#endif
        }
    }
    SoftCopy copy = c;
    copy.sx = 0, copy.sy = 0, copy.sw = w, copy.sh = h;
    copy.dx = c.dx + cx0, copy.dy = c.dy + cy0;
    softCopyRect(t, SoftTexels{scratch.data(), w, h}, copy);
    return true;
}

void softBlendFillRect(const SoftTarget& t, int x, int y, int w, int h, Color4B color) {
    if (!t.pixels || w <= 0 || h <= 0) return;
    const int x0 = std::max(x, t.x0), y0 = std::max(y, t.y0);
    const int x1 = int(std::min<int64_t>(int64_t(x) + w, t.x1)), y1 = int(std::min<int64_t>(int64_t(y) + h, t.y1));
    const SoftRectColour c(color);
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: d (255 − a) / 255, plus the weighted colour.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(short(255 - color.a));
    const __m128i add = _mm_setr_epi16(c.add[0], c.add[1], c.add[2], c.add[3], c.add[0], c.add[1], c.add[2], c.add[3]);
    auto half = [&](__m128i px) { return _mm_add_epi16(softDiv255x(_mm_mullo_epi16(px, inv)), add); };
#endif
    for (int row = y0; row < y1; ++row) {
        uint32_t* d = softRow(t, row, x0);
        int col = x0;
#if defined(__SSE2__)
        for (; col + 4 <= x1; col += 4, d += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i lo = half(_mm_unpacklo_epi8(px, zero)), hi = half(_mm_unpackhi_epi8(px, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; col < x1; ++col, ++d) c.apply(d);
    }
}

namespace softpixel {

namespace {
template <class F>
void softOnBytes(uint8_t* d, F f) {
    uint32_t w;
    std::memcpy(&w, d, 4);
    f(&w);
    std::memcpy(d, &w, 4);
}
}  // namespace

void fillBlend(uint8_t* d, Color4B s) { softOnBytes(d, [&](uint32_t* w) { softFillBlendPixel(w, s.r, s.g, s.b, s.a); }); }

void fillAdd(uint8_t* d, Color4B s) { softOnBytes(d, [&](uint32_t* w) { softFillAddPixel(w, s.r, s.g, s.b, s.a); }); }

void rectBlend(uint8_t* d, Color4B s) { softOnBytes(d, [&](uint32_t* w) { SoftRectColour(s).apply(w); }); }

}  // namespace softpixel

}  // namespace eng
