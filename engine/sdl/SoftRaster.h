#pragma once
// A rasteriser for the software device's own frame output (RGBA bytes the device holds) that
// gives the same pixels as SDL 2.26's software renderer for the same calls, at a fraction of its
// cost: SDL fills every blended triangle into a temporary surface of its bounding box and blits
// that, and decodes textured pixels one by one through a generic path.
//
// The pixels are SDL's by construction: positions truncated to whole pixels and doubled (one bit
// of fixed point, pixel centres at odd values), edge functions with SDL's top-left rule, colours
// and texel coordinates interpolated in integers and truncated as SDL does, and the blend
// arithmetic of the blitter SDL picks for RGBA32 onto RGBA32. Here the spans of each row come
// from the edge functions, and the interpolated values advance by quotient and remainder.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

// RGBA32 pixels to draw into, and the rectangle [x0, x1) × [y0, y1) that may change (the
// surface's bounds and any clip).
struct SoftTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes per row
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// RGBA32 texels, rows of width × 4 bytes.
struct SoftTexels {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
};

enum class SoftBlend { None, Blend, Add };

// A corner as SDL's software renderer keeps it: position in half pixels (the pixel's whole
// coordinate doubled), texel coordinates in whole texels, colour.
struct SoftCorner {
    int64_t x = 0, y = 0;
    int u = 0, v = 0;
    Color4B color;
};

// Positions further out than this (in pixels) are refused before they are cut to integers: the
// arithmetic stays well inside 64 bits, and NaN fails the test.
constexpr float kSoftMaxCoordinate = 1 << 20;

// An untextured triangle (SDL_SW_FillTriangle): None writes the colour, Blend and Add blend it as
// SDL's blit of its temporary surface does.
void softFillTriangle(const SoftTarget& t, const SoftCorner c[3], SoftBlend blend);

// A textured triangle (SDL_SW_BlitTriangle), nearest texel, modulated by the corners' colours.
// Texel coordinates are taken as SDL takes them (its largest ones one texel in) and then kept
// inside the texture.
void softBlitTriangle(const SoftTarget& t, const SoftTexels& tex, const SoftCorner c[3], SoftBlend blend);

// A rectangle copy as SDL's surface blits make it for RGBA32 onto RGBA32, colour `mod` applied
// as SDL's colour and alpha modulation. The source rectangle must lie inside the texture.
struct SoftCopy {
    int sx = 0, sy = 0, sw = 0, sh = 0;  // source texels
    int dx = 0, dy = 0, dw = 0, dh = 0;  // destination pixels
    Color4B mod{255, 255, 255, 255};
    SoftBlend blend = SoftBlend::Blend;
};

// An unscaled copy (SDL_BlitSurface; dw and dh are ignored), clipped to the target as SDL clips
// it. SDL blends an untinted one with its per-pixel alpha blitter, whose arithmetic is not that
// of its generic one.
void softCopyRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c);

// A nearest-texel stretch (SDL_BlitScaled onto a destination inside the target, where SDL
// neither clips nor rounds the rectangles): SDL's generic blitter's 16.16 stepping from the
// middle of each texel. False, drawing nothing, for rectangles outside those terms.
bool softStretchRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c);

// A bilinear stretch (SDL_BlitScaled with linear filtering) as SDL makes it: the source
// filtered to the destination's size by SDL's SSE2 scaler (7-bit weights), then copied as by
// softCopyRect, clipped to the target. `surfaceW` × `surfaceH` is the target surface's whole
// size: a destination inside it but crossing the clip is clipped by SDL in floating point, and
// refused here. False, drawing nothing, for rectangles outside these terms. `scratch` holds the
// filtered texels.
bool softStretchLinearRect(const SoftTarget& t, const SoftTexels& tex, const SoftCopy& c, int surfaceW, int surfaceH,
                           std::vector<uint8_t>& scratch);

// An alpha-blended rectangle fill of whole pixels (SDL_BlendFillRect), clipped to the target.
void softBlendFillRect(const SoftTarget& t, int x, int y, int w, int h, Color4B color);

// The per-pixel arithmetic, one RGBA pixel `d` at a time, for the tests that hold it against
// SDL's blitters.
namespace softpixel {
// A blended triangle's pixel of colour s (SDL's four-byte alpha blitter).
void fillBlend(uint8_t* d, Color4B s);
// An additive triangle's pixel of colour s.
void fillAdd(uint8_t* d, Color4B s);
// A rectangle fill's pixel of colour s, blended.
void rectBlend(uint8_t* d, Color4B s);
}  // namespace softpixel

}  // namespace eng
