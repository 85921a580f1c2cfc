#pragma once
// The SDL2 drawing backend: every node's triangles go through SDL_RenderGeometry, into a window's
// renderer or a software renderer on an off-screen surface. Consecutive triangles of one texture,
// filtering and blend mode are buffered and reach SDL as one call; colour rectangles are fills.
// Scene points (design area, origin bottom-left) are stretched over the current output's pixels.
// Images are read through FileUtils and decoded from memory (PNG with stb_image, the rest with
// SDL_image), at load or, in first-draw mode, when first drawn; text is rasterised
// with SDL_ttf (fonts: SdlFonts.h). Only the host and the backend's tests include this header.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

class SdlFontCache;
struct SoftTarget;
struct SoftTexels;
enum class SoftBlend;

// A texture or render target owned by an SdlRenderDevice. The renderer's liveness is shared so
// that a texture released after the device (at exit) does not touch a destroyed renderer, which
// frees its textures itself.
class SdlRenderDevice;

// Where an image's pixels are opaque (alpha 255), for the software renderer: a copy from
// opaque pixels needs no blending. Kept as each row's opaque runs of kMinRun pixels or more, so a
// narrower rectangle never counts as opaque (small copies gain little).
class OpaqueRuns {
public:
    static constexpr int kMinRun = 64;
    OpaqueRuns() = default;
    // `pixels`: RGBA, width × height.
    OpaqueRuns(const uint8_t* pixels, int width, int height);
    // True when every pixel of the rectangle (in image pixels, inside the image) is opaque.
    bool covers(int x, int y, int w, int h) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> rowStart_;         // row y's runs: runs_[rowStart_[y], rowStart_[y + 1])
    std::vector<std::pair<int, int>> runs_;  // [first, end) columns
};

class SdlTextureHandle : public TextureHandle {
public:
    // `owner` points to the device while it lives, to null afterwards.
    SdlTextureHandle(SDL_Texture* texture, std::shared_ptr<SdlRenderDevice*> owner, bool target)
        : texture_(texture), owner_(std::move(owner)), target_(target) {}
    // A texture whose image is decoded when it is first drawn.
    SdlTextureHandle(std::string source, std::shared_ptr<SdlRenderDevice*> owner)
        : texture_(nullptr), owner_(std::move(owner)), target_(false), source_(std::move(source)) {}
    ~SdlTextureHandle() override;
    SDL_Texture* texture() const { return texture_; }
    bool isTarget() const { return target_; }
    bool holdsPixels() const override { return texture_ != nullptr; }

private:
    friend class SdlRenderDevice;
    SDL_Texture* texture_;
    std::shared_ptr<SdlRenderDevice*> owner_;
    bool target_;
    std::string source_;  // not decoded yet; emptied once tried
    OpaqueRuns opaque_;  // software renderer only; none for targets
    // The image's RGBA pixels, kept by an off-screen device that draws its frames for its own
    // rasteriser (SoftRaster.h); empty otherwise.
    std::vector<uint8_t> texels_;
};

class SdlRenderDevice : public RenderDevice {
public:
    // Draws with a renderer the device does not own (the host's window renderer).
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    // Draws with a software renderer on an off-screen surface of the given pixel size; check
    // isValid() afterwards.
    SdlRenderDevice(int width, int height);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    bool isValid() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Rasterise only what is asked for: drawing inside capture() and into render targets. Frames
    // are neither drawn nor presented (headless frames nobody sees, a window's catch-up steps),
    // so they cost the scene's visit alone; a capture draws the whole scene afresh, so its
    // picture is the same. readPixels() of the frame output is then meaningless.
    void setDrawsOnlyCaptures(bool on) { drawsOnlyCaptures_ = on; }
    // Frames keep the design area's aspect: it is fitted into the output (letterboxRect), the
    // rest filled with `bars`. Render targets and captures are not affected.
    void setLetterboxed(bool on, Color4B bars = Color4B{0, 0, 0, 255}) {
        letterboxed_ = on;
        bars_ = bars;
    }
    // Images are read for their size alone, and decoded when a capture or a render target first
    // draws them (headless runs, which draw little or nothing). Pixels are the same either way;
    // a file whose header reads but whose pixels do not is logged at that first draw, which
    // then leaves it out.
    void setDecodesOnFirstDraw(bool on) { decodesOnFirstDraw_ = on; }
    // Off-screen: the frame output's triangles and blended fills are drawn by the device's own
    // rasteriser (SoftRaster.h), into the surface it holds, with the pixels SDL's software
    // renderer gives (on by default); off, all of them go through SDL. Render targets, captures
    // and windows always draw through SDL. Textures made while it is on keep a copy of their
    // pixels for it.
    void setOwnRasteriser(bool on) { ownRaster_ = on; }

    DecodedImage decodeImage(const std::string& fullPath) override;
    DecodedImage renderText(const TextRequest& request) override;
    std::unique_ptr<TextureHandle> createTexture(const DecodedImage& image) override;
    std::unique_ptr<TextureHandle> createRenderTarget(int width, int height) override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void beginTarget(Texture2D* target, Color4B clear) override;
    void endTarget() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                       BlendMode blend) override;
    // Alpha-blended fills are SDL rectangle fills (opaque ones without blending, which gives the
    // same pixels); additive ones stay triangles.
    void fillRect(const Rect& rect, Color4B color, BlendMode blend) override;
    // Drawing only captures, outside a capture and a render target.
    bool discardsDrawing() const override { return drawsOnlyCaptures_ && targets_.empty(); }

    // SDL draw calls made so far: geometry submissions and rectangle fills.
    long geometryCalls() const { return geometryCalls_; }
    long fillCalls() const { return fillCalls_; }

    // Draws `draw` (which emits into this device) into an off-screen target of width x height
    // pixels and returns the picture; the window's contents are left alone. Engine thread.
    template <class F>
    DecodedImage capture(int width, int height, Color4B clear, F&& draw) {
        if (!beginCapture(width, height, clear)) return {};
        draw();
        return endCapture();
    }
    // The current output (window back buffer or off-screen surface) as RGBA, row 0 at the top.
    DecodedImage readPixels();

    size_t openFontCount() const;

private:
    friend class SdlTextureHandle;
    // Hands the buffered triangles to SDL.
    void flush();
    // Submits the buffered triangles with one SDL blend mode (see flush() on software fills).
    void submitPending(SDL_Texture* tex, int mode, bool additive);
    // Premultiplied blending where the renderer has no custom blend modes (the software one).
    void flushPremultipliedEmulated(SDL_Texture* tex);
    // A texture about to be destroyed must not stay in the buffer.
    void forget(SDL_Texture* texture);
    // The whole image of a file, decoded; decodeImage() reads only its size in first-draw mode.
    DecodedImage decodeFile(const std::string& fullPath);
    // `opaque` and `texels` (may be null) are filled in for the software renderer.
    SDL_Texture* makeTexture(const DecodedImage& image, OpaqueRuns* opaque, std::vector<uint8_t>* texels);
    // Submits pending_[first, first + n) as one SDL call; `pairless` as indices SDL never pairs.
    void submitRange(SDL_Texture* tex, size_t first, size_t n, bool pairless);
    // The frame output's pixels for the own rasteriser, SDL's queue flushed; false where SDL
    // draws (a target, a window, a renderer state the rasteriser does not reproduce).
    bool ownTarget(SoftTarget& out);
    // The copy SDL's software renderer makes of a rectangle pair, drawn here; false where SDL
    // must draw it.
    bool ownCopy(const SoftTarget& target, const SoftTexels& texels, const SDL_Rect& src, const SDL_FRect& dst,
                 Color4B col, SoftBlend blend);
    // submitRange's call drawn as SDL's software renderer draws it: its triangles paired into
    // rectangles where SDL pairs them (copies left to SDL), the rest rasterised here. False
    // (nothing drawn) where SDL must draw it.
    bool drawOwnGeometry(SDL_Texture* tex, const Vertex* v, size_t n, bool pairless);
    // The software renderer truncates a copy's destination to whole pixels, so a quad drawn at
    // its image's size but a rounding error short (a map scrolled or shaken to fractional
    // positions) was stretched one pixel short, through a temporary surface when it crossed the
    // output's edge. Such quads are widened to their source's size.
    void fitCopiesToSource(SDL_Texture* tex);
    // The software renderer: the length of the run of pending_ from `first` whose quads are all
    // alike in whether SDL copies them pixel for pixel from opaque texels; `copies` says which.
    size_t opaqueCopyRun(SDL_Texture* tex, size_t first, bool& copies) const;
    // The handle's SDL texture, decoding its image first if it has not been yet.
    SDL_Texture* textureOf(SdlTextureHandle& handle);
    bool beginCapture(int width, int height, Color4B clear);
    DecodedImage endCapture();
    void updateOutputSize();
    void clearTo(Color4B c);
    // Back on the frame output (no render target): the letterbox's clip again.
    void restoreFrameViewport();
    // Scene points to the pixels drawn to now: x' = x + px * sx, y' = y + (design height - py) * sy.
    struct PointMap {
        float x, y, sx, sy;
    };
    PointMap pointMap() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned, off-screen mode only
    bool ownsRenderer_ = false;
    bool drawsOnlyCaptures_ = false;
    bool letterboxed_ = false;
    Color4B bars_{0, 0, 0, 255};
    int frameViewport_[4] = {0, 0, 0, 0};  // x, y, w, h in output pixels while letterboxed
    bool decodesOnFirstDraw_ = false;
    bool software_ = false;
    int premultipliedMode_ = 0;  // SDL_BlendMode for Premultiplied, 0 (NONE) when unsupported
    std::shared_ptr<SdlRenderDevice*> self_ = std::make_shared<SdlRenderDevice*>(this);

    // The output drawn to now: its pixel size; the stack of render targets above the frame.
    int outW_ = 0, outH_ = 0;
    struct TargetState {
        SDL_Texture* texture;
        int width, height;
    };
    std::vector<TargetState> targets_;
    SDL_Texture* captureTexture_ = nullptr;
    int captureW_ = 0, captureH_ = 0;

    std::unique_ptr<SdlFontCache> fonts_;

    // Triangles not yet handed to SDL, positions in output pixels, and what they share.
    std::vector<Vertex> pending_;
    SDL_Texture* pendingTexture_ = nullptr;
    bool pendingSmooth_ = false;
    BlendMode pendingBlend_ = BlendMode::Alpha;
    const OpaqueRuns* pendingOpaque_ = nullptr;
    const std::vector<uint8_t>* pendingTexels_ = nullptr;  // the texture's SdlTextureHandle::texels_
    bool ownRaster_ = true;
    bool loggedFarOut_ = false;  // a triangle refused for its coordinates has been logged
    std::vector<uint8_t> stretchScratch_;  // a filtered copy's texels
    std::vector<int> pairlessIndices_;  // 0, 1, 2, … as long as the longest batch so far
    std::vector<Color4B> savedColours_;  // pending_'s colours during a premultiplied black pass
    long geometryCalls_ = 0;
    long fillCalls_ = 0;
};

// Encodes an RGBA image as PNG with SDL_image. False (logged) on failure.
bool savePng(const DecodedImage& image, const std::string& path);

}  // namespace eng
