#pragma once
// The engine's face to a drawing backend. Nodes draw by emitting textured, coloured triangles in
// scene points (design resolution, origin bottom-left); the device maps them to its pixels.
// The null device draws nothing but still knows image sizes, so headless tests see real sizes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;
class RenderDevice;

struct Vertex {
    Vec2 pos;
    Vec2 uv;  // texture coordinates in [0, 1], v down (row 0 is the image's top)
    Color4B color;
};

// Alpha: src × a + dst × (1 − a). Additive: src × a + dst. Premultiplied: src + dst × (1 − a),
// the colour taken as it is and the alpha only darkening what lies below, so a colour of alpha 0
// adds itself and one of alpha 255 covers.
enum class BlendMode : uint8_t { Alpha, Additive, Premultiplied };

// Drawing state handed down the tree while visiting.
struct DrawContext {
    RenderDevice* device = nullptr;
    Affine world;          // node → scene points
    uint8_t opacity = 255; // inherited (when the parent cascades)
    // The scene-point area that can show anything (the design area, which also covers a render
    // target): drawing wholly outside it is skipped. Off unless set.
    bool culls = false;
    Rect view;
    // False when a world-space box lies wholly outside the view.
    bool shows(const Rect& worldBox) const { return !culls || view.intersectsRect(worldBox); }
};

// An image in memory: RGBA8, row 0 at the top. `pixels` may be empty (null device: size only;
// a device that decodes on first draw: size only, and the file in `source`).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string source;
    bool ok() const { return width > 0 && height > 0; }
};

struct TextRequest {
    std::string text;      // UTF-8, may hold '\n'
    std::string fontName;  // e.g. "Arial", "微软雅黑"
    float fontSize = 12;
    Size dimensions;       // 0 x 0: as large as the text
    int hAlign = 0;        // 0 left, 1 centre, 2 right
    int vAlign = 0;        // 0 top, 1 centre, 2 bottom
};

// Whatever the device keeps for a texture (GPU handle, surface). Owned by the Texture2D.
class TextureHandle {
public:
    virtual ~TextureHandle() = default;
    // False while the device has not decoded the image yet (it holds no pixels for it).
    virtual bool holdsPixels() const { return true; }
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Decoding may run on the texture loader thread; it must not touch device state.
    virtual DecodedImage decodeImage(const std::string& fullPath) = 0;
    // Rasterises text; the null device only measures it. Engine thread.
    virtual DecodedImage renderText(const TextRequest& request) = 0;
    // Engine thread. May return null (null device).
    virtual std::unique_ptr<TextureHandle> createTexture(const DecodedImage& image) = 0;
    virtual std::unique_ptr<TextureHandle> createRenderTarget(int width, int height) = 0;

    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
    // Redirects drawing into a render target texture until endTarget(). Positions are still in
    // scene points; the target covers the whole design area.
    virtual void beginTarget(Texture2D* target, Color4B clear) = 0;
    virtual void endTarget() = 0;
    // texture may be null (untextured, colour only).
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                               BlendMode blend) = 0;
    // An axis-aligned rectangle of one colour in scene points. A device may fill it directly
    // (far cheaper than rasterising triangles in software); by default it is two triangles.
    virtual void fillRect(const Rect& rect, Color4B color, BlendMode blend);
    // True while whatever is drawn now is thrown away unseen. Nodes whose geometry is costly to
    // build (particles, trails) then skip building it; what their draw decides besides stays.
    virtual bool discardsDrawing() const { return false; }
};

// A device in front of another that gathers consecutive triangles of one texture and blend
// mode into one vertex array and hands them on in one call. Anything else that reaches it (a
// triangle of another texture or blend, a fill, a target change) first hands on what it holds,
// so the order of what is drawn is kept. The array keeps its capacity from frame to frame.
class TriangleBatcher : public RenderDevice {
public:
    void begin(RenderDevice& target) { target_ = &target; }
    // Hands on what is held and detaches.
    void end();
    void flush();

    DecodedImage decodeImage(const std::string& fullPath) override { return target_->decodeImage(fullPath); }
    DecodedImage renderText(const TextRequest& request) override { return target_->renderText(request); }
    std::unique_ptr<TextureHandle> createTexture(const DecodedImage& image) override {
        return target_->createTexture(image);
    }
    std::unique_ptr<TextureHandle> createRenderTarget(int width, int height) override {
        return target_->createRenderTarget(width, height);
    }
    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void beginTarget(Texture2D* target, Color4B clear) override;
    void endTarget() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    void fillRect(const Rect& rect, Color4B color, BlendMode blend) override;
    bool discardsDrawing() const override { return target_ && target_->discardsDrawing(); }

private:
    RenderDevice* target_ = nullptr;
    const Texture2D* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
};

// The device that draws nothing. Image sizes come from the PNG/JPEG headers, text is measured
// with a simple metric (half the font size per ASCII character, the full size per wide one).
// It counts the triangles it is given; particles and trails give none, as it discards them
// (a test device that records them says it keeps what is drawn).
class NullRenderDevice : public RenderDevice {
public:
    bool discardsDrawing() const override { return true; }
    DecodedImage decodeImage(const std::string& fullPath) override;
    DecodedImage renderText(const TextRequest& request) override;
    std::unique_ptr<TextureHandle> createTexture(const DecodedImage&) override { return nullptr; }
    std::unique_ptr<TextureHandle> createRenderTarget(int, int) override { return nullptr; }
    void beginFrame(Color4B) override { ++frames_; }
    void endFrame() override {}
    void beginTarget(Texture2D*, Color4B) override {}
    void endTarget() override {}
    void drawTriangles(const Texture2D*, const Vertex*, size_t count, BlendMode) override {
        triangles_ += count / 3;
    }
    long framesDrawn() const { return frames_; }
    long trianglesDrawn() const { return triangles_; }

private:
    long frames_ = 0;
    long triangles_ = 0;
};

// Emits a quad of node-space corners (bottom-left, bottom-right, top-left, top-right) with their
// texture coordinates, transformed by `world`.
void drawQuad(RenderDevice& device, const Affine& world, const Texture2D* texture, const Vec2 corners[4],
              const Vec2 uvs[4], Color4B color, BlendMode blend = BlendMode::Alpha);
// The same into the context's device and world, skipped when the quad lies wholly outside the
// context's view or the device discards what is drawn. False when nothing was emitted.
bool drawQuad(const DrawContext& ctx, const Texture2D* texture, const Vec2 corners[4], const Vec2 uvs[4],
              Color4B color, BlendMode blend = BlendMode::Alpha);
// The world-space box around `count` vertices.
Rect boundsOf(const Vertex* vertices, size_t count);

// Reads width and height from a PNG or JPEG header without decoding. False when the file is
// missing or not one of those formats.
bool readImageSize(const std::string& fullPath, int& width, int& height);
bool readImageSizeFromMemory(const std::string& bytes, int& width, int& height);

}  // namespace eng
