#include "engine/sdl/SoftRaster.h"

#include <algorithm>

namespace eng {

namespace {

// Floor and ceiling of a / b for b > 0.
int64_t softFloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t softCeilDiv(int64_t a, int64_t b) { return -softFloorDiv(-a, b); }

// A value interpolated across a row: floor(n / area) for n growing by a constant per pixel,
// kept as quotient and remainder so that no pixel divides.
struct SoftRamp {
    int64_t q = 0, r = 0, dq = 0, dr = 0;
    void start(int64_t n, int64_t step, int64_t area) {
        q = softFloorDiv(n, area);
        r = n - q * area;
        dq = softFloorDiv(step, area);
        dr = step - dq * area;
    }
    void next(int64_t area) {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};

// A triangle set up for SDL's coverage: three edge functions, each a linear function of the
// pixel (x, y) evaluated at its centre, positive inside whatever the winding, and the threshold
// each must reach (1 instead of 0 on an edge that is neither top nor left).
struct SoftSetup {
    int64_t area = 0;  // |twice the triangle's area| in half-pixel units, the edges' sum inside
    int64_t k[3], ex[3], ey[3], need[3];
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // pixels to visit, clipped

    // False for a flat triangle or one wholly clipped.
    bool init(const SoftTarget& t, const SoftCorner c[3]) {
        const int64_t cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        if (cross == 0) return false;
        const int64_t sign = cross > 0 ? 1 : -1;
        area = cross * sign;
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
    int64_t edge(int i, int x, int y) const { return k[i] + ex[i] * x + ey[i] * y; }
    // The pixels [lo, hi) of row y inside the triangle.
    bool span(int y, int& lo, int& hi) const {
        int64_t l = bx0, h = int64_t(bx1) - 1;
        for (int i = 0; i < 3; ++i) {
            const int64_t row = k[i] + ey[i] * y;
            if (ex[i] > 0) l = std::max(l, softCeilDiv(need[i] - row, ex[i]));
            else if (ex[i] < 0) h = std::min(h, softFloorDiv(row - need[i], -ex[i]));
            else if (row < need[i]) return false;
        }
        if (l > h) return false;
        lo = int(l);
        hi = int(h) + 1;
        return true;
    }
    // Starts `ramp` on a value given at the corners, at pixel (x, y).
    void ramp(SoftRamp& ramp, int64_t v0, int64_t v1, int64_t v2, int x, int y) const {
        const int64_t n = edge(0, x, y) * v0 + edge(1, x, y) * v1 + edge(2, x, y) * v2;
        ramp.start(n, ex[0] * v0 + ex[1] * v1 + ex[2] * v2, area);
    }
};

inline unsigned softDiv255(unsigned v) { return v / 255; }

void softFillBlendPixel(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = 255;
        return;
    }
    // Each product cut to its high byte before the sum, alpha weighted by 255.
    const unsigned inv = 255 - a;
    d[0] = uint8_t(((r * a) >> 8) + ((d[0] * inv) >> 8));
    d[1] = uint8_t(((g * a) >> 8) + ((d[1] * inv) >> 8));
    d[2] = uint8_t(((b * a) >> 8) + ((d[2] * inv) >> 8));
    d[3] = uint8_t(((a * 255) >> 8) + ((d[3] * inv) >> 8));
}

void softFillAddPixel(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a < 255) {
        r = softDiv255(r * a);
        g = softDiv255(g * a);
        b = softDiv255(b * a);
    }
    d[0] = uint8_t(std::min(255u, d[0] + r));
    d[1] = uint8_t(std::min(255u, d[1] + g));
    d[2] = uint8_t(std::min(255u, d[2] + b));
}

template <SoftBlend B>
void softFillPixel(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if constexpr (B == SoftBlend::Blend) softFillBlendPixel(d, r, g, b, a);
    else if constexpr (B == SoftBlend::Add) softFillAddPixel(d, r, g, b, a);
    else d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = uint8_t(a);
}

template <SoftBlend B>
void softFillSpans(const SoftTarget& t, const SoftSetup& s, const SoftCorner c[3]) {
    const Color4B c0 = c[0].color, c1 = c[1].color, c2 = c[2].color;
    const bool uniform = c0 == c1 && c1 == c2;
    for (int y = s.by0; y < s.by1; ++y) {
        int lo, hi;
        if (!s.span(y, lo, hi)) continue;
        uint8_t* d = t.pixels + int64_t(y) * t.pitch + int64_t(lo) * 4;
        if (uniform) {
            for (int x = lo; x < hi; ++x, d += 4) softFillPixel<B>(d, c0.r, c0.g, c0.b, c0.a);
            continue;
        }
        SoftRamp r, g, b, a;
        s.ramp(r, c0.r, c1.r, c2.r, lo, y);
        s.ramp(g, c0.g, c1.g, c2.g, lo, y);
        s.ramp(b, c0.b, c1.b, c2.b, lo, y);
        s.ramp(a, c0.a, c1.a, c2.a, lo, y);
        for (int x = lo; x < hi; ++x, d += 4) {
            softFillPixel<B>(d, unsigned(r.q), unsigned(g.q), unsigned(b.q), unsigned(a.q));
            r.next(s.area), g.next(s.area), b.next(s.area), a.next(s.area);
        }
    }
}

// A texel, modulated and blended onto d as SDL's per-pixel triangle blit does it.
template <SoftBlend B>
void softTexelPixel(uint8_t* d, const uint8_t* texel, bool modColor, bool modAlpha, unsigned mr, unsigned mg,
                    unsigned mb, unsigned ma) {
    unsigned r = texel[0], g = texel[1], b = texel[2], a = texel[3];
    if (modColor) {
        r = softDiv255(r * mr);
        g = softDiv255(g * mg);
        b = softDiv255(b * mb);
    }
    if (modAlpha) a = softDiv255(a * ma);
    if constexpr (B == SoftBlend::None) {
        d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = uint8_t(a);
        return;
    } else {
        if (a < 255) {
            r = softDiv255(r * a);
            g = softDiv255(g * a);
            b = softDiv255(b * a);
        }
        if constexpr (B == SoftBlend::Blend) {
            const unsigned inv = 255 - a;
            d[0] = uint8_t(r + softDiv255(inv * d[0]));
            d[1] = uint8_t(g + softDiv255(inv * d[1]));
            d[2] = uint8_t(b + softDiv255(inv * d[2]));
            d[3] = uint8_t(a + softDiv255(inv * d[3]));
        } else {
            d[0] = uint8_t(std::min(255u, d[0] + r));
            d[1] = uint8_t(std::min(255u, d[1] + g));
            d[2] = uint8_t(std::min(255u, d[2] + b));
        }
    }
}

template <SoftBlend B>
void softBlitSpans(const SoftTarget& t, const SoftTexels& tex, const SoftSetup& s, const SoftCorner c[3],
                   const int u[3], const int v[3]) {
    const Color4B c0 = c[0].color, c1 = c[1].color, c2 = c[2].color;
    const bool uniform = c0 == c1 && c1 == c2;
    bool modColor = false, modAlpha = false;
    for (int i = 0; i < 3; ++i) {
        const Color4B k = c[i].color;
        modColor = modColor || k.r != 255 || k.g != 255 || k.b != 255;
        modAlpha = modAlpha || k.a != 255;
    }
    const int64_t rowBytes = int64_t(tex.width) * 4;
    for (int y = s.by0; y < s.by1; ++y) {
        int lo, hi;
        if (!s.span(y, lo, hi)) continue;
        uint8_t* d = t.pixels + int64_t(y) * t.pitch + int64_t(lo) * 4;
        SoftRamp tu, tv, r, g, b, a;
        s.ramp(tu, u[0], u[1], u[2], lo, y);
        s.ramp(tv, v[0], v[1], v[2], lo, y);
        if (!uniform) {
            s.ramp(r, c0.r, c1.r, c2.r, lo, y);
            s.ramp(g, c0.g, c1.g, c2.g, lo, y);
            s.ramp(b, c0.b, c1.b, c2.b, lo, y);
            s.ramp(a, c0.a, c1.a, c2.a, lo, y);
        }
        for (int x = lo; x < hi; ++x, d += 4) {
            const uint8_t* texel = tex.pixels + tv.q * rowBytes + tu.q * 4;
            if (uniform) {
                softTexelPixel<B>(d, texel, modColor, modAlpha, c0.r, c0.g, c0.b, c0.a);
            } else {
                softTexelPixel<B>(d, texel, modColor, modAlpha, unsigned(r.q), unsigned(g.q), unsigned(b.q),
                                  unsigned(a.q));
                r.next(s.area), g.next(s.area), b.next(s.area), a.next(s.area);
            }
            tu.next(s.area), tv.next(s.area);
        }
    }
}

// A rectangle fill's colour, weighted by its alpha once; every pixel then keeps (255 − a) / 255
// of itself and gains it.
struct SoftRectColour {
    unsigned r, g, b, a, inv;
    explicit SoftRectColour(Color4B c)
        : r(softDiv255(unsigned(c.r) * c.a)), g(softDiv255(unsigned(c.g) * c.a)), b(softDiv255(unsigned(c.b) * c.a)),
          a(c.a), inv(255u - c.a) {}
    void apply(uint8_t* d) const {
        d[0] = uint8_t(softDiv255(inv * d[0]) + r);
        d[1] = uint8_t(softDiv255(inv * d[1]) + g);
        d[2] = uint8_t(softDiv255(inv * d[2]) + b);
        d[3] = uint8_t(softDiv255(inv * d[3]) + a);
    }
};

}  // namespace

void softFillTriangle(const SoftTarget& t, const SoftCorner c[3], SoftBlend blend) {
    SoftSetup s;
    if (!t.pixels || !s.init(t, c)) return;
    switch (blend) {
    case SoftBlend::None: softFillSpans<SoftBlend::None>(t, s, c); break;
    case SoftBlend::Blend: softFillSpans<SoftBlend::Blend>(t, s, c); break;
    case SoftBlend::Add: softFillSpans<SoftBlend::Add>(t, s, c); break;
    }
}

void softBlitTriangle(const SoftTarget& t, const SoftTexels& tex, const SoftCorner c[3], SoftBlend blend) {
    if (!t.pixels || !tex.pixels || tex.width <= 0 || tex.height <= 0) return;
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
    case SoftBlend::None: softBlitSpans<SoftBlend::None>(t, tex, s, c, u, v); break;
    case SoftBlend::Blend: softBlitSpans<SoftBlend::Blend>(t, tex, s, c, u, v); break;
    case SoftBlend::Add: softBlitSpans<SoftBlend::Add>(t, tex, s, c, u, v); break;
    }
}

void softBlendFillRect(const SoftTarget& t, int x, int y, int w, int h, Color4B color) {
    if (!t.pixels || w <= 0 || h <= 0) return;
    const int x0 = std::max(x, t.x0), y0 = std::max(y, t.y0);
    const int x1 = int(std::min<int64_t>(int64_t(x) + w, t.x1)), y1 = int(std::min<int64_t>(int64_t(y) + h, t.y1));
    const SoftRectColour c(color);
    for (int row = y0; row < y1; ++row) {
        uint8_t* d = t.pixels + int64_t(row) * t.pitch + int64_t(x0) * 4;
        for (int col = x0; col < x1; ++col, d += 4) c.apply(d);
    }
}

namespace softpixel {

void fillBlend(uint8_t* d, Color4B s) { softFillBlendPixel(d, s.r, s.g, s.b, s.a); }

void fillAdd(uint8_t* d, Color4B s) { softFillAddPixel(d, s.r, s.g, s.b, s.a); }

void rectBlend(uint8_t* d, Color4B s) { SoftRectColour(s).apply(d); }

}  // namespace softpixel

}  // namespace eng
