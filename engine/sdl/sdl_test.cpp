#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScratchDir.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderDevice.h"

namespace eng {
namespace {

// The software device on an 800x480 surface: one pixel per design point.
struct SdlDeviceTest : ::testing::Test {
    SdlRenderDevice dev{800, 480};

    // The pixel under scene point (x, y) (origin bottom-left).
    static Color4B at(const DecodedImage& img, int x, int y) {
        const int row = img.height - 1 - y;
        const uint8_t* p = img.pixels.data() + (size_t(row) * size_t(img.width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    RefPtr<Texture2D> solid(int w, int h, Color4B c) {
        DecodedImage img;
        img.width = w;
        img.height = h;
        for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
        return RefPtr<Texture2D>(Texture2D::create(w, h, dev.createTexture(img)));
    }
    void quad(const Texture2D* t, Rect r, Color4B c, BlendMode b = BlendMode::Alpha) {
        const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        drawQuad(dev, Affine(), t, corners, uv, c, b);
    }
};

TEST_F(SdlDeviceTest, SpriteQuadLandsWhereTheSceneSaysWithYUp) {
    ASSERT_TRUE(dev.isValid());
    auto red = solid(4, 4, {255, 0, 0, 255});
    ASSERT_NE(red->getHandle(), nullptr);
    dev.beginFrame({0, 0, 255, 255});
    quad(red.get(), Rect(100, 50, 40, 20), {255, 255, 255, 255});
    dev.endFrame();
    DecodedImage img = dev.readPixels();
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(at(img, 120, 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 101, 51), (Color4B{255, 0, 0, 255}));
    // Just outside the quad, and where it would be with y down: the clear colour.
    EXPECT_EQ(at(img, 120, 75), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(img, 95, 60), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(img, 120, 480 - 60), (Color4B{0, 0, 255, 255}));
}

TEST_F(SdlDeviceTest, VertexColourTintsAndFadesAndUntexturedTrianglesFill) {
    auto white = solid(2, 2, {255, 255, 255, 255});
    dev.beginFrame({0, 0, 0, 255});
    quad(white.get(), Rect(0, 0, 100, 100), {0, 255, 0, 255});      // tinted green
    quad(white.get(), Rect(200, 0, 100, 100), {255, 255, 255, 128}); // half opacity over black
    quad(nullptr, Rect(400, 0, 100, 100), {255, 255, 0, 255});       // colour only
    dev.endFrame();
    DecodedImage img = dev.readPixels();
    EXPECT_EQ(at(img, 50, 50), (Color4B{0, 255, 0, 255}));
    Color4B half = at(img, 250, 50);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(at(img, 450, 50), (Color4B{255, 255, 0, 255}));
}

TEST_F(SdlDeviceTest, AdditiveBlendingAddsWhereAlphaBlendingCovers) {
    auto grey = solid(2, 2, {100, 100, 100, 255});
    dev.beginFrame({100, 0, 0, 255});
    quad(grey.get(), Rect(0, 0, 50, 50), {255, 255, 255, 255}, BlendMode::Additive);
    quad(grey.get(), Rect(100, 0, 50, 50), {255, 255, 255, 255}, BlendMode::Alpha);
    quad(nullptr, Rect(200, 0, 50, 50), {100, 100, 100, 255}, BlendMode::Additive);
    dev.endFrame();
    DecodedImage img = dev.readPixels();
    EXPECT_EQ(at(img, 25, 25), (Color4B{200, 100, 100, 255}));
    EXPECT_EQ(at(img, 125, 25), (Color4B{100, 100, 100, 255}));
    EXPECT_EQ(at(img, 225, 25), (Color4B{200, 100, 100, 255}));
}

// The software renderer copies rectangles of opaque texels without blending; the picture must
// be what blending gives: the texels where they are opaque, the background through the rest and
// under a faded copy. A 128 x 8 sheet: columns 0-99 opaque, 100-127 transparent.
TEST_F(SdlDeviceTest, OpaqueTexelsCopiedUnblendedGiveTheBlendedPicture) {
    DecodedImage sheet;
    sheet.width = 128;
    sheet.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 128; ++x)
            sheet.pixels.insert(sheet.pixels.end(), {uint8_t(x), uint8_t(2 * x), uint8_t(30 * y), uint8_t(x < 100 ? 255 : 0)});
    RefPtr<Texture2D> t(Texture2D::create(128, 8, dev.createTexture(sheet)));
    // 1:1 (one pixel per point) copies of columns [0, u) of the sheet, at (x, y).
    auto copy = [&](float x, float y, int columns, Color4B c) {
        const float u = float(columns) / 128;
        const Vec2 corners[4] = {{x, y}, {x + float(columns), y}, {x, y + 8}, {x + float(columns), y + 8}};
        const Vec2 uv[4] = {{0, 1}, {u, 1}, {0, 0}, {u, 0}};
        drawQuad(dev, Affine(), t.get(), corners, uv, c, BlendMode::Alpha);
    };
    dev.beginFrame({200, 0, 0, 255});
    copy(10, 10, 100, {255, 255, 255, 255});   // opaque: copied
    copy(10, 30, 128, {255, 255, 255, 255});   // with the transparent columns
    copy(10, 50, 100, {255, 255, 255, 128});   // faded
    dev.endFrame();
    const DecodedImage img = dev.readPixels();
    for (int x : {0, 37, 99}) {
        EXPECT_EQ(at(img, 10 + x, 13), (Color4B{uint8_t(x), uint8_t(2 * x), 30 * 4, 255})) << x;
        EXPECT_EQ(at(img, 10 + x, 33), (Color4B{uint8_t(x), uint8_t(2 * x), 30 * 4, 255})) << x;
    }
    EXPECT_EQ(at(img, 115, 33), (Color4B{200, 0, 0, 255}));  // transparent texels: the background
    const Color4B faded = at(img, 10 + 99, 53);
    EXPECT_NEAR(faded.r, (200 + 99) / 2, 2);
    EXPECT_NEAR(faded.g, 99, 2);
}

// A quad drawn at its image's size but a rounding error short (a map at fractional positions)
// is copied whole, one texel a pixel, not stretched a row or column short: every row of an
// 8-row image shows, in order, each as wide as the image.
TEST_F(SdlDeviceTest, AQuadARoundingErrorShortOfItsImageIsCopiedWhole) {
    DecodedImage rows;
    rows.width = 64;
    rows.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) rows.pixels.insert(rows.pixels.end(), {uint8_t(30 * y), uint8_t(x), 0, 255});
    RefPtr<Texture2D> t(Texture2D::create(64, 8, dev.createTexture(rows)));
    const float x0 = 100.25f, y0 = 100.5f, w = 63.9999f, h = 7.9999f;
    const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    dev.beginFrame({0, 0, 255, 255});
    drawQuad(dev, Affine(), t.get(), corners, uv, {255, 255, 255, 255}, BlendMode::Alpha);
    dev.endFrame();
    const DecodedImage img = dev.readPixels();
    // Output rows 371-378 (scene y 108 down to 101), columns 100-163.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(at(img, 100, 108 - r), (Color4B{uint8_t(30 * r), 0, 0, 255})) << r;
        EXPECT_EQ(at(img, 163, 108 - r), (Color4B{uint8_t(30 * r), 63, 0, 255})) << r;
    }
    EXPECT_EQ(at(img, 164, 104), (Color4B{0, 0, 255, 255}));
}

// Each row's opaque runs of OpaqueRuns::kMinRun pixels or more: a rectangle counts as opaque
// only inside one run on every row, and inside the image.
TEST(SdlOpaqueRuns, ARectangleIsOpaqueOnlyWithinOneRunOnEveryRow) {
    const int w = 200, h = 4;
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    auto clear = [&](int x, int y) { px[(size_t(y) * w + size_t(x)) * 4 + 3] = 254; };
    clear(0, 0);
    clear(150, 2);  // row 2 splits into [0, 150) and [151, 200); the second is too short
    const OpaqueRuns runs(px.data(), w, h);
    const int n = OpaqueRuns::kMinRun;
    struct Case {
        int x, y, w, h;
        bool opaque;
    } cases[] = {
        {1, 0, 199, 2, true},    {0, 0, 100, 1, false},  {0, 1, 150, 3, true},   {1, 1, 150, 2, false},
        {200 - n, 3, n, 1, true}, {151, 2, 49, 1, false}, {100, 3, 100, 1, true}, {100, 3, 101, 1, false},
        {-1, 1, 100, 1, false},  {0, 3, 100, 2, false},  {0, 1, 0, 1, false},    {0, 1, n - 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs.covers(c.x, c.y, c.w, c.h), c.opaque) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    EXPECT_FALSE(OpaqueRuns().covers(0, 0, 100, 1));
}

TEST_F(SdlDeviceTest, PremultipliedBlendingAddsTheColourAndDarkensByAlpha) {
    // src + dst × (1 − a): alpha 0 adds, alpha 255 covers, between both at once; untextured
    // quads are axis-aligned rectangle pairs, which the software renderer would make fills.
    dev.beginFrame({100, 0, 0, 255});
    quad(nullptr, Rect(0, 0, 50, 50), {100, 100, 100, 0}, BlendMode::Premultiplied);
    quad(nullptr, Rect(100, 0, 50, 50), {50, 60, 70, 255}, BlendMode::Premultiplied);
    quad(nullptr, Rect(200, 0, 50, 50), {0, 0, 100, 128}, BlendMode::Premultiplied);
    dev.endFrame();
    DecodedImage img = dev.readPixels();
    EXPECT_EQ(at(img, 25, 25), (Color4B{200, 100, 100, 255}));
    EXPECT_EQ(at(img, 125, 25), (Color4B{50, 60, 70, 255}));
    const Color4B mixed = at(img, 225, 25);
    EXPECT_NEAR(mixed.r, 50, 2);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 100, 2);
    EXPECT_EQ(at(img, 75, 25), (Color4B{100, 0, 0, 255}));  // between the quads: untouched
}

TEST_F(SdlDeviceTest, RenderTargetCoversTheDesignAreaAndDrawsBackAsATexture) {
    // A half-size target: the whole design area maps onto its 400x240 pixels.
    RefPtr<Texture2D> target(Texture2D::create(400, 240, dev.createRenderTarget(400, 240)));
    ASSERT_NE(target->getHandle(), nullptr);
    auto red = solid(2, 2, {255, 0, 0, 255});
    dev.beginFrame({0, 0, 0, 255});
    dev.beginTarget(target.get(), {0, 0, 0, 0});
    quad(red.get(), Rect(0, 0, 400, 480), {255, 255, 255, 255});  // the left half of the design area
    dev.endTarget();
    // The target, drawn over the whole screen: red on the left half, transparent (black) on the right.
    quad(target.get(), Rect(0, 0, 800, 480), {255, 255, 255, 255});
    dev.endFrame();
    DecodedImage img = dev.readPixels();
    EXPECT_EQ(at(img, 100, 240), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 700, 240), (Color4B{0, 0, 0, 255}));
    // Unbalanced calls are logged, not fatal.
    resetLogErrorCount();
    dev.endTarget();
    dev.beginTarget(red.get(), {0, 0, 0, 0});
    dev.endTarget();
    EXPECT_EQ(logErrorCount(), 2);
}

TEST_F(SdlDeviceTest, CaptureDrawsOffScreenWithoutTouchingTheOutput) {
    auto red = solid(2, 2, {255, 0, 0, 255});
    dev.beginFrame({0, 0, 255, 255});
    dev.endFrame();
    DecodedImage shot = dev.capture(800, 480, {0, 0, 0, 255}, [&] { quad(red.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255}); });
    ASSERT_EQ(shot.width, 800);
    EXPECT_EQ(at(shot, 5, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(shot, 400, 240), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(dev.readPixels(), 5, 5), (Color4B{0, 0, 255, 255}));

    ScratchDir scratch("kwafe-sdl");
    const std::string png = (scratch / "capture.png").string();
    ASSERT_TRUE(savePng(shot, png));
    DecodedImage back = dev.decodeImage(png);
    ASSERT_EQ(back.width, 800);
    EXPECT_EQ(at(back, 5, 5), (Color4B{255, 0, 0, 255}));
    std::remove(png.c_str());
}

// A device that draws only captures hands nothing of a frame to SDL, fills included (a dimming
// layer over a menu cost a full-screen blend every headless frame); inside a capture it draws all.
TEST_F(SdlDeviceTest, DrawingOnlyCapturesSkipsTheFramesTrianglesAndFills) {
    auto red = solid(2, 2, {255, 0, 0, 255});
    auto draw = [&] {
        quad(red.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255});
        dev.fillRect(Rect(0, 0, 800, 480), {0, 0, 0, 128}, BlendMode::Alpha);
    };
    dev.setDrawsOnlyCaptures(true);
    dev.beginFrame({0, 0, 255, 255});
    draw();
    dev.endFrame();
    EXPECT_EQ(dev.geometryCalls(), 0);
    EXPECT_EQ(dev.fillCalls(), 0);
    DecodedImage shot = dev.capture(800, 480, {0, 0, 0, 255}, [&] { draw(); });
    EXPECT_EQ(dev.fillCalls(), 1);
    EXPECT_GE(dev.geometryCalls(), 1);
    ASSERT_EQ(shot.width, 800);
    EXPECT_NEAR(at(shot, 5, 5).r, 128, 1);  // red under half-black
    EXPECT_EQ(at(shot, 400, 240), (Color4B{0, 0, 0, 255}));
}

// Consecutive draws of one texture and blend mode reach SDL as one call; whatever differs, or
// comes between (a fill, a target), starts another. Each step draws a 10 x 10 quad further right.
TEST_F(SdlDeviceTest, ConsecutiveDrawsOfOneTextureAndBlendMergeIntoOneSdlCall) {
    auto a = solid(2, 2, {255, 0, 0, 255});
    auto b = solid(2, 2, {0, 255, 0, 255});
    RefPtr<Texture2D> target(Texture2D::create(80, 48, dev.createRenderTarget(80, 48)));
    struct Step {
        const Texture2D* texture;
        BlendMode blend = BlendMode::Alpha;
        enum { Quad, Fill, Target } kind = Quad;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        long calls;
    };
    const Texture2D *ta = a.get(), *tb = b.get();
    const std::vector<Case> cases = {
        {"one texture", {{ta}, {ta}, {ta}, {ta}}, 1},
        {"untextured", {{nullptr}, {nullptr}, {nullptr}}, 1},
        {"untextured additive", {{nullptr, BlendMode::Additive}, {nullptr, BlendMode::Additive}}, 1},
        {"texture changes", {{ta}, {tb}, {ta}, {ta}}, 3},
        {"blend changes", {{ta}, {ta, BlendMode::Additive}, {ta, BlendMode::Additive}}, 2},
        {"a fill between", {{ta}, {nullptr, BlendMode::Alpha, Step::Fill}, {ta}}, 2},
        {"a target between", {{ta}, {nullptr, BlendMode::Alpha, Step::Target}, {ta}}, 3},
    };
    for (const Case& c : cases) {
        dev.beginFrame({0, 0, 0, 255});
        const long before = dev.geometryCalls();
        float x = 0;
        for (const Step& st : c.steps) {
            if (st.kind == Step::Fill) {
                dev.fillRect(Rect(x, 0, 10, 10), {0, 0, 255, 255}, BlendMode::Alpha);
            } else if (st.kind == Step::Target) {
                dev.beginTarget(target.get(), {0, 0, 0, 0});
                quad(ta, Rect(0, 0, 10, 10), {255, 255, 255, 255});
                dev.endTarget();
            } else {
                quad(st.texture, Rect(x, 0, 10, 10), {255, 255, 255, 255}, st.blend);
            }
            x += 20;
        }
        dev.endFrame();
        EXPECT_EQ(dev.geometryCalls() - before, c.calls) << c.what;
        // Every quad landed, in its place.
        DecodedImage img = dev.readPixels();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i].kind == Step::Target) continue;
            EXPECT_NE(at(img, int(i) * 20 + 5, 5), (Color4B{0, 0, 0, 255})) << c.what << " step " << i;
        }
    }
}

// A texture released while its triangles wait in the buffer: they are drawn first.
TEST_F(SdlDeviceTest, ATextureReleasedWhileBufferedIsDrawnBeforeItGoes) {
    dev.beginFrame({0, 0, 0, 255});
    {
        auto red = solid(2, 2, {255, 0, 0, 255});
        AutoreleasePool::instance().drain();  // `red` holds the last reference
        quad(red.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255});
    }
    dev.endFrame();
    EXPECT_EQ(at(dev.readPixels(), 5, 5), (Color4B{255, 0, 0, 255}));
}

// A letterboxed frame: the design area fitted into a 200 x 60 output (100 x 60 at x 50), bars
// in their colour on both sides, and a full-design fill kept inside the fit.
TEST(SdlDeviceLetterbox, TheDesignAreaIsFittedAndTheBarsKeepTheirColour) {
    SdlRenderDevice dev(200, 60);
    ASSERT_TRUE(dev.isValid());
    dev.setLetterboxed(true, Color4B{10, 20, 30, 255});
    dev.beginFrame({0, 0, 255, 255});
    dev.fillRect(Rect(0, 0, 800, 480), {255, 0, 0, 255}, BlendMode::Alpha);
    dev.fillRect(Rect(-400, 0, 400, 480), {0, 255, 0, 255}, BlendMode::Alpha);  // left of the design area
    DecodedImage img = dev.readPixels();
    dev.endFrame();
    ASSERT_EQ(img.width, 200);
    auto px = [&](int x, int y) {
        const uint8_t* p = img.pixels.data() + (size_t(y) * 200 + size_t(x)) * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(5, 30), (Color4B{10, 20, 30, 255}));   // left bar: the green fill was clipped
    EXPECT_EQ(px(195, 30), (Color4B{10, 20, 30, 255}));  // right bar
    EXPECT_EQ(px(51, 1), (Color4B{255, 0, 0, 255}));     // the design area's corners
    EXPECT_EQ(px(148, 58), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(px(45, 30), (Color4B{10, 20, 30, 255}));   // just outside the fit
}

TEST_F(SdlDeviceTest, BadImagesAreRefusedWithALog) {
    resetLogErrorCount();
    ScratchDir scratch("kwafe-sdl");
    const std::string junk = (scratch / "junk.png").string();
    if (FILE* f = std::fopen(junk.c_str(), "wb")) {
        std::fputs("\x89PNG\r\n\x1a\n not really", f);
        std::fclose(f);
    }
    EXPECT_FALSE(dev.decodeImage(junk).ok());
    EXPECT_FALSE(dev.decodeImage("/nonexistent/kwafe.png").ok());
    DecodedImage shortPixels;
    shortPixels.width = shortPixels.height = 4;
    shortPixels.pixels.resize(10);
    EXPECT_EQ(dev.createTexture(shortPixels), nullptr);
    EXPECT_EQ(dev.createRenderTarget(0, 10), nullptr);
    EXPECT_EQ(logErrorCount(), 4);
    std::remove(junk.c_str());
}

// What SDL_image and a conversion to RGBA make of a file: the pixels the device gave before it
// decoded PNG files itself.
std::vector<uint8_t> sdlImagePixels(const std::string& path) {
    std::vector<uint8_t> out;
    SDL_Surface* s = IMG_Load(path.c_str());
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba) {
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            out.insert(out.end(), row, row + size_t(rgba->w) * 4);
        }
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    return out;
}

// PNG files of every colour type and depth, interlaced, with transparency and gamma chunks,
// decode to the pixels SDL_image gave, so no picture changes; greyscale with a transparent
// shade, where SDL_image gets it wrong, comes out right.
TEST_F(SdlDeviceTest, PngFilesDecodeToTheSamePixelsAsBefore) {
    const std::string dir = KWAFE_SOURCE_DIR "/engine/sdl/testdata/";
    for (const char* name : {"gray1.png", "gray16.png", "graya8.png", "rgb_trns.png", "rgb16.png", "rgba16.png",
                             "palette4_trns.png", "rgba_interlaced.png", "gamma_rgb.png"}) {
        const DecodedImage img = dev.decodeImage(dir + name);
        ASSERT_TRUE(img.ok()) << name;
        EXPECT_EQ(img.width, 13) << name;
        EXPECT_EQ(img.height, 7) << name;
        EXPECT_TRUE(img.pixels == sdlImagePixels(dir + name)) << name;
    }
    const DecodedImage grey = dev.decodeImage(dir + "gray_trns.png");  // shade x * 20, 40 transparent
    ASSERT_TRUE(grey.ok());
    const std::vector<uint8_t> firstThree(grey.pixels.begin(), grey.pixels.begin() + 12);
    EXPECT_EQ(firstThree, (std::vector<uint8_t>{0, 0, 0, 255, 20, 20, 20, 255, 40, 40, 40, 0}));
}

// A PNG file cut short or with a damaged chunk is refused with a message, never decoded into
// whatever its damaged data gives.
TEST_F(SdlDeviceTest, DamagedPngFilesAreRefused) {
    resetLogErrorCount();
    std::ifstream in(KWAFE_SOURCE_DIR "/engine/sdl/testdata/rgba_interlaced.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 60u);
    ScratchDir scratch("kwafe-png");
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x40;  // inside the pixel data
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"cut in the pixel data", good.substr(0, good.size() - 24)}, {"a flipped bit", flipped}};
    for (const auto& c : cases) {
        const std::string path = (scratch / "bad.png").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        resetLogErrorCount();
        EXPECT_FALSE(dev.decodeImage(path).ok()) << c.what;
        EXPECT_GE(logErrorCount(), 1) << c.what;
    }
}

// Decoding on first draw: the size at once, the pixels when a capture first draws the image,
// and the same picture as decoding at once. A file whose header reads but whose pixels do not
// is logged at that draw and leaves the picture alone.
TEST_F(SdlDeviceTest, ImagesDecodedOnFirstDrawGiveTheSamePicture) {
    const std::string file = KWAFE_SOURCE_DIR "/engine/sdl/testdata/rgba_interlaced.png";
    auto picture = [&](SdlRenderDevice& d, const DecodedImage& img) {
        RefPtr<Texture2D> t(Texture2D::create(img.width, img.height, d.createTexture(img)));
        const Vec2 corners[4] = {{10, 10}, {140, 10}, {10, 80}, {140, 80}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        DecodedImage shot = d.capture(200, 100, {0, 0, 60, 255}, [&] {
            drawQuad(d, Affine(), t.get(), corners, uv, {255, 255, 255, 255});
        });
        return std::make_pair(t, shot);
    };
    const auto [eager, eagerShot] = picture(dev, dev.decodeImage(file));
    SdlRenderDevice lazy(800, 480);
    lazy.setDrawsOnlyCaptures(true);
    lazy.setDecodesOnFirstDraw(true);
    const DecodedImage sized = lazy.decodeImage(file);
    EXPECT_EQ(sized.width, 13);
    EXPECT_EQ(sized.height, 7);
    EXPECT_TRUE(sized.pixels.empty());
    RefPtr<Texture2D> undrawn(Texture2D::create(sized.width, sized.height, lazy.createTexture(sized)));
    ASSERT_NE(undrawn->getHandle(), nullptr);
    EXPECT_FALSE(undrawn->getHandle()->holdsPixels());
    const auto [drawn, lazyShot] = picture(lazy, sized);
    EXPECT_TRUE(drawn->getHandle()->holdsPixels());
    EXPECT_TRUE(lazyShot.pixels == eagerShot.pixels);

    resetLogErrorCount();
    ScratchDir scratch("kwafe-lazy");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() - 30);  // the header stays, the pixels go
    const std::string cut = (scratch / "cut.png").string();
    std::ofstream(cut, std::ios::binary) << bytes;
    const DecodedImage cutSize = lazy.decodeImage(cut);
    EXPECT_EQ(cutSize.width, 13);
    EXPECT_EQ(logErrorCount(), 0);
    const auto [broken, brokenShot] = picture(lazy, cutSize);
    EXPECT_GE(logErrorCount(), 1);
    EXPECT_FALSE(broken->getHandle()->holdsPixels());
    const DecodedImage blank = lazy.capture(200, 100, {0, 0, 60, 255}, [] {});
    ASSERT_TRUE(brokenShot.ok());
    EXPECT_TRUE(brokenShot.pixels == blank.pixels);
    EXPECT_FALSE(lazyShot.pixels == blank.pixels);
}

// Opens a resolved face the way the cache does not: straight from its file, to look inside it.
struct OpenedFace {
    explicit OpenedFace(const FontFace& face) {
        if (TTF_WasInit() == 0 && TTF_Init() == 0) inited = true;
        font = TTF_OpenFontIndex(face.file.c_str(), 16, face.index);
    }
    ~OpenedFace() {
        if (font) TTF_CloseFont(font);
        if (inited) TTF_Quit();
    }
    std::string family() const {
        const char* f = font ? TTF_FontFaceFamilyName(font) : nullptr;
        return f ? f : "";
    }
    bool has(uint32_t cp) const { return font && TTF_GlyphIsProvided32(font, cp); }
    TTF_Font* font = nullptr;
    bool inited = false;
};

TEST(SdlFonts, FamiliesResolveThroughFontconfigToFontsWithTheirGlyphs) {
    struct Case {
        const char* name;
        const char* family;  // expected face family, or "" for any
        uint32_t glyph;      // a glyph the face must have
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", 'A'},  // fontconfig's metric alias
        {"微软雅黑", "", 0x5173},            // a Chinese family name: a font with Chinese (关)
        {"Some Font Nobody Has", "", 'A'},  // unknown: fontconfig's default, still usable
        {"missing.ttf", "", 'A'},           // not in the asset tree: treated as a family
    };
    for (const Case& c : cases) {
        const FontFace face = fontFaceForName(c.name);
        ASSERT_FALSE(face.empty()) << c.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(face.file)) << c.name << ": " << face.file;
        OpenedFace opened(face);
        ASSERT_NE(opened.font, nullptr) << c.name << ": " << face.file;
        if (*c.family) {
            EXPECT_EQ(opened.family(), c.family) << c.name;
        }
        EXPECT_TRUE(opened.has(c.glyph)) << c.name << ": " << face.file;
    }
    // Glyphs a family lacks: fontconfig's choice among the fonts that have them.
    const FontFace han = fontFaceWithGlyphs("Arial", {0x5173, 0x5361});
    EXPECT_TRUE(OpenedFace(han).has(0x5361)) << han.file;
}

TEST(SdlFonts, AFontFileInTheAssetTreeIsReadThroughFileUtils) {
    ScratchDir scratch("kwafe-sdl-fonts");
    const std::string oldRoot = FileUtils::instance().getAssetRoot();
    FileUtils::instance().setAssetRoot(scratch.path().string());
    const FontFace arial = fontFaceForName("Arial");
    std::filesystem::create_directories(scratch / "fonts");
    std::filesystem::copy_file(arial.file, scratch / "fonts" / "Title.TTF");
    if (FILE* f = std::fopen((scratch / "fonts" / "junk.ttf").string().c_str(), "wb")) {
        std::fputs("not a font at all", f);
        std::fclose(f);
    }
    EXPECT_EQ(fontFaceForName("fonts/Title.TTF").file, FileUtils::instance().fullPathForFilename("fonts/Title.TTF"));

    SdlRenderDevice dev(64, 64);
    TextRequest r;
    r.text = "Go";
    r.fontSize = 20;
    r.fontName = "fonts/Title.TTF";
    DecodedImage img = dev.renderText(r);
    EXPECT_TRUE(std::any_of(img.pixels.begin(), img.pixels.end(), [](uint8_t p) { return p != 0; }));
    // A file that is no font: logged once, the label keeps a measured, blank image.
    resetLogErrorCount();
    setLogEcho(false);
    r.fontName = "fonts/junk.ttf";
    EXPECT_TRUE(dev.renderText(r).ok());
    EXPECT_TRUE(dev.renderText(r).ok());
    setLogEcho(true);
    EXPECT_EQ(logErrorCount(), 1);
    FileUtils::instance().setAssetRoot(oldRoot);
}

TEST_F(SdlDeviceTest, TextIsRasterisedWhiteOnTransparentAndFitsItsBox) {
    // Chinese in "Arial" or an unknown family still shows: the glyphs come from a fallback font.
    for (const char* font : {"Arial", "微软雅黑", "Some Font Nobody Has"}) {
        TextRequest r;
        r.text = "关卡 12";
        r.fontName = font;
        r.fontSize = 20;
        DecodedImage img = dev.renderText(r);
        ASSERT_TRUE(img.ok()) << font;
        EXPECT_GT(img.width, 40) << font;
        EXPECT_GE(img.height, 20) << font;
        int inked = 0;
        for (size_t i = 0; i < img.pixels.size(); i += 4)
            if (img.pixels[i + 3] > 128) {
                ++inked;
                EXPECT_EQ(img.pixels[i], 255);
            }
        EXPECT_GT(inked, 50) << font;
    }
    TextRequest boxed;
    boxed.text = "a rather long line that wraps inside the box";
    boxed.fontName = "Arial";
    boxed.fontSize = 16;
    boxed.dimensions = Size(120, 90);
    boxed.hAlign = 1;
    boxed.vAlign = 1;
    DecodedImage img = dev.renderText(boxed);
    EXPECT_EQ(img.width, 120);
    EXPECT_EQ(img.height, 90);
    // Empty and malformed text still give a usable image.
    TextRequest empty;
    empty.fontName = "Arial";
    empty.fontSize = 18;
    EXPECT_GT(dev.renderText(empty).height, 0);
    resetLogErrorCount();
    TextRequest bad = empty;
    bad.text = "ab\xff\xfe";
    EXPECT_TRUE(dev.renderText(bad).ok());
    EXPECT_EQ(logErrorCount(), 1);
    // Fonts are opened once per file and size.
    const size_t fonts = dev.openFontCount();
    dev.renderText(boxed);
    EXPECT_EQ(dev.openFontCount(), fonts);
}

}  // namespace
}  // namespace eng
