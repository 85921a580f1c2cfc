#pragma once
// Textures by asset name, loaded once and shared. Asynchronous loads decode on the loader (a
// WorkRunner: threads of its own, each decoding one image at a time, or slices between frames
// where there are no threads) and complete on the engine thread, from the director's per-frame
// poll, on a later frame than the request. In lock-step mode (headless driver, tests) that poll first waits for every earlier
// request to be decoded, so each request completes exactly on the frame after it was made.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture2D.h"
#include "engine/core/WorkRunner.h"

namespace eng {

class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    static TextureCache& instance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Loads (or finds) the texture of an asset name. Null (logged) when the file is missing or
    // not a readable image. The cache keeps its own reference.
    Texture2D* addImage(const std::string& name);
    // Requests the texture; `done` is called exactly once on the engine thread on a later frame,
    // with the texture or with null (logged) when the image cannot be loaded.
    void addImageAsync(const std::string& name, AsyncCallback done);

    // Requests made while one of these lives wait for it to end and then decode largest first
    // (a level's images asked for together, its largest not started last). Engine thread.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Null when the name is not cached.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops every texture nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // One log line per texture (name, size, references) and a total.
    void dumpCachedTextureInfo() const;
    size_t textureCount() const { return textures_.size(); }
    // Pixel bytes of the cached textures, at four bytes a pixel.
    size_t textureBytes() const;
    // The part of them the device holds: not the null device's textures (sizes only), nor
    // images a device decodes on first draw until they have been drawn.
    size_t decodedTextureBytes() const;

    void setLockStep(bool on) { lockStep_ = on; }
    bool isLockStep() const { return lockStep_; }
    // Requests whose completion has not been delivered yet.
    size_t pendingAsyncCount() const { return pending_.size(); }
    // Delivers due completions; the director calls this once per step.
    void pollAsync();
    // Stops the loader (its thread joined); undelivered requests are dropped without a call.
    // The next asynchronous request starts it again.
    void shutdown();

private:
    TextureCache();

    struct Job {
        std::string name;
        std::string fullPath;          // empty: nothing to decode (cached, or a bad name)
        RenderDevice* device = nullptr;
        AsyncCallback done;
        unsigned long frame = 0;       // director frame of the request
        uint64_t pixels = 0;           // from the file's header, 0 when unknown: decode order
        // Under mutex_ once queued:
        bool decoded = false;
        DecodedImage image;
        // Engine thread: the texture made from `image` as soon as it was decoded, before the
        // job is due; the cache takes it when the job completes.
        RefPtr<Texture2D> texture;
    };

    // Cache key of a name: its full path ("" when the name cannot be resolved).
    static std::string keyFor(const std::string& name);
    Texture2D* insert(const std::string& key, const std::string& name, const DecodedImage& image);
    Texture2D* makeTexture(const std::string& name, const DecodedImage& image);
    // Under mutex_: whether a decoded job waits for its texture (collected into `fresh` when
    // given) and whether every job due at `now` is ready to complete.
    struct PendingScan {
        bool toUpload = false;
        bool dueReady = true;
    };
    PendingScan scanPending(unsigned long now, std::vector<std::shared_ptr<Job>>* fresh) const;
    // Makes textures of the decoded jobs that have none yet (their pixels are freed); true if
    // every due job is then ready to complete.
    bool uploadDecoded(unsigned long now);
    // The loader's step: decodes the oldest queued job; false when none is queued.
    bool decodeNext();

    struct Entry {
        std::string name;
        RefPtr<Texture2D> texture;
    };
    std::map<std::string, Entry> textures_;  // by full path; engine thread only
    std::deque<std::shared_ptr<Job>> pending_;  // engine thread only, in request order
    bool lockStep_ = false;
    int batches_ = 0;       // Batch objects alive
    bool held_ = false;     // requests queued while a batch lives

    mutable std::mutex mutex_;
    std::condition_variable decoded_;  // engine: a job finished
    std::deque<std::shared_ptr<Job>> queue_;
    // A level asks for its images together; up to this many decode at once, one a thread.
    static constexpr unsigned kMaxDecodeThreads = 4;
    // Last: it stops before what its step uses goes.
    WorkRunner loader_{"texture-loader", [this] { return decodeNext(); },
                       std::min(WorkRunner::usableCores(), kMaxDecodeThreads)};
};

}  // namespace eng
