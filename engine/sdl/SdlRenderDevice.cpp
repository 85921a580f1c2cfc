#include "engine/sdl/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlMemory.h"
#include "engine/sdl/SoftRaster.h"
#include "engine/sdl/StbPng.h"

namespace eng {

namespace {

// Larger images than this are refused rather than handed to a renderer that may not cope.
constexpr int kMaxImageSide = 16384;
// renderText clamps to this, so a label asking for 2000 is drawn at 512.
constexpr int kMaxFontSize = 512;

// Copies an SDL surface into an RGBA image (row 0 at the top).
DecodedImage imageFromSurface(SDL_Surface* src) {
    DecodedImage img;
    if (!src) return img;
    // RGBA32 means the bytes R, G, B, A in memory on either endianness. The result is a new
    // surface; `src` stays the caller's to free.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width × 4, while the image is
    // tightly packed.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.pixels.data() + size_t(y) * size_t(img.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(img.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool isPng(const std::string& bytes) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// Every chunk of a PNG file is whole and matches its CRC, up to IEND. stb_image checks no CRC,
// so a damaged file is left to libpng (SDL_image), which refuses it with a message.
bool pngChunksIntact(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 8;
    while (bytes.size() - at >= 12) {
        const uint32_t len = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
        if (len > bytes.size() - at - 12) return false;
        const unsigned char* type = b + at + 4;
        const unsigned char* c = type + 4 + len;
        const uint32_t crc = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
        if (uint32_t(crc32(crc32(0, nullptr, 0), type, uInt(len + 4))) != crc) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + size_t(len);
    }
    return false;
}

// PNG files straight into RGBA with stb_image, nearly three times as fast as SDL_image's path
// (libpng, a surface, a conversion and a copy) and the same pixels: neither applies gamma, and
// 16-bit channels keep their high byte in both (greyscale with a transparent shade is right
// here where SDL_image got it wrong). Not ok (nothing logged) when stb_image declines the file
// or a chunk is damaged: the file then takes the SDL_image path and its messages.
DecodedImage decodePng(const std::string& bytes) {
    DecodedImage img;
    if (!isPng(bytes) || bytes.size() > size_t(INT_MAX) || !pngChunksIntact(bytes)) return img;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int w = 0, h = 0;
    if (!pngSize(data, int(bytes.size()), &w, &h)) return img;
    // Refused before any pixel memory is taken; SDL_image's path says why.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return img;
    uint8_t* pixels = decodePngPixels(data, int(bytes.size()), &w, &h);
    if (!pixels) return img;
    img.width = w;
    img.height = h;
    const size_t n = size_t(w) * size_t(h) * 4;
    img.pixels.reserve(n);
    sdl_memory::adviseHugePages(img.pixels.data(), n);
    img.pixels.assign(pixels, pixels + n);
    freePngPixels(pixels);
    return img;
}

// The cast gives null for a handle that another kind of device made, so callers have to check the
// result.
SdlTextureHandle* handleOf(const Texture2D* t) {
    return t ? dynamic_cast<SdlTextureHandle*>(t->getHandle()) : nullptr;
}

}  // namespace

OpaqueRuns::OpaqueRuns(const uint8_t* pixels, int width, int height) : width_(width), height_(height) {
    rowStart_.reserve(size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
        rowStart_.push_back(uint32_t(runs_.size()));
        const uint8_t* alpha = pixels + size_t(y) * size_t(width) * 4 + 3;
        for (int x = 0; x < width;) {
            while (x < width && alpha[size_t(x) * 4] != 255) ++x;
            const int first = x;
            while (x < width && alpha[size_t(x) * 4] == 255) ++x;
            if (x - first >= kMinRun) runs_.emplace_back(first, x);
        }
    }
    rowStart_.push_back(uint32_t(runs_.size()));
}

bool OpaqueRuns::covers(int x, int y, int w, int h) const {
    if (w < kMinRun || h <= 0 || x < 0 || y < 0 || x > width_ - w || y > height_ - h) return false;
    for (int row = y; row < y + h; ++row) {
        bool inside = false;
        for (uint32_t i = rowStart_[size_t(row)]; i < rowStart_[size_t(row) + 1] && !inside; ++i)
            inside = runs_[i].first <= x && x + w <= runs_[i].second;
        if (!inside) return false;
    }
    return true;
}

SdlTextureHandle::~SdlTextureHandle() {
    // A destroyed renderer has already freed its textures.
    if (!texture_ || !owner_ || !*owner_) return;
    (*owner_)->forget(texture_);
    // forget() has drawn any pending triangles that use this texture; destroying it first would
    // leave the batch with a dangling pointer.
    SDL_DestroyTexture(texture_);
}

// The renderer stays the caller's, as only the constructor below sets ownsRenderer_. It may be
// null, and drawing then does nothing.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer), fonts_(std::make_unique<SdlFontCache>()) {
    if (renderer_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        updateOutputSize();
    }
}

// Draws into a memory surface without a window. Failure leaves renderer_ null, which the drawing
// methods check before they touch SDL.
SdlRenderDevice::SdlRenderDevice(int width, int height) : fonts_(std::make_unique<SdlFontCache>()) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        logError("SdlRenderDevice: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        logError("SdlRenderDevice: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    ownsRenderer_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateOutputSize();
}

// The order matters: the capture texture goes while its renderer exists, *self_ is nulled so that
// surviving handles do not touch a dead device, and the surface goes last because the software
// renderer draws into it.
SdlRenderDevice::~SdlRenderDevice() {
    fonts_.reset();
    if (captureTexture_) SDL_DestroyTexture(captureTexture_);
    *self_ = nullptr;
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// --- resources -----------------------------------------------------------------------------

DecodedImage SdlRenderDevice::decodeImage(const std::string& fullPath) {
    // Runs on the loader thread: FileUtils' reads, the decoders and surface conversion only, no
    // renderer state (the mode is set before any load).
    if (!decodesOnFirstDraw_) return decodeFile(fullPath);
    std::optional<std::string> bytes = FileUtils::instance().getFileDataAtPath(fullPath);
    if (!bytes) return {};  // logged by FileUtils
    DecodedImage img;
    if (!readImageSizeFromMemory(*bytes, img.width, img.height)) return decodeFile(fullPath);  // TGA, BMP…
    if (img.width > kMaxImageSide || img.height > kMaxImageSide) {
        logError("SdlRenderDevice: %s is %dx%d, larger than %d pixels a side", fullPath.c_str(), img.width,
                 img.height, kMaxImageSide);
        return {};
    }
    img.source = fullPath;
    return img;
}

DecodedImage SdlRenderDevice::decodeFile(const std::string& fullPath) {
    std::optional<std::string> bytes = FileUtils::instance().getFileDataAtPath(fullPath);
    if (!bytes) return {};  // logged by FileUtils
    if (bytes->empty() || bytes->size() > size_t(INT_MAX)) {
        logError("SdlRenderDevice: cannot decode %s: %zu bytes is no image", fullPath.c_str(), bytes->size());
        return {};
    }
    if (DecodedImage png = decodePng(*bytes); png.ok()) return png;
    // The extension is a hint for formats without a signature (TGA), as with a file name.
    const size_t dot = fullPath.rfind('.');
    const std::string ext = dot != std::string::npos && fullPath.find('/', dot) == std::string::npos
                                ? fullPath.substr(dot + 1)
                                : std::string();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, ext.c_str()) : nullptr;
    if (!s) {
        logError("SdlRenderDevice: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
        return {};
    }
    DecodedImage img;
    if (s->w > kMaxImageSide || s->h > kMaxImageSide) {
        logError("SdlRenderDevice: %s is %dx%d, larger than %d pixels a side", fullPath.c_str(), s->w, s->h,
                 kMaxImageSide);
    } else {
        img = imageFromSurface(s);
        if (!img.ok()) logError("SdlRenderDevice: cannot convert %s: %s", fullPath.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(s);
    return img;
}

std::unique_ptr<TextureHandle> SdlRenderDevice::createTexture(const DecodedImage& image) {
    if (!renderer_ || !image.ok()) return nullptr;
    if (image.pixels.empty() && !image.source.empty()) return std::make_unique<SdlTextureHandle>(image.source, self_);
    OpaqueRuns opaque;
    std::vector<uint8_t> texels;
    SDL_Texture* t = makeTexture(image, &opaque, &texels);
    if (!t) return nullptr;
    auto handle = std::make_unique<SdlTextureHandle>(t, self_, false);
    handle->opaque_ = std::move(opaque);
    handle->texels_ = std::move(texels);
    return handle;
}

SDL_Texture* SdlRenderDevice::makeTexture(const DecodedImage& image, OpaqueRuns* opaque, std::vector<uint8_t>* texels) {
    if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        logError("SdlRenderDevice: image of %dx%d has %zu bytes of pixels", image.width, image.height,
                 image.pixels.size());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) {
        logError("SdlRenderDevice: cannot create a %dx%d texture: %s", image.width, image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (opaque && software_) *opaque = OpaqueRuns(image.pixels.data(), image.width, image.height);
    if (texels && surface_ && ownRaster_ && !drawsOnlyCaptures_) *texels = image.pixels;
    return t;
}

SDL_Texture* SdlRenderDevice::textureOf(SdlTextureHandle& h) {
    if (h.texture_ || h.source_.empty()) return h.texture_;
    const std::string source = std::move(h.source_);
    h.source_.clear();  // tried once: a file that fails is not decoded again every frame
    const DecodedImage img = decodeFile(source);
    if (!img.ok()) return nullptr;  // logged
    h.texture_ = makeTexture(img, &h.opaque_, &h.texels_);
    return h.texture_;
}

std::unique_ptr<TextureHandle> SdlRenderDevice::createRenderTarget(int width, int height) {
    if (!renderer_) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        logError("SdlRenderDevice: render target of %dx%d refused", width, height);
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        logError("SdlRenderDevice: cannot create a %dx%d render target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Starts transparent; restore whatever was being drawn to.
    flush();
    // The flush comes before the switch because the pending triangles belong to this target. SDL
    // returns null here for the default output, and setting null again restores it.
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    clearTo(Color4B{0, 0, 0, 0});
    SDL_SetRenderTarget(renderer_, current);
    return std::make_unique<SdlTextureHandle>(t, self_, true);
}

size_t SdlRenderDevice::openFontCount() const { return fonts_->openFontCount(); }

DecodedImage SdlRenderDevice::renderText(const TextRequest& r) {
    // The canvas: the requested box, or the text's own size.
    auto blank = [&](int w, int h) {
        DecodedImage img;
        // Each side falls back by itself: a 200 × 0 box around text of 120 × 24 gives a canvas of
        // 200 × 24.
        img.width = r.dimensions.width > 0 ? int(r.dimensions.width) : w;
        img.height = r.dimensions.height > 0 ? int(r.dimensions.height) : h;
        if (img.width > kMaxImageSide || img.height > kMaxImageSide) return DecodedImage{};
        if (img.ok()) img.pixels.assign(size_t(img.width) * size_t(img.height) * 4, 0);
        return img;
    };
    // Rounds to whole pixels, and the lower bound turns sizes such as 0.3 or -5 into 1.
    const int size = std::clamp(int(std::lround(r.fontSize)), 1, kMaxFontSize);
    TTF_Font* f = fonts_->font(r.fontName, size);
    if (!f) {
        // Without a font the null device supplies a size for the text, and the label becomes a
        // transparent image of that size instead of failing.
        DecodedImage m = NullRenderDevice().renderText(r);
        return blank(m.width, m.height);
    }
    bool malformed = false;
    std::vector<uint32_t> cps = decodeUtf8(r.text, &malformed);
    if (malformed) logError("SdlRenderDevice: label text is not valid UTF-8; bad bytes shown as U+FFFD");
    // A font without some glyph (Liberation Sans has no Chinese) hands the text to one that has it.
    f = fonts_->fontWithGlyphs(r.fontName, size, f, cps);
    // Encoded again from the code points, so SDL_ttf gets valid UTF-8 with U+FFFD in place of the
    // bad bytes.
    const std::string text = encodeUtf8(cps);
    // SDL_ttf cannot render an empty string. Without a box the canvas is 0 wide and one line high.
    if (text.empty()) return blank(0, TTF_FontLineSkip(f));

    // The cached font is shared by labels of the same face and size, so its alignment is set on
    // each render. This aligns the lines with each other; dx below places the whole block in the
    // box.
    TTF_SetFontWrappedAlign(f, r.hAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                               : r.hAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
    // With 0, SDL_ttf breaks lines only at newlines.
    const Uint32 wrap = r.dimensions.width > 0 ? Uint32(r.dimensions.width) : 0;
    // White glyphs take on whatever vertex colour the texture is later drawn with, since SDL
    // multiplies the two.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!s) {
        logError("SdlRenderDevice: cannot render text: %s", TTF_GetError());
        DecodedImage m = NullRenderDevice().renderText(r);
        return blank(m.width, m.height);
    }
    DecodedImage glyphs = imageFromSurface(s);
    SDL_FreeSurface(s);
    DecodedImage img = blank(glyphs.width, glyphs.height);
    if (!img.ok() || !glyphs.ok()) return img;
    // For glyphs 120 wide in a box of 200, centring gives 40 and right alignment 80. Text larger
    // than the box makes the offset negative, and the loop below clips it.
    const int dx = r.hAlign == 1 ? (img.width - glyphs.width) / 2 : r.hAlign == 2 ? img.width - glyphs.width : 0;
    const int dy = r.vAlign == 1 ? (img.height - glyphs.height) / 2 : r.vAlign == 2 ? img.height - glyphs.height : 0;
    for (int y = 0; y < glyphs.height; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= img.height) continue;
        // Glyphs 120 wide centred in a box of 100 have dx = -10, so x0 = 10 and x1 = 110: the
        // middle 100 columns land at 0 to 99.
        int x0 = std::max(0, -dx), x1 = std::min(glyphs.width, img.width - dx);
        if (x1 <= x0) continue;
        std::memcpy(img.pixels.data() + (size_t(ty) * size_t(img.width) + size_t(x0 + dx)) * 4,
                    glyphs.pixels.data() + (size_t(y) * size_t(glyphs.width) + size_t(x0)) * 4,
                    size_t(x1 - x0) * 4);
    }
    return img;
}

// --- frames and targets --------------------------------------------------------------------

void SdlRenderDevice::updateOutputSize() {
    if (!renderer_) return;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Premultiplied blending as the renderer's own mode where it has custom modes (not the
    // software renderer, which flush() serves in two passes).
    const SDL_BlendMode pm =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Setting the mode is the test for support. 0 records that it was refused and sends flush() to
    // the two-pass version; the next line puts the ordinary mode back.
    premultipliedMode_ = SDL_SetRenderDrawBlendMode(renderer_, pm) == 0 ? int(pm) : 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Keeps outW_ and outH_ positive even when SDL cannot tell the size, so the scale factors do
    // not collapse to 0.
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
        outW_ = surface_ ? surface_->w : 800;
        outH_ = surface_ ? surface_->h : 480;
    }
}

// Clears whichever target SDL has current, so callers switch targets first. The colour replaces
// the pixels, alpha included, and so {0, 0, 0, 0} really leaves them transparent.
void SdlRenderDevice::clearTo(Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::beginFrame(Color4B clear) {
    if (!renderer_) return;
    flush();
    targets_.clear();
    if (drawsOnlyCaptures_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    updateOutputSize();
    if (!letterboxed_) {
        clearTo(clear);
        return;
    }
    clearTo(bars_);
    // The fit is an offset and a clip, not an SDL viewport: SDL maps touch events through a
    // renderer's viewport, and the director already maps them through the same fit.
    const Rect fit = letterboxRect(Size(float(outW_), float(outH_)), Director::instance().getWinSize());
    const int x = int(std::lround(fit.origin.x)), y = int(std::lround(fit.origin.y));
    frameViewport_[0] = x;
    frameViewport_[1] = y;
    frameViewport_[2] = std::max(1, int(std::lround(fit.maxX())) - x);
    frameViewport_[3] = std::max(1, int(std::lround(fit.maxY())) - y);
    restoreFrameViewport();
    const SDL_Rect area{x, y, frameViewport_[2], frameViewport_[3]};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::restoreFrameViewport() {
    if (!letterboxed_) return;
    const SDL_Rect clip{frameViewport_[0], frameViewport_[1], frameViewport_[2], frameViewport_[3]};
    SDL_RenderSetClipRect(renderer_, &clip);
}

SdlRenderDevice::PointMap SdlRenderDevice::pointMap() const {
    const Size design = Director::instance().getWinSize();
    if (!targets_.empty())
        return {0, 0, float(targets_.back().width) / design.width, float(targets_.back().height) / design.height};
    if (!letterboxed_) return {0, 0, float(outW_) / design.width, float(outH_) / design.height};
    return {float(frameViewport_[0]), float(frameViewport_[1]), float(frameViewport_[2]) / design.width,
            float(frameViewport_[3]) / design.height};
}

void SdlRenderDevice::endFrame() {
    if (!renderer_) return;
    flush();
    if (!targets_.empty()) {
        logError("SdlRenderDevice: frame ended inside %zu render target(s)", targets_.size());
        targets_.clear();
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    // The window's loop presents, after taking the frame's time.
    SDL_RenderFlush(renderer_);
}

void SdlRenderDevice::beginTarget(Texture2D* target, Color4B clear) {
    if (!renderer_) return;
    // Pending triangles are in the old target's pixels and have to reach it before the switch.
    flush();
    SdlTextureHandle* h = handleOf(target);
    if (!h || !h->isTarget()) {
        logError("SdlRenderDevice: beginTarget on a texture that is not a render target");
        // Keep begin/end balanced: drawing goes on to the current output.
        SDL_Texture* cur = SDL_GetRenderTarget(renderer_);
        targets_.push_back({cur, outW_, outH_});
        return;
    }
    // The size stored here is what drawTriangles, fillRect and readPixels use while this target is
    // on top.
    targets_.push_back({h->texture(), target->getPixelsWide(), target->getPixelsHigh()});
    SDL_SetRenderTarget(renderer_, h->texture());
    clearTo(clear);
}

void SdlRenderDevice::endTarget() {
    if (!renderer_) return;
    if (targets_.empty()) {
        logError("SdlRenderDevice: endTarget without beginTarget");
        return;
    }
    flush();
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back().texture);
    if (targets_.empty()) restoreFrameViewport();
}

void SdlRenderDevice::drawTriangles(const Texture2D* texture, const Vertex* v, size_t count, BlendMode blend) {
    if (!renderer_ || !v || count < 3) return;
    // Outside any target (a capture or a render target) is the frame, not drawn in this mode.
    if (drawsOnlyCaptures_ && targets_.empty()) return;
    count -= count % 3;
    SDL_Texture* tex = nullptr;
    const OpaqueRuns* opaque = nullptr;
    const std::vector<uint8_t>* texels = nullptr;
    bool smooth = false;
    if (texture) {
        SdlTextureHandle* h = handleOf(texture);
        if (!h) return;  // a texture made by another device has nothing to show here
        tex = textureOf(*h);
        if (!tex) return;  // its image could not be decoded (logged)
        opaque = &h->opaque_;
        texels = &h->texels_;
        smooth = texture->isAntiAlias();
    }
    if (!pending_.empty() && (tex != pendingTexture_ || smooth != pendingSmooth_ || blend != pendingBlend_)) flush();
    pendingTexture_ = tex;
    pendingOpaque_ = opaque;
    pendingTexels_ = texels;
    pendingSmooth_ = smooth;
    pendingBlend_ = blend;
    // Scene points → pixels of whatever is drawn to now.
    const float designH = Director::instance().getWinSize().height;
    const PointMap m = pointMap();
    const size_t first = pending_.size();
    pending_.insert(pending_.end(), v, v + count);
    for (size_t i = first; i < pending_.size(); ++i) {
        Vec2& p = pending_[i].pos;
        p = Vec2(m.x + p.x * m.sx, m.y + (designH - p.y) * m.sy);
    }
}

void SdlRenderDevice::flush() {
    if (pending_.empty()) return;
    SDL_Texture* tex = pendingTexture_;
    // Scale mode is state of the SDL texture, shared by everything that draws it, so it is set
    // when the batch goes out.
    if (tex) SDL_SetTextureScaleMode(tex, pendingSmooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    switch (pendingBlend_) {
    case BlendMode::Alpha: submitPending(tex, SDL_BLENDMODE_BLEND, false); break;
    case BlendMode::Additive: submitPending(tex, SDL_BLENDMODE_ADD, true); break;
    case BlendMode::Premultiplied:
        // The texture itself can refuse the mode even when the renderer accepted it, and then the
        // two-pass version is used too.
        if (premultipliedMode_ && (!tex || SDL_SetTextureBlendMode(tex, SDL_BlendMode(premultipliedMode_)) == 0))
            submitPending(tex, premultipliedMode_, false);
        else
            flushPremultipliedEmulated(tex);
        break;
    }
    // flushPremultipliedEmulated may have changed the colours in pending_, so the batch cannot be
    // reused after this.
    pending_.clear();
}

void SdlRenderDevice::submitPending(SDL_Texture* tex, int mode, bool additive) {
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BlendMode(mode));
    else SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(mode));
    if (tex && software_) fitCopiesToSource(tex);
    if (!tex && additive && software_) {
        // SDL's software renderer turns untextured rectangle pairs into fills that ignore additive
        // blending; triangles given by indices that share none are never paired. One call for
        // all of them, where a call per triangle cost a trail's worth of calls every frame.
        submitRange(tex, 0, pending_.size(), true);
    } else if (tex && mode == SDL_BLENDMODE_BLEND && software_ && pendingOpaque_) {
        // Rectangles SDL copies pixel for pixel out of opaque texels (the backgrounds) go without
        // blending, which gives the same pixels several times faster; the rest keep it.
        for (size_t first = 0; first < pending_.size();) {
            bool copies = false;
            const size_t n = opaqueCopyRun(tex, first, copies);
            if (copies) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            submitRange(tex, first, n, false);
            if (copies) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            first += n;
        }
    } else {
        submitRange(tex, 0, pending_.size(), false);
    }
    if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::submitRange(SDL_Texture* tex, size_t first, size_t n, bool pairless) {
    static_assert(sizeof(Color4B) == sizeof(SDL_Color));
    const Vertex* v = pending_.data() + first;
    if (drawOwnGeometry(tex, v, n, pairless)) {
        ++geometryCalls_;
        return;
    }
    const int* indices = nullptr;
    if (pairless) {
        const size_t had = pairlessIndices_.size();
        if (had < n) {
            pairlessIndices_.resize(n);
            for (size_t i = had; i < n; ++i) pairlessIndices_[i] = int(i);
        }
        indices = pairlessIndices_.data();
    }
    SDL_RenderGeometryRaw(renderer_, tex, &v->pos.x, int(sizeof(Vertex)), reinterpret_cast<const SDL_Color*>(&v->color),
                          int(sizeof(Vertex)), tex ? &v->uv.x : nullptr, int(sizeof(Vertex)), int(n), indices,
                          indices ? int(n) : 0, indices ? 4 : 0);
    ++geometryCalls_;
}

namespace {

// Whether SDL's software renderer copies the quad at `v` (isEmittedQuad) pixel for
// pixel out of opaque texels. It turns two triangles into a rectangle copy when they are an
// axis-aligned rectangle of one colour (SDL_SW_RenderGeometryRaw); with the quad as drawQuad
// emits it (v0 v1 v2, v1 v3 v2), untinted and not mirrored, the copy takes the source rectangle
// between v2 (top left) and v1 (bottom right), and copies without scaling when the destination,
// cut to whole pixels as SDL cuts it, is as large.
bool isEmittedQuad(const Vertex* v, size_t left) {
    return left >= 6 && std::memcmp(&v[1], &v[3], sizeof(Vertex)) == 0 && std::memcmp(&v[2], &v[5], sizeof(Vertex)) == 0;
}

// The source rectangle SDL copies for an unmirrored axis-aligned quad (see copiesOpaqueTexels),
// false for any other quad.
bool copiedSource(const Vertex* v, int texW, int texH, SDL_Rect& src) {
    const Vec2 bl = v[0].pos, br = v[1].pos, tl = v[2].pos, tr = v[4].pos;
    if (!(tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y && tl.x < br.x && tl.y < br.y)) return false;
    // SDL refuses coordinates outside [0, 1]; NaN fails these too.
    for (const Vec2 uv : {v[1].uv, v[2].uv})
        if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) return false;
    src.x = int(v[2].uv.x * float(texW));
    src.y = int(v[2].uv.y * float(texH));
    src.w = int(v[1].uv.x * float(texW) - float(src.x));
    src.h = int(v[1].uv.y * float(texH) - float(src.y));
    return true;
}

bool copiesOpaqueTexels(const Vertex* v, int texW, int texH, const OpaqueRuns& opaque) {
    const Color4B white{255, 255, 255, 255};
    for (const Vertex* c : {&v[0], &v[1], &v[2], &v[4]})
        if (std::memcmp(&c->color, &white, sizeof white) != 0) return false;
    SDL_Rect s;
    if (!copiedSource(v, texW, texH, s)) return false;
    const Vec2 br = v[1].pos, tl = v[2].pos;
    return int(br.x - tl.x) == s.w && int(br.y - tl.y) == s.h && opaque.covers(s.x, s.y, s.w, s.h);
}

// The far edge of a copy `size` pixels long from `near` as SDL cuts it to whole pixels: the
// nearest float to near + size with int(far - near) == size.
float farEdge(float near, int size) {
    float x = near + float(size);
    while (int(x - near) < size) x = std::nextafter(x, HUGE_VALF);
    while (int(x - near) > size) x = std::nextafter(x, -HUGE_VALF);
    return x;
}

}  // namespace

namespace {

// Whether SDL's software renderer takes two vertices of one call for the same one: the same
// position and colour, and the same texture coordinates when textured.
bool sdlSameVertex(const Vertex& a, const Vertex& b, bool textured) {
    if (a.pos.x != b.pos.x || a.pos.y != b.pos.y) return false;
    if (textured && (a.uv.x != b.uv.x || a.uv.y != b.uv.y)) return false;
    return std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

bool sdlUnitCoordinate(float t) { return t >= 0 && t <= 1; }

}  // namespace

bool SdlRenderDevice::ownTarget(SoftTarget& out) {
    if (!ownRaster_ || !surface_ || !software_ || !targets_.empty() || SDL_GetRenderTarget(renderer_)) return false;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer_, &view);
    if (sx != 1 || sy != 1 || view.x != 0 || view.y != 0) return false;
    SDL_RenderFlush(renderer_);  // what SDL holds is drawn first
    out.pixels = static_cast<uint8_t*>(surface_->pixels);
    out.pitch = surface_->pitch;
    out.x0 = 0;
    out.y0 = 0;
    out.x1 = surface_->w;
    out.y1 = surface_->h;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{0, 0, 0, 0};
        SDL_RenderGetClipRect(renderer_, &clip);
        out.x0 = std::max(out.x0, clip.x);
        out.y0 = std::max(out.y0, clip.y);
        out.x1 = int(std::min<int64_t>(out.x1, int64_t(clip.x) + clip.w));
        out.y1 = int(std::min<int64_t>(out.y1, int64_t(clip.y) + clip.h));
    }
    return true;
}

bool SdlRenderDevice::ownCopy(const SoftTarget& target, const SoftTexels& texels, const SDL_Rect& src,
                              const SDL_FRect& dst, Color4B col, SoftBlend blend) {
    // As SDL_RenderCopyF: the source cut to the texture, nothing where the destination misses
    // the frame; then the destination cut to whole pixels (SW_QueueCopy).
    const SDL_Rect whole{0, 0, texels.width, texels.height};
    SDL_Rect s;
    if (!SDL_IntersectRect(&src, &whole, &s)) return true;
    const SDL_FRect frame{0, 0, float(surface_->w), float(surface_->h)};
    if (!SDL_HasIntersectionF(&dst, &frame)) return true;
    SoftCopy c;
    c.sx = s.x, c.sy = s.y, c.sw = s.w, c.sh = s.h;
    c.dx = int(dst.x), c.dy = int(dst.y), c.dw = int(dst.w), c.dh = int(dst.h);
    c.mod = col;
    c.blend = blend;
    if (c.sw == c.dw && c.sh == c.dh) {
        softCopyRect(target, texels, c);
        return true;
    }
    if (pendingSmooth_) return softStretchLinearRect(target, texels, c, surface_->w, surface_->h, stretchScratch_);
    // SDL stretches straight onto the frame, unclipped, only a nearest copy inside the clip;
    // the rest (through a temporary surface, or clipped in floating point) stays SDL's.
    return softStretchRect(target, texels, c);
}

bool SdlRenderDevice::drawOwnGeometry(SDL_Texture* tex, const Vertex* v, size_t n, bool pairless) {
    if (n > size_t(INT_MAX)) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SoftTexels texels;
    int texW = 0, texH = 0;
    if (tex) {
        if (!pendingTexels_ || pendingTexels_->empty()) return false;
        if (SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0 ||
            pendingTexels_->size() != size_t(texW) * size_t(texH) * 4 || SDL_GetTextureBlendMode(tex, &mode) != 0)
            return false;
        texels = SoftTexels{pendingTexels_->data(), texW, texH};
    } else if (SDL_GetRenderDrawBlendMode(renderer_, &mode) != 0) {
        return false;
    }
    SoftBlend blend = SoftBlend::None;
    switch (mode) {
    case SDL_BLENDMODE_NONE: blend = SoftBlend::None; break;
    case SDL_BLENDMODE_BLEND: blend = SoftBlend::Blend; break;
    case SDL_BLENDMODE_ADD: blend = SoftBlend::Add; break;
    default: return false;
    }
    SoftTarget target;
    if (!ownTarget(target)) return false;
    // SDL refuses the whole call when a texture coordinate lies outside [0, 1].
    if (tex)
        for (size_t i = 0; i < n; ++i)
            if (v[i].uv.x < 0 || v[i].uv.y < 0 || v[i].uv.x > 1 || v[i].uv.y > 1) return true;

    // Refused where SDL's conversion to integers is undefined or its arithmetic overflows.
    auto usable = [&](const Vertex& p) {
        return std::fabs(p.pos.x) <= kSoftMaxCoordinate && std::fabs(p.pos.y) <= kSoftMaxCoordinate &&
               (!tex || (sdlUnitCoordinate(p.uv.x) && sdlUnitCoordinate(p.uv.y)));
    };
    auto refuse = [&]() {
        if (!loggedFarOut_) logError("SdlRenderDevice: a triangle with a corner far outside the frame or undefined is left out");
        loggedFarOut_ = true;
    };
    auto triangle = [&](const int k[3]) {
        SoftCorner c[3];
        for (int i = 0; i < 3; ++i) {
            const Vertex& p = v[k[i]];
            if (!usable(p)) return refuse();
            // Cut to whole pixels, then one bit of fixed point.
            c[i].x = int64_t(int(p.pos.x)) * 2;
            c[i].y = int64_t(int(p.pos.y)) * 2;
            if (tex) {
                c[i].u = int(p.uv.x * float(texW));
                c[i].v = int(p.uv.y * float(texH));
            }
            c[i].color = p.color;
        }
        if (tex) softBlitTriangle(target, texels, c, blend);
        else softFillTriangle(target, c, blend);
    };
    if (pairless) {
        // Indices that share none: SDL pairs nothing.
        for (int i = 0; i + 3 <= int(n); i += 3) {
            const int k[3] = {i, i + 1, i + 2};
            triangle(k);
        }
        return true;
    }

    // Two triangles that SDL takes for an axis-aligned rectangle of one colour, corners a (top
    // left) and b (bottom right): a copy when textured (left to SDL), else a blended fill.
    auto rectangle = [&](int a, int b, Color4B col) {
        const Vertex& p = v[a];
        const Vertex& q = v[b];
        if (!usable(p) || !usable(q)) return refuse();
        const SDL_FRect d{p.pos.x, p.pos.y, q.pos.x - p.pos.x, q.pos.y - p.pos.y};
        if (tex) {
            SDL_Rect s;
            s.x = int(p.uv.x * float(texW));
            s.y = int(p.uv.y * float(texH));
            s.w = int(q.uv.x * float(texW) - float(s.x));
            s.h = int(q.uv.y * float(texH) - float(s.y));
            if (s.w != 0 && s.h != 0) {
                if (s.w > 0 && s.h > 0 && ownCopy(target, texels, s, d, col, blend)) return;
                SDL_SetTextureAlphaMod(tex, col.a);
                SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
                if (s.w > 0 && s.h > 0) {
                    SDL_RenderCopyF(renderer_, tex, &s, &d);
                } else {
                    int flip = SDL_FLIP_NONE;
                    if (s.w < 0) {
                        flip |= SDL_FLIP_HORIZONTAL;
                        s.w = -s.w;
                        s.x -= s.w;
                    }
                    if (s.h < 0) {
                        flip |= SDL_FLIP_VERTICAL;
                        s.h = -s.h;
                        s.y -= s.h;
                    }
                    SDL_RenderCopyExF(renderer_, tex, &s, &d, 0, nullptr, SDL_RendererFlip(flip));
                }
                SDL_RenderFlush(renderer_);
                return;
            }
        }
        if (d.w != 0 && d.h != 0)
            softBlendFillRect(target, int(d.x), int(d.y), std::max(int(d.w), 1), std::max(int(d.h), 1), col);
    };

    // SDL's walk over the call: each triangle is held until the next one shows whether the two
    // make a rectangle. A vertex equal to one of the held triangle's counts as that one.
    int held[3] = {-1, -1, -1};
    auto leq = [&](int i, int j) { return v[i].pos.x <= v[j].pos.x && v[i].pos.y <= v[j].pos.y; };
    auto geq = [&](int i, int j) { return v[i].pos.x >= v[j].pos.x && v[i].pos.y >= v[j].pos.y; };
    auto corner = [](const Vec2& a, const Vec2& b, const Vec2& t) {
        return (a.x == t.x && b.y == t.y) || (a.y == t.y && b.x == t.x);
    };
    for (int i = 0; i + 3 <= int(n); i += 3) {
        int k[3] = {i, i + 1, i + 2};
        if (held[0] != -1)
            for (int& kj : k)
                for (const int h : held)
                    if (sdlSameVertex(v[h], v[kj], tex != nullptr)) {
                        kj = h;
                        break;
                    }
        if (held[0] == -1) {
            std::copy(k, k + 3, held);
            continue;
        }
        int shared = 0;
        for (const int h : held) shared += (h == k[0] || h == k[1] || h == k[2]) ? 1 : 0;
        bool quad = shared == 2;
        int a = -1, b = -1;
        if (quad) {
            const int tl = leq(k[0], k[1]) ? k[0] : k[1];
            a = leq(tl, k[2]) ? tl : k[2];
            const int br = geq(k[0], k[1]) ? k[0] : k[1];
            b = geq(br, k[2]) ? br : k[2];
            auto other = [&](const int* t) {
                for (int j = 0; j < 2; ++j)
                    if (t[j] != a && t[j] != b) return t[j];
                return t[2];
            };
            const int c = other(k), c2 = other(held);
            quad = corner(v[a].pos, v[b].pos, v[c].pos) && corner(v[a].pos, v[b].pos, v[c2].pos);
            const Color4B col = v[a].color;
            for (const int j : {b, c, c2}) quad = quad && std::memcmp(&v[j].color, &col, sizeof col) == 0;
        }
        if (quad) {
            rectangle(a, b, v[k[0]].color);
            held[0] = -1;
        } else {
            triangle(held);
            std::copy(k, k + 3, held);
        }
    }
    if (held[0] != -1) triangle(held);
    return true;
}

void SdlRenderDevice::fitCopiesToSource(SDL_Texture* tex) {
    int texW = 0, texH = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0) return;
    constexpr float kNoise = 1.0f / 64;
    for (size_t i = 0; i < pending_.size();) {
        Vertex* v = pending_.data() + i;
        if (!isEmittedQuad(v, pending_.size() - i)) {
            i += 3;
            continue;
        }
        i += 6;
        SDL_Rect s;
        if (!copiedSource(v, texW, texH, s)) continue;
        const Vec2 tl = v[2].pos;
        Vec2 br = v[1].pos;
        const float w = br.x - tl.x, h = br.y - tl.y;
        if (std::fabs(w - float(s.w)) > kNoise || std::fabs(h - float(s.h)) > kNoise) continue;  // really scaled
        if (int(w) == s.w && int(h) == s.h) continue;
        br = Vec2(farEdge(tl.x, s.w), farEdge(tl.y, s.h));
        v[1].pos = v[3].pos = br;  // bottom right
        v[0].pos.y = br.y;         // bottom left
        v[4].pos.x = br.x;         // top right
    }
}

size_t SdlRenderDevice::opaqueCopyRun(SDL_Texture* tex, size_t first, bool& copies) const {
    int texW = 0, texH = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0) {
        copies = false;
        return pending_.size() - first;
    }
    // Quads are taken whole (SDL pairs their triangles), anything else a triangle at a time.
    auto step = [&](size_t i, bool& c) {
        const Vertex* v = pending_.data() + i;
        const bool quad = isEmittedQuad(v, pending_.size() - i);
        c = quad && copiesOpaqueTexels(v, texW, texH, *pendingOpaque_);
        return quad ? size_t(6) : size_t(3);
    };
    size_t i = first + step(first, copies);
    while (i < pending_.size()) {
        bool c = false;
        const size_t n = step(i, c);
        if (c != copies) break;
        i += n;
    }
    return i - first;
}

// src + dst × (1 − a) in two passes SDL always has: an alpha-blended black of the same alpha
// (dst × (1 − a), and the alpha channel as src a + dst a × (1 − a)), then the colour added at
// full strength. Alpha 0 needs only the second pass, alpha 255 only an ordinary blend. Exact
// for untextured triangles and opaque texels.
void SdlRenderDevice::flushPremultipliedEmulated(SDL_Texture* tex) {
    bool opaque = true, clear = true;
    for (const Vertex& v : pending_) {
        opaque = opaque && v.color.a == 255;
        clear = clear && v.color.a == 0;
    }
    if (opaque) {
        submitPending(tex, SDL_BLENDMODE_BLEND, false);
        return;
    }
    if (!clear) {
        // The colours alone are kept, in a buffer that keeps its capacity: a copy of a trail's
        // vertices is large enough for glibc to map and unmap it every frame.
        savedColours_.resize(pending_.size());
        for (size_t i = 0; i < pending_.size(); ++i) {
            savedColours_[i] = pending_[i].color;
            pending_[i].color = Color4B{0, 0, 0, pending_[i].color.a};
        }
        submitPending(tex, SDL_BLENDMODE_BLEND, false);
        for (size_t i = 0; i < pending_.size(); ++i) pending_[i].color = savedColours_[i];
    }
    for (Vertex& v : pending_) v.color.a = 255;
    submitPending(tex, SDL_BLENDMODE_ADD, true);
}

void SdlRenderDevice::forget(SDL_Texture* texture) {
    if (texture && texture == pendingTexture_) {
        flush();
        pendingTexture_ = nullptr;
        pendingOpaque_ = nullptr;
        pendingTexels_ = nullptr;
    }
}

void SdlRenderDevice::fillRect(const Rect& r, Color4B c, BlendMode blend) {
    if (!renderer_) return;
    // As drawTriangles: outside a target this is the frame, not drawn in this mode.
    if (drawsOnlyCaptures_ && targets_.empty()) return;
    if (blend != BlendMode::Alpha) {
        RenderDevice::fillRect(r, c, blend);  // see flush(): additive fills stay triangles
        return;
    }
    flush();
    const float designH = Director::instance().getWinSize().height;
    const PointMap m = pointMap();
    // In output pixels, y down. A float rectangle, as SDL's software renderer makes of the two
    // triangles, so the same pixels are filled; clamped so that a hostile one cannot overflow.
    auto clampPx = [](float v) { return std::fmin(32768.0f, std::fmax(-32768.0f, v)); };
    const float x0 = clampPx(m.x + r.minX() * m.sx), x1 = clampPx(m.x + r.maxX() * m.sx);
    const float y0 = clampPx(m.y + (designH - r.maxY()) * m.sy), y1 = clampPx(m.y + (designH - r.minY()) * m.sy);
    if (!(x1 > x0 && y1 > y0)) return;  // empty
    const SDL_FRect px{x0, y0, x1 - x0, y1 - y0};
    SoftTarget own;
    if (c.a != 255 && ownTarget(own)) {
        // SDL's fill of a float rectangle: its corner and size cut to whole pixels, at least one.
        softBlendFillRect(own, int(px.x), int(px.y), std::max(int(px.w), 1), std::max(int(px.h), 1), c);
        ++fillCalls_;
        return;
    }
    // Blending an opaque colour replaces the pixel: a plain fill is the same and much cheaper.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &px);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++fillCalls_;
}

// --- read-back -----------------------------------------------------------------------------

DecodedImage SdlRenderDevice::readPixels() {
    DecodedImage img;
    if (!renderer_) return img;
    // Reads whatever is being drawn to now: the innermost open target, or the frame when there is
    // none.
    int w = targets_.empty() ? outW_ : targets_.back().width;
    int h = targets_.empty() ? outH_ : targets_.back().height;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    // Triangles still pending belong in the picture, so they are submitted before the read.
    flush();
    SDL_RenderFlush(renderer_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) != 0) {
        logError("SdlRenderDevice: cannot read pixels: %s", SDL_GetError());
        return {};
    }
    return img;
}

bool SdlRenderDevice::beginCapture(int width, int height, Color4B clear) {
    // Every false return leaves the target stack as it was, so endCapture belongs only after a
    // true result.
    if (!renderer_ || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    flush();
    // The texture is kept between captures and replaced only when the size changes. After a failed
    // creation it is null, so the next call tries again.
    if (!captureTexture_ || captureW_ != width || captureH_ != height) {
        if (captureTexture_) SDL_DestroyTexture(captureTexture_);
        captureTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!captureTexture_) {
            logError("SdlRenderDevice: cannot create a %dx%d capture target: %s", width, height, SDL_GetError());
            return false;
        }
        captureW_ = width;
        captureH_ = height;
    }
    // Pushed like any render target, so drawing scales to the capture's size, and
    // drawsOnlyCaptures_ lets it through because the stack is not empty.
    targets_.push_back({captureTexture_, width, height});
    SDL_SetRenderTarget(renderer_, captureTexture_);
    clearTo(clear);
    return true;
}

DecodedImage SdlRenderDevice::endCapture() {
    DecodedImage img = readPixels();
    // Drop any target the drawing left open, then the capture target itself.
    while (!targets_.empty() && targets_.back().texture != captureTexture_) targets_.pop_back();
    if (!targets_.empty()) targets_.pop_back();
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back().texture);
    if (targets_.empty()) restoreFrameViewport();
    return img;
}

bool savePng(const DecodedImage& image, const std::string& path) {
    // The surface below trusts width and height, so a buffer of any other length is turned away
    // first.
    if (!image.ok() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        logError("savePng: no picture to write to %s", path.c_str());
        return false;
    }
    // The surface borrows the image's pixels without copying them, so the image has to outlive it.
    // The const_cast only satisfies SDL's signature, as saving just reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logError("savePng: %s", SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Frees the wrapper only; the pixels remain the image's.
    SDL_FreeSurface(s);
    if (rc != 0) {
        logError("savePng: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
