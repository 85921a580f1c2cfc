#include "engine/content/TextureCache.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

namespace {
const ResetHook kResetTextures(ResetScope::Engine, reset_order::kCaches, [] {
    TextureCache& c = TextureCache::instance();
    c.shutdown();
    c.removeAllTextures();
    c.setLockStep(false);
});
}  // namespace

TextureCache::TextureCache() {
    Director::instance().addFrameHook(this, [this] { pollAsync(); });
}

TextureCache::~TextureCache() {
    // The loader must be joined before the members it uses go away; destroying a joinable
    // std::thread would also end the program.
    shutdown();
    Director::instance().removeFrameHook(this);
}

std::string TextureCache::keyFor(const std::string& name) {
    if (name.empty()) return "";
    return FileUtils::instance().fullPathForFilename(name);
}

namespace {

// Width × height from a PNG file's header (its first 24 bytes); 0 for anything else.
uint64_t pngPixels(const std::string& fullPath) {
    const std::string start = FileUtils::instance().fileStartAtPath(fullPath, 24);
    if (start.size() < 24) return 0;
    const auto* h = reinterpret_cast<const unsigned char*>(start.data());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return 0;
    auto be32 = [&](int o) { return uint32_t(h[o]) << 24 | uint32_t(h[o + 1]) << 16 | uint32_t(h[o + 2]) << 8 | h[o + 3]; };
    return uint64_t(be32(16)) * be32(20);
}

}  // namespace

Texture2D* TextureCache::makeTexture(const std::string& name, const DecodedImage& image) {
    auto handle = Director::instance().getRenderDevice().createTexture(image);
    return Texture2D::create(image.width, image.height, std::move(handle), name);
}

Texture2D* TextureCache::insert(const std::string& key, const std::string& name, const DecodedImage& image) {
    Texture2D* t = makeTexture(name, image);
    textures_[key] = Entry{name, t};
    return t;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    const std::string key = keyFor(name);
    if (key.empty()) {
        logError("TextureCache: no image named \"%s\"", name.c_str());
        return nullptr;
    }
    // Looked up before the file check, so a hit costs neither that check nor a decode.
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.texture.get();
    // Decoders read until the end: a FIFO or a device named by a layout or map would block them.
    if (!FileUtils::instance().isFileExist(name)) {
        logError("TextureCache: \"%s\" is not a readable image file", name.c_str());
        return nullptr;
    }
    DecodedImage image = Director::instance().getRenderDevice().decodeImage(key);
    if (!image.ok()) {
        logError("TextureCache: cannot load image \"%s\"", name.c_str());
        return nullptr;
    }
    return insert(key, name, image);
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback done) {
    auto job = std::make_shared<Job>();
    job->name = name;
    job->done = std::move(done);
    job->frame = Director::instance().getTotalFrames();
    const std::string key = keyFor(name);
    pending_.push_back(job);
    // Nothing to decode (completes on the next poll); not a regular file: as in addImage.
    if (key.empty() || textures_.count(key) || !FileUtils::instance().isFileExist(name)) return;
    job->fullPath = key;
    job->device = &Director::instance().getRenderDevice();
    job->pixels = pngPixels(key);
    {
        // Largest first: a level asks for its images together, and the largest decoded last
        // would keep the others' threads idle while it finishes alone.
        std::lock_guard<std::mutex> lock(mutex_);
        auto at = std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q->pixels < job->pixels; });
        queue_.insert(at, job);
    }
    if (batches_ > 0) held_ = true;
    else loader_.notify();
}

TextureCache::Batch::Batch() { ++TextureCache::instance().batches_; }

TextureCache::Batch::~Batch() {
    TextureCache& c = TextureCache::instance();
    if (--c.batches_ > 0 || !c.held_) return;
    c.held_ = false;
    c.loader_.notify();
}

namespace {
template <class J>
bool isReady(const J& j) {
    return j->fullPath.empty() || j->decoded;
}
}  // namespace

TextureCache::PendingScan TextureCache::scanPending(unsigned long now,
                                                    std::vector<std::shared_ptr<Job>>* fresh) const {
    PendingScan scan;
    for (const auto& j : pending_) {
        if (j->decoded && !j->texture && j->image.ok()) {
            scan.toUpload = true;
            if (fresh) fresh->push_back(j);
        }
        if (j->frame < now && !isReady(j)) scan.dueReady = false;
    }
    return scan;
}

bool TextureCache::uploadDecoded(unsigned long now) {
    std::vector<std::shared_ptr<Job>> fresh;
    bool dueReady = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dueReady = scanPending(now, &fresh).dueReady;
    }
    // Outside the lock: making a texture copies its pixels to the device, the longest part of
    // a completion, while the loader's threads decode the next images.
    for (auto& j : fresh) {
        j->texture = makeTexture(j->name, j->image);
        j->image = DecodedImage();  // the device has the pixels now
    }
    return dueReady;
}

void TextureCache::pollAsync() {
    if (pending_.empty()) return;
    const unsigned long now = Director::instance().getTotalFrames();
    if (held_) {  // a batch still open at a poll: waiting on it would wait for ever
        held_ = false;
        loader_.notify();
    }
    // Slices decode here, on the engine thread: in lock-step all of the due work at once.
    if (lockStep_ && loader_.mode() == WorkRunner::Mode::Slices) loader_.finish();
    // Lock-step waits for the due jobs; each image decoded meanwhile becomes a texture at once,
    // so uploading overlaps the decoding of the rest instead of following it.
    while (!uploadDecoded(now) && lockStep_) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Wakes for an image to upload or once every due job is ready.
        decoded_.wait(lock, [&] {
            const PendingScan scan = scanPending(now, nullptr);
            return scan.toUpload || scan.dueReady;
        });
    }
    std::vector<std::shared_ptr<Job>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = pending_.begin(); it != pending_.end();) {
            if ((*it)->frame < now && isReady(*it)) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: call-backs may request more images.
    for (auto& job : due) {
        Texture2D* tex = nullptr;
        const std::string key = keyFor(job->name);
        if (!key.empty()) {
            auto it = textures_.find(key);
            if (it != textures_.end()) {
                tex = it->second.texture.get();
            } else if (job->texture) {
                textures_[key] = Entry{job->name, job->texture};
                tex = job->texture.get();
            } else if (job->image.ok()) {
                tex = insert(key, job->name, job->image);
            }
        }
        job->image = DecodedImage();
        job->texture = nullptr;
        if (!tex) logError("TextureCache: cannot load image \"%s\" (asynchronous)", job->name.c_str());
        if (job->done) job->done(tex);
    }
}

bool TextureCache::decodeNext() {
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) return false;
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    // fullPath and device are fixed before the job is queued.
    DecodedImage image = job->device->decodeImage(job->fullPath);
    std::lock_guard<std::mutex> lock(mutex_);
    job->image = std::move(image);
    job->decoded = true;
    decoded_.notify_all();
    return true;
}

void TextureCache::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    loader_.stop();
    pending_.clear();
    held_ = false;
}

// An unresolved name gives the key "", which is never inserted, so the result is null.
Texture2D* TextureCache::textureForKey(const std::string& name) const {
    const std::string key = keyFor(name);
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.get() == texture) {
            // Erasing ends the search: the iterator is invalid afterwards, and each insert makes
            // its own texture, so there is no second entry to find.
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(keyFor(name)); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference. A reference still waiting in an autorelease pool
    // counts as a holder.
    std::erase_if(textures_, [](const auto& kv) { return kv.second.texture->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// Sizes are widened to size_t before multiplying, so large textures do not overflow int. A 4 x 2
// texture counts 32 bytes.
size_t TextureCache::textureBytes() const {
    size_t bytes = 0;
    for (const auto& [key, e] : textures_)
        bytes += size_t(e.texture->getPixelsWide()) * size_t(e.texture->getPixelsHigh()) * 4;
    return bytes;
}

size_t TextureCache::decodedTextureBytes() const {
    size_t bytes = 0;
    for (const auto& [key, e] : textures_) {
        const TextureHandle* h = e.texture->getHandle();
        if (h && h->holdsPixels())
            bytes += size_t(e.texture->getPixelsWide()) * size_t(e.texture->getPixelsHigh()) * 4;
    }
    return bytes;
}

void TextureCache::dumpCachedTextureInfo() const {
    for (const auto& [key, e] : textures_) {
        const Texture2D* t = e.texture.get();
        // The cache's own reference is not counted.
        log("TextureCache: \"%s\" rc=%u %dx%d", e.name.c_str(), t->getReferenceCount() - 1, t->getPixelsWide(),
            t->getPixelsHigh());
    }
    log("TextureCache: %zu textures, %.2f MiB", textures_.size(), double(textureBytes()) / (1024.0 * 1024.0));
}

}  // namespace eng
