// The device's own rasteriser against SDL's software renderer: the same calls, the same bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/Director.h"
#include "engine/core/Texture2D.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "engine/sdl/SoftRaster.h"

namespace eng {
namespace {

// A 256 x 256 RGBA32 surface whose pixel (x, y) is f(x, y).
template <class F>
SDL_Surface* softPatternSurface(F f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Color4B c = f(x, y);
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, &c, 4);
        }
    return s;
}

// Every (source, alpha, destination) value of a channel, against the blitter SDL uses for a
// triangle's temporary surface and against its blended rectangle fill: for each alpha, red
// meets every pair (x, y), green every pair (y, x), and the destination alpha 255 - y.
TEST(SoftRasterPixels, BlendArithmeticIsSdlsForEveryValue) {
    auto source = [](int a) { return [a](int x, int y) { return Color4B{uint8_t(x), uint8_t(y), uint8_t(255 - x), uint8_t(a)}; }; };
    auto dest = [](int x, int y) { return Color4B{uint8_t(y), uint8_t(x), uint8_t(x ^ y), uint8_t(255 - y)}; };
    struct Case {
        const char* name;
        SDL_BlendMode mode;
        void (*ours)(uint8_t*, Color4B);
    } const cases[] = {{"blend", SDL_BLENDMODE_BLEND, softpixel::fillBlend}, {"add", SDL_BLENDMODE_ADD, softpixel::fillAdd}};
    for (const Case& c : cases) {
        long mismatches = 0;
        for (int a = 0; a < 256; ++a) {
            SDL_Surface* src = softPatternSurface(source(a));
            SDL_Surface* dst = softPatternSurface(dest);
            SDL_SetSurfaceBlendMode(src, c.mode);
            ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    Color4B want, got = dest(x, y);
                    std::memcpy(&want, static_cast<uint8_t*>(dst->pixels) + y * dst->pitch + x * 4, 4);
                    c.ours(reinterpret_cast<uint8_t*>(&got), source(a)(x, y));
                    mismatches += want == got ? 0 : 1;
                }
            SDL_FreeSurface(src);
            SDL_FreeSurface(dst);
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
    // Fills: row y of colour (y, 255 - y, y / 2, a) over destinations x.
    long mismatches = 0;
    for (int a = 0; a < 256; ++a) {
        auto fillColour = [a](int y) { return Color4B{uint8_t(y), uint8_t(255 - y), uint8_t(y / 2), uint8_t(a)}; };
        SDL_Surface* dst = softPatternSurface(dest);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(dst);
        ASSERT_NE(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (int y = 0; y < 256; ++y) {
            const Color4B c = fillColour(y);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            const SDL_Rect row{0, y, 256, 1};
            SDL_RenderFillRect(r, &row);
        }
        SDL_RenderFlush(r);
        // Ours: each row filled whole (as wide runs are) and pixel by pixel.
        SDL_Surface* ours = softPatternSurface(dest);
        const SoftTarget t{static_cast<uint8_t*>(ours->pixels), ours->pitch, 0, 0, 256, 256};
        for (int y = 0; y < 256; ++y) softBlendFillRect(t, 0, y, 253, 1, fillColour(y));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                Color4B want, got = dest(x, y), run;
                std::memcpy(&want, static_cast<uint8_t*>(dst->pixels) + y * dst->pitch + x * 4, 4);
                std::memcpy(&run, static_cast<uint8_t*>(ours->pixels) + y * ours->pitch + x * 4, 4);
                softpixel::rectBlend(reinterpret_cast<uint8_t*>(&got), fillColour(y));
                mismatches += want == got ? 0 : 1;
                mismatches += (x < 253 ? want : dest(x, y)) == run ? 0 : 1;
            }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(dst);
        SDL_FreeSurface(ours);
    }
    EXPECT_EQ(mismatches, 0) << "fill";
}

// Two off-screen devices given the same calls, one drawing through SDL alone, one with its own
// rasteriser: their frames must be the same bytes.
struct SoftRasterDiff : ::testing::Test {
    std::mt19937 rng{20270103};
    int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float randf(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    struct Pair {
        SdlRenderDevice sdl, own;
        Pair(int w, int h) : sdl(w, h), own(w, h) { sdl.setOwnRasteriser(false); }
    };
    // A texture of noise with transparent, translucent and opaque texels, made in both devices.
    std::pair<RefPtr<Texture2D>, RefPtr<Texture2D>> noise(Pair& p, int w, int h, bool opaque) {
        DecodedImage img;
        img.width = w;
        img.height = h;
        for (int i = 0; i < w * h; ++i) {
            const int a = opaque ? 255 : std::array<int, 4>{0, 255, rand(1, 254), rand(0, 255)}[size_t(rand(0, 3))];
            img.pixels.insert(img.pixels.end(), {uint8_t(rand(0, 255)), uint8_t(rand(0, 255)), uint8_t(rand(0, 255)), uint8_t(a)});
        }
        return {RefPtr<Texture2D>(Texture2D::create(w, h, p.sdl.createTexture(img))),
                RefPtr<Texture2D>(Texture2D::create(w, h, p.own.createTexture(img)))};
    }
    Color4B colour() {
        const int a = std::array<int, 4>{0, 255, rand(1, 254), rand(0, 255)}[size_t(rand(0, 3))];
        return {uint8_t(rand(0, 255)), uint8_t(rand(0, 255)), uint8_t(rand(0, 255)), uint8_t(a)};
    }
    // Corners of every kind: inside, partly off the frame and far off it, slivers and flat ones,
    // either winding; texture coordinates on the texture's edges as well as inside.
    // `far`: how far off the frame corners reach (SDL's texture arithmetic overflows its ints
    // for textured triangles of several thousand pixels).
    void triangles(std::vector<Vertex>& out, int count, float w, float h, float far) {
        for (int t = 0; t < count; ++t) {
            Vertex v[3];
            const int kind = rand(0, 5);
            for (Vertex& c : v) {
                const float reach = kind == 0 ? far : kind == 1 ? 60.0f : 0.0f;
                c.pos = Vec2(randf(-reach, w + reach), randf(-reach, h + reach));
                c.uv = Vec2(rand(0, 4) == 0 ? float(rand(0, 1)) : randf(0, 1), rand(0, 4) == 0 ? float(rand(0, 1)) : randf(0, 1));
                c.color = colour();
            }
            if (kind == 2) v[2].pos = v[0].pos + (v[1].pos - v[0].pos) * randf(0, 1.2f);          // flat
            if (kind == 3) v[2].pos = v[0].pos + Vec2(randf(-1.5f, 1.5f), randf(-1.5f, 1.5f));  // sliver
            if (kind == 4) v[1].pos = v[0].pos;                                                  // degenerate
            if (rand(0, 1)) std::swap(v[1], v[2]);
            out.insert(out.end(), v, v + 3);
        }
    }
    // Quads as the engine emits them (v0 v1 v2, v1 v3 v2): axis-aligned ones of one colour SDL
    // turns into rectangle copies or fills, rotated or shaded ones stay triangles.
    void quads(std::vector<Vertex>& out, int count, float w, float h) {
        for (int q = 0; q < count; ++q) {
            const Vec2 o(randf(-40, w), randf(-40, h));
            const Vec2 size(float(rand(1, 80)), float(rand(1, 80)));
            const float angle = rand(0, 1) ? 0.0f : randf(0, 6.3f);
            const Vec2 ax(std::cos(angle) * size.x, std::sin(angle) * size.x), ay(-std::sin(angle) * size.y, std::cos(angle) * size.y);
            const Color4B c = colour();
            const bool shaded = rand(0, 3) == 0;
            const float u0 = rand(0, 1) ? 0.0f : randf(0, 0.5f), u1 = rand(0, 1) ? 1.0f : randf(0.5f, 1);
            Vertex corner[4];
            const Vec2 at[4] = {o + ay, o + ax + ay, o, o + ax};
            const Vec2 uv[4] = {{u0, u1}, {u1, u1}, {u0, u0}, {u1, u0}};
            for (int i = 0; i < 4; ++i) corner[i] = Vertex{at[i], uv[i], shaded ? colour() : c};
            for (int i : {0, 1, 2, 1, 3, 2}) out.push_back(corner[i]);
        }
    }
    static bool same(const DecodedImage& a, const DecodedImage& b) {
        return a.ok() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
};

TEST_F(SoftRasterDiff, RandomTrianglesQuadsAndFillsGiveSdlsBytes) {
    const Size design = Director::instance().getWinSize();
    struct Case {
        int width, height;  // output pixels; another aspect than the design area's is letterboxed
        bool textured;
        BlendMode blend;
    };
    std::vector<Case> cases;
    for (const bool textured : {false, true})
        for (const BlendMode b : {BlendMode::Alpha, BlendMode::Additive, BlendMode::Premultiplied})
            for (const auto& size : {std::pair{int(design.width), int(design.height)}, std::pair{int(design.width), int(design.height) + 90}})
                cases.push_back({size.first, size.second, textured, b});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.textured ? " textured" : " untextured")
                                        << " blend " << int(c.blend));
        Pair p(c.width, c.height);
        const bool letterbox = c.height != int(design.height);
        p.sdl.setLetterboxed(letterbox, {10, 20, 30, 255});
        p.own.setLetterboxed(letterbox, {10, 20, 30, 255});
        auto background = noise(p, 64, 64, false);
        auto sprite = noise(p, rand(1, 40), rand(1, 40), false);
        std::vector<Vertex> tris, rects, back;
        triangles(tris, 300, design.width, design.height, c.textured ? 1000.0f : 3000.0f);
        quads(rects, 80, design.width, design.height);
        const Vec2 at[4] = {{0, 0}, {design.width, 0}, {0, design.height}, {design.width, design.height}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i : {0, 1, 2, 1, 3, 2}) back.push_back(Vertex{at[i], uv[i], {255, 255, 255, 255}});
        for (SdlRenderDevice* d : {&p.sdl, &p.own}) {
            const bool own = d == &p.own;
            const Texture2D* bg = own ? background.second.get() : background.first.get();
            const Texture2D* tex = c.textured ? (own ? sprite.second.get() : sprite.first.get()) : nullptr;
            d->beginFrame({40, 80, 120, 200});
            d->drawTriangles(bg, back.data(), back.size(), BlendMode::Alpha);
            d->drawTriangles(tex, tris.data(), tris.size(), c.blend);
            d->fillRect(Rect(-20, 100, 300, 40.5f), {200, 100, 50, 90}, BlendMode::Alpha);
            d->drawTriangles(tex, rects.data(), rects.size(), c.blend);
            d->fillRect(Rect(design.width - 100.7f, -30, 400, 100), {20, 250, 150, 160}, BlendMode::Alpha);
            d->endFrame();
        }
        EXPECT_TRUE(same(p.sdl.readPixels(), p.own.readPixels()));
    }
}

// Rectangle copies (the quads SDL blits): at the source's size at fractional positions, stretched
// up and down, tinted, partly off the frame, under the letterbox, before and after the first
// stretch of their texture (which changes SDL's blitter for good) or a flipped copy (which leaves
// it to SDL, as the device cannot tell).
TEST_F(SoftRasterDiff, RectangleCopiesGiveSdlsBytes) {
    const Size design = Director::instance().getWinSize();
    enum First { Nothing, Stretch, StretchOffFrame, Flip };
    for (const bool letterbox : {false, true})
        for (const BlendMode blend : {BlendMode::Alpha, BlendMode::Additive, BlendMode::Premultiplied})
            for (const int tint : {0, 1, 2})  // none, colour and alpha, alpha only
                for (const First first : {Nothing, Stretch, StretchOffFrame, Flip})
                    for (const bool smooth : {false, true}) {  // stretched to the nearest texel or filtered
                        SCOPED_TRACE(testing::Message() << "letterbox " << letterbox << " blend " << int(blend) << " tint "
                                                        << tint << " first " << int(first) << " smooth " << smooth);
                        const int h = int(design.height) + (letterbox ? 90 : 0);
                        Pair p(int(design.width), h);
                        p.sdl.setLetterboxed(letterbox, {10, 20, 30, 255});
                        p.own.setLetterboxed(letterbox, {10, 20, 30, 255});
                        const int tw = rand(8, 48), th = rand(8, 48);
                        auto sprite = noise(p, tw, th, false);
                        if (!smooth) sprite.first->setAliasTexParameters(), sprite.second->setAliasTexParameters();
                        auto quad = [&](std::vector<Vertex>& out, Vec2 o, float sx, float sy, bool flip) {
                            // A source of whole texels, at times the whole texture.
                            const int x0 = rand(0, 1) ? 0 : rand(0, tw - 1), y0 = rand(0, 1) ? 0 : rand(0, th - 1);
                            const int x1 = rand(0, 1) ? tw : rand(x0 + 1, tw), y1 = rand(0, 1) ? th : rand(y0 + 1, th);
                            float u0 = float(x0) / float(tw), u1 = float(x1) / float(tw);
                            const float v0 = float(y0) / float(th), v1 = float(y1) / float(th);
                            if (flip) std::swap(u0, u1);
                            const Vec2 ax(float(x1 - x0) * sx, 0), ay(0, float(y1 - y0) * sy);
                            Color4B c{255, 255, 255, 255};
                            if (tint == 1) c = colour();
                            if (tint == 2) c.a = uint8_t(rand(0, 255));
                            // As the engine emits a sprite: bottom left, bottom right, top left, top right
                            // (scene y runs up, texture v down).
                            const Vec2 at[4] = {o, o + ax, o + ay, o + ax + ay};
                            const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
                            for (int i : {0, 1, 2, 1, 3, 2}) out.push_back(Vertex{at[i], uv[i], c});
                        };
                        auto somewhere = [&](float reach) { return Vec2(randf(-reach, design.width), randf(-reach, design.height)); };
                        std::vector<Vertex> opening, copies;
                        if (first == Stretch) quad(opening, Vec2(100.25f, 80.5f), 2.5f, 1.5f, false);
                        if (first == StretchOffFrame) quad(opening, Vec2(-10.5f, 60), 0.5f, 3, false);
                        if (first == Flip) quad(opening, Vec2(200.5f, 100.75f), 1, 1, true);
                        for (int q = 0; q < 60; ++q) {
                            const int kind = rand(0, 9);  // mostly at their size, some stretched
                            const float sx = kind < 6 ? 1 : randf(0.3f, 3), sy = kind < 6 ? 1 : kind == 9 ? 1 : randf(0.3f, 3);
                            quad(copies, somewhere(kind < 6 ? 60.0f : 20.0f), sx, sy, false);
                        }
                        for (SdlRenderDevice* d : {&p.sdl, &p.own}) {
                            const Texture2D* tex = d == &p.own ? sprite.second.get() : sprite.first.get();
                            d->beginFrame({40, 80, 120, 200});
                            if (!opening.empty()) d->drawTriangles(tex, opening.data(), opening.size(), blend);
                            d->fillRect(Rect(-20, 100, 300, 40.5f), {200, 100, 50, 90}, BlendMode::Alpha);  // another call between
                            d->drawTriangles(tex, copies.data(), copies.size() / 2, blend);
                            d->drawTriangles(tex, copies.data() + copies.size() / 2, copies.size() / 2, blend);
                            d->endFrame();
                        }
                        EXPECT_TRUE(same(p.sdl.readPixels(), p.own.readPixels()));
                    }
}

// Corners SDL cannot take (NaN, far beyond any frame) are refused without harm, and what else
// the call holds is still drawn.
TEST_F(SoftRasterDiff, UndefinedAndFarOutCornersAreRefused) {
    SdlRenderDevice dev(800, 480);
    const float nan = std::nanf(""), huge = 3e9f;
    std::vector<Vertex> tris;
    for (const Vec2 bad : {Vec2(nan, 10), Vec2(10, nan), Vec2(huge, 10), Vec2(-huge, huge), Vec2(INFINITY, 0)}) {
        tris.push_back(Vertex{bad, {0, 0}, {255, 0, 0, 128}});
        tris.push_back(Vertex{{100, 100}, {1, 0}, {255, 0, 0, 128}});
        tris.push_back(Vertex{{0, 400}, {1, 1}, {255, 0, 0, 128}});
    }
    const Vertex good[3] = {{{500, 100}, {0, 0}, {0, 255, 0, 255}}, {{700, 100}, {1, 0}, {0, 255, 0, 255}}, {{600, 300}, {1, 1}, {0, 255, 0, 255}}};
    tris.insert(tris.end(), good, good + 3);
    dev.beginFrame({0, 0, 0, 255});
    for (const BlendMode b : {BlendMode::Alpha, BlendMode::Additive, BlendMode::Premultiplied}) dev.drawTriangles(nullptr, tris.data(), tris.size(), b);
    dev.fillRect(Rect(nan, 0, huge, 10), {255, 255, 255, 100}, BlendMode::Alpha);
    dev.endFrame();
    const DecodedImage img = dev.readPixels();
    ASSERT_TRUE(img.ok());
    const uint8_t* px = img.pixels.data() + (size_t(480 - 200) * 800 + 600) * 4;
    EXPECT_EQ((Color4B{px[0], px[1], px[2], px[3]}), (Color4B{0, 255, 0, 255}));
}

}  // namespace
}  // namespace eng
