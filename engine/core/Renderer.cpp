/*
 * Turns quads into triangles for a drawing device, batches them, and works out image and text
 * sizes without decoding or rasterising. Both drawQuad forms transform the corners to scene points
 * and end in drawTriangles; the one taking a context first drops what would not be seen.
 * TriangleBatcher collects such calls between begin and end and forwards them in larger runs. The
 * null device gets its sizes from the header readers and a simple text metric.
 */
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/Texture2D.h"

namespace eng {

namespace {
// The two triangles of a quad given bottom-left, bottom-right, top-left, top-right.
void emitQuad(RenderDevice& device, const Texture2D* texture, const Vertex v[4], BlendMode blend) {
    // Corners 1 and 2 form the shared diagonal, and both triangles run the same way round:
    // bottom-left, bottom-right, top-left, then bottom-right, top-right, top-left.
    const Vertex tri[6] = {v[0], v[1], v[2], v[1], v[3], v[2]};
    device.drawTriangles(texture, tri, 6, blend);
}
}  // namespace

void drawQuad(RenderDevice& device, const Affine& world, const Texture2D* texture, const Vec2 corners[4],
              const Vec2 uvs[4], Color4B color, BlendMode blend) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{world.apply(corners[i]), uvs[i], color};
    emitQuad(device, texture, v, blend);
}

bool drawQuad(const DrawContext& ctx, const Texture2D* texture, const Vec2 corners[4], const Vec2 uvs[4],
              Color4B color, BlendMode blend) {
    if (!ctx.device || ctx.device->discardsDrawing()) return false;
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{ctx.world.apply(corners[i]), uvs[i], color};
    if (!ctx.shows(boundsOf(v, 4))) return false;
    emitQuad(*ctx.device, texture, v, blend);
    return true;
}

Rect boundsOf(const Vertex* v, size_t count) {
    if (count == 0) return {};
    // Plain comparisons: this runs for every quad, and fmin/fmax are library calls.
    float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        const Vec2 p = v[i].pos;
        x0 = p.x < x0 ? p.x : x0;
        x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = p.y > y1 ? p.y : y1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RenderDevice::fillRect(const Rect& r, Color4B color, BlendMode blend) {
    const Vec2 uv{};
    const Vertex v[4] = {{{r.minX(), r.minY()}, uv, color},
                         {{r.maxX(), r.minY()}, uv, color},
                         {{r.minX(), r.maxY()}, uv, color},
                         {{r.maxX(), r.maxY()}, uv, color}};
    emitQuad(*this, nullptr, v, blend);
}

// --- TriangleBatcher -----------------------------------------------------------------------

void TriangleBatcher::flush() {
    if (!vertices_.empty() && target_) target_->drawTriangles(texture_, vertices_.data(), vertices_.size(), blend_);
    vertices_.clear();
}

void TriangleBatcher::end() {
    flush();
    target_ = nullptr;
}

void TriangleBatcher::drawTriangles(const Texture2D* texture, const Vertex* v, size_t count, BlendMode blend) {
    if (!v || count < 3) return;
    // One call carries one texture and one blend mode, so a change of either sends the held run
    // first. Only the texture's pointer is kept: the texture must live until the flush.
    if (!vertices_.empty() && (texture != texture_ || blend != blend_)) flush();
    texture_ = texture;
    blend_ = blend;
    // Copies the vertices, as emitQuad's array is gone once it returns. An incomplete last
    // triangle is dropped: of 8 vertices 6 are kept.
    vertices_.insert(vertices_.end(), v, v + (count - count % 3));
}

void TriangleBatcher::fillRect(const Rect& rect, Color4B color, BlendMode blend) {
    flush();
    // Forwarded as a fill so that the target's own fast path is used; the inherited version would
    // turn it into triangles. Needs a target set by begin.
    target_->fillRect(rect, color, blend);
}

void TriangleBatcher::beginFrame(Color4B clear) {
    flush();
    target_->beginFrame(clear);
}

void TriangleBatcher::endFrame() {
    flush();
    target_->endFrame();
}

void TriangleBatcher::beginTarget(Texture2D* target, Color4B clear) {
    flush();
    target_->beginTarget(target, clear);
}

void TriangleBatcher::endTarget() {
    flush();
    target_->endTarget();
}

namespace {
// Widened before shifting: a first byte of 0x80 or more would not fit a signed int after a shift
// by 24.
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
}  // namespace

bool readImageSizeFromMemory(const std::string& bytes, int& width, int& height) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 24 && std::equal(kPng, kPng + 8, p) && std::string(bytes, 12, 4) == "IHDR") {
        // The 8-byte signature, a 4-byte chunk length and the 4-byte type come first, which puts
        // width at 16 and height at 20.
        uint32_t w = be32(p + 16), h = be32(p + 20);
        if (w == 0 || h == 0 || w > 32768 || h > 32768) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // Walk the JPEG segments up to a start-of-frame marker.
        size_t i = 2;
        while (i + 4 <= n) {
            if (p[i] != 0xFF) return false;
            unsigned char m = p[i + 1];
            if (m == 0xFF) { ++i; continue; }
            if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) { i += 2; continue; }
            unsigned len = be16(p + i + 2);
            if (len < 2) return false;
            // 0xC0 to 0xCF are frame headers except for three: 0xC4 and 0xCC carry coding tables,
            // and 0xC8 is reserved.
            bool sof = (m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC;
            if (sof) {
                // From the marker: 2 bytes marker, 2 length, 1 sample precision, 2 height, 2
                // width, so 9 bytes are needed and height precedes width.
                if (i + 9 > n) return false;
                height = int(be16(p + i + 5));
                width = int(be16(p + i + 7));
                return width > 0 && height > 0;
            }
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 ends at 20, where the next marker starts.
            i += 2 + len;
        }
    }
    return false;
}

bool readImageSize(const std::string& fullPath, int& width, int& height) {
    // Regular files only: reading a FIFO or a device would block or never end.
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream f(fullPath, std::ios::binary);
    if (!f) return false;
    // Headers of real files have their frame marker well inside the first 64 KiB.
    std::string head(65536, '\0');
    f.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(f.gcount()));
    return readImageSizeFromMemory(head, width, height);
}

DecodedImage NullRenderDevice::decodeImage(const std::string& fullPath) {
    DecodedImage img;
    // Both are zeroed on failure because the JPEG path may have stored one good dimension before
    // returning false.
    if (!readImageSize(fullPath, img.width, img.height)) img.width = img.height = 0;
    return img;
}

DecodedImage NullRenderDevice::renderText(const TextRequest& r) {
    // Width: half the size per ASCII character, the full size per wide (multi-byte) character.
    float line = 0, widest = 0;
    int lines = 1;
    for (size_t i = 0; i < r.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r.text[i]);
        if (c == '\n') { widest = std::max(widest, line); line = 0; ++lines; continue; }
        // Only the lead byte of a UTF-8 sequence counts; continuation bytes, 0x80 to 0xBF, add
        // nothing. At size 20, "abc", a line break and one wide character measure 30 and 20
        // across, giving 30 x 50.
        if (c < 0x80) line += r.fontSize * 0.5f;
        else if (c >= 0xC0) line += r.fontSize;
    }
    widest = std::max(widest, line);
    DecodedImage img;
    img.width = r.dimensions.width > 0 ? int(r.dimensions.width) : int(std::ceil(widest));
    img.height = r.dimensions.height > 0 ? int(r.dimensions.height) : int(std::ceil(r.fontSize * 1.25f * float(lines)));
    return img;
}

// Takes over the handle, which may be null, and returns an autoreleased texture: a caller that
// keeps it must retain it.
Texture2D* Texture2D::create(int width, int height, std::unique_ptr<TextureHandle> handle, const std::string& path) {
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->handle_ = std::move(handle);
    t->path_ = path;
    t->autorelease();
    return t;
}

}  // namespace eng
