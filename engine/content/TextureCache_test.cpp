#include "engine/base/ScratchDir.h"
#include "engine/content/TextureCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/content/ContentTestFixture.h"

namespace eng {
namespace {

using TextureCacheTest = ContentTest;

TEST_F(TextureCacheTest, SynchronousLoadsAreCachedWithRealSizes) {
    TextureCache& tc = TextureCache::instance();
    Texture2D* a = tc.addImage("small.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getPixelsHigh(), 2);
    // The same pointer, not just an equal size, shows that the second call was answered from the
    // cache.
    EXPECT_EQ(tc.addImage("small.png"), a);
    // The same file by its full path is the same entry.
    EXPECT_EQ(tc.textureForKey(FileUtils::instance().fullPathForFilename("small.png")), a);
    EXPECT_EQ(logErrorCount(), 0);

    EXPECT_EQ(tc.addImage("missing.png"), nullptr);
    EXPECT_EQ(tc.addImage(""), nullptr);
    EXPECT_EQ(tc.addImage("../escape.png"), nullptr);
    EXPECT_EQ(logErrorCount(), 3 + 1);  // the climbing name is also reported by FileUtils
    // Failed loads leave no entry behind; only small.png is cached.
    EXPECT_EQ(tc.textureCount(), 1u);
}

TEST_F(TextureCacheTest, RemovalKeepsTexturesOthersHold) {
    TextureCache& tc = TextureCache::instance();
    // The RefPtr adds a second holder beside the cache, while wide.png below is kept only as a raw
    // pointer.
    RefPtr<Texture2D> held = tc.addImage("small.png");
    Texture2D* wide = tc.addImage("wide.png");
    ASSERT_TRUE(held && wide);
    // Releases the pool's references, so that wide.png is down to the cache's one; otherwise
    // removeUnusedTextures() would take it for in use.
    AutoreleasePool::instance().drain();

    tc.removeUnusedTextures();
    EXPECT_EQ(tc.textureForKey("wide.png"), nullptr);
    EXPECT_EQ(tc.textureForKey("small.png"), held.get());

    // Unlike removeUnusedTextures(), this drops the entry although the texture is held elsewhere;
    // the texture itself lives on.
    tc.removeTexture(held.get());
    EXPECT_EQ(tc.textureForKey("small.png"), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);  // ours alone; the cache let go

    tc.addImage("small.png");
    tc.addImage("wide.png");
    tc.removeTextureForKey("wide.png");
    // Removing an unknown name must change nothing.
    tc.removeTextureForKey("never-added.png");
    EXPECT_EQ(tc.textureCount(), 1u);
    EXPECT_EQ(tc.textureBytes(), 4u * 2 * 4);  // what is left: small.png's pixels, RGBA
    tc.removeAllTextures();
    EXPECT_EQ(tc.textureCount(), 0u);
    EXPECT_EQ(tc.textureBytes(), 0u);
}

TEST_F(TextureCacheTest, DumpLogsEveryTextureAndATotal) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be reset before the test returns.
    setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    setLogEcho(false);
    TextureCache::instance().addImage("small.png");
    TextureCache::instance().addImage("wide.png");
    TextureCache::instance().dumpCachedTextureInfo();
    resetLogSink();
    setLogEcho(true);
    ASSERT_EQ(lines.size(), 3u);
    // Entries are listed in order of full path, which puts small.png before wide.png whatever the
    // order of loading.
    EXPECT_NE(lines[0].find("\"small.png\""), std::string::npos);
    EXPECT_NE(lines[0].find("4x2"), std::string::npos);
    EXPECT_NE(lines[1].find("12x6"), std::string::npos);
    EXPECT_NE(lines[2].find("2 textures"), std::string::npos);
}

// Every request completes once, on the frame after it was made, on the engine thread; failures
// and duplicates included, and also while the director is paused.
TEST_F(TextureCacheTest, LockStepCompletionsArriveOnceOnTheNextFrame) {
    TextureCache& tc = TextureCache::instance();
    // Loaded beforehand so that the "cached" request has nothing to decode.
    Texture2D* cached = tc.addImage("wide.png");
    const auto engine = std::this_thread::get_id();
    struct Done {
        int calls = 0;
        Texture2D* tex = nullptr;
        unsigned long frame = 0;
        bool onEngine = false;
    };
    std::map<std::string, Done> done;
    // The label is separate from the file name because "first" and "again" ask for the same file.
    // It is captured by value, since the call-back runs after this lambda has returned.
    auto request = [&](const std::string& key, const std::string& file) {
        tc.addImageAsync(file, [&, key](Texture2D* t) {
            Done& d = done[key];
            ++d.calls;
            d.tex = t;
            d.frame = Director::instance().getTotalFrames();
            d.onEngine = std::this_thread::get_id() == engine;
        });
    };
    // Two frames have passed when the requests are made, so all five must complete in frame 3.
    step(2);
    Director::instance().pause();
    request("first", "small.png");
    request("again", "small.png");
    request("missing", "missing.png");
    request("cached", "wide.png");
    request("bad", "");
    // Nothing has been delivered yet, not even for the cached texture or the empty name.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(tc.pendingAsyncCount(), 5u);

    step();
    ASSERT_EQ(done.size(), 5u);
    for (auto& [key, d] : done) {
        EXPECT_EQ(d.calls, 1) << key;
        EXPECT_EQ(d.frame, 3u) << key;
        EXPECT_TRUE(d.onEngine) << key;
    }
    ASSERT_NE(done["first"].tex, nullptr);
    EXPECT_EQ(done["first"].tex->getPixelsWide(), 4);
    // Both requests were made before the file was cached, yet they must share one texture.
    EXPECT_EQ(done["again"].tex, done["first"].tex);
    EXPECT_EQ(done["cached"].tex, cached);
    EXPECT_EQ(done["missing"].tex, nullptr);
    EXPECT_EQ(done["bad"].tex, nullptr);
    EXPECT_EQ(tc.textureForKey("small.png"), done["first"].tex);
    EXPECT_GE(logErrorCount(), 2);

    // A request made from a completion completes on the frame after that.
    tc.addImageAsync("missing.png", [&](Texture2D*) { request("chained", "small.png"); });
    // Frame 4 delivers the outer request, whose call-back makes the chained one. Stamped with
    // frame 4, that is not due until frame 5.
    step();
    EXPECT_EQ(done.count("chained"), 0u);
    step();
    EXPECT_EQ(done["chained"].calls, 1);
    EXPECT_EQ(done["chained"].frame, 5u);
    // Further frames would reveal a call-back delivered twice.
    step(3);
    for (auto& [key, d] : done) EXPECT_EQ(d.calls, 1) << key;
    EXPECT_EQ(tc.pendingAsyncCount(), 0u);
}

TEST_F(TextureCacheTest, FreeRunningCompletionsEachArriveOnce) {
    TextureCache& tc = TextureCache::instance();
    // Without lock-step a poll takes only what is already decoded, so the frame of each completion
    // is not fixed and is not checked.
    tc.setLockStep(false);
    const char* files[] = {"small.png", "wide.png", "sheet.png", "small.png", "nope.png", "digits.png"};
    std::vector<int> calls(std::size(files), 0);
    std::vector<Texture2D*> got(std::size(files), nullptr);
    for (size_t i = 0; i < std::size(files); ++i)
        tc.addImageAsync(files[i], [&, i](Texture2D* t) { ++calls[i]; got[i] = t; });
    // The loop is bounded, so a lost completion fails the test instead of hanging it. The short
    // sleep gives the loader time to work.
    for (int f = 0; f < 2000 && tc.pendingAsyncCount() > 0; ++f) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    step(3);
    for (size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(calls[i], 1) << files[i];
    // Entries 0 and 3 name the same file and must end up with one texture.
    EXPECT_EQ(got[0], got[3]);
    EXPECT_EQ(got[4], nullptr);
    ASSERT_NE(got[2], nullptr);
    EXPECT_EQ(got[2]->getPixelsWide(), 64);
}

TEST_F(TextureCacheTest, ShutdownDropsUndeliveredRequestsAndRestarts) {
    TextureCache& tc = TextureCache::instance();
    int calls = 0;
    tc.addImageAsync("small.png", [&](Texture2D*) { ++calls; });
    // Shut down before any frame has passed, so the request cannot have been delivered yet.
    tc.shutdown();
    step(2);
    EXPECT_EQ(calls, 0);
    // Adds 1 for a texture and 100 for null, so the total tells a failed load from a missing or
    // repeated call.
    tc.addImageAsync("small.png", [&](Texture2D* t) { calls += t ? 1 : 100; });
    // One step is enough because the new request starts a new loader and the lock-step poll waits
    // for it.
    step();
    EXPECT_EQ(calls, 1);
}

// A poll makes the texture of any image already decoded, due or not, but completes only due
// requests; a texture the cache got meanwhile by name is the one the completion hands over.
TEST_F(TextureCacheTest, EarlyTexturesWaitForTheirFrameAndGiveWayToTheCachedOne) {
    TextureCache& tc = TextureCache::instance();
    for (bool lockStep : {true, false}) {
        tc.setLockStep(lockStep);
        tc.removeAllTextures();
        int calls = 0;
        Texture2D* got = nullptr;
        tc.addImageAsync("small.png", [&](Texture2D* t) {
            ++calls;
            got = t;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // decoded by now, as a rule
        tc.pollAsync();  // the request's own frame: not due
        EXPECT_EQ(calls, 0) << lockStep;
        Texture2D* cached = tc.addImage("small.png");
        ASSERT_NE(cached, nullptr);
        for (int f = 0; f < 200 && calls == 0; ++f) step();
        EXPECT_EQ(calls, 1) << lockStep;
        EXPECT_EQ(got, cached) << lockStep;
        EXPECT_EQ(tc.textureForKey("small.png"), cached) << lockStep;
        EXPECT_EQ(tc.textureCount(), 1u) << lockStep;
    }
}

// A batch holds its requests back until it ends, then they complete as any others do; a poll
// while one is still open does not wait for ever.
TEST_F(TextureCacheTest, BatchedRequestsCompleteOnTheNextFrame) {
    TextureCache& tc = TextureCache::instance();
    const char* files[] = {"small.png", "sheet.png", "nope.png", "wide.png"};
    std::vector<Texture2D*> got(std::size(files), nullptr);
    std::vector<int> calls(std::size(files), 0);
    {
        TextureCache::Batch together;
        for (size_t i = 0; i < std::size(files); ++i)
            tc.addImageAsync(files[i], [&, i](Texture2D* t) {
                ++calls[i];
                got[i] = t;
            });
        tc.pollAsync();  // their own frame: nothing due yet
    }
    step();
    for (size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(calls[i], 1) << files[i];
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->getPixelsWide(), 64);
    EXPECT_EQ(got[2], nullptr);
    {
        TextureCache::Batch open;
        tc.addImageAsync("digits.png", [&](Texture2D* t) { got[0] = t; });
        step();  // due, while the batch still holds it
        EXPECT_NE(got[0], nullptr);
    }
}

// Without threads (the web build) the loader decodes between frames on the engine thread: the
// same completions, lock-step or free-running, and no thread is ever started.
TEST_F(TextureCacheTest, SlicedLoaderDeliversTheSameCompletionsWithoutAThread) {
    TextureCache& tc = TextureCache::instance();
    tc.shutdown();  // the next request starts the loader in the mode set now
    WorkRunner::setDefaultMode(WorkRunner::Mode::Slices);
    struct Restore {
        ~Restore() {
            TextureCache::instance().shutdown();
            WorkRunner::setDefaultMode(WorkRunner::Mode::Thread);
        }
    } restore;
    const char* files[] = {"small.png", "wide.png", "nope.png", "sheet.png"};
    for (bool lockStep : {true, false}) {
        tc.setLockStep(lockStep);
        tc.removeAllTextures();
        std::vector<int> calls(std::size(files), 0);
        std::vector<Texture2D*> got(std::size(files), nullptr);
        for (size_t i = 0; i < std::size(files); ++i)
            tc.addImageAsync(files[i], [&, i](Texture2D* t) { ++calls[i]; got[i] = t; });
        step();
        // Lock-step: all on the next frame. Free-running: as the 4 ms slices get through them.
        if (lockStep) {
            EXPECT_EQ(tc.pendingAsyncCount(), 0u);
        }
        for (int f = 0; f < 50 && tc.pendingAsyncCount() > 0; ++f) step();
        EXPECT_EQ(tc.pendingAsyncCount(), 0u) << lockStep;
        for (size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(calls[i], 1) << files[i] << " " << lockStep;
        ASSERT_NE(got[3], nullptr);
        EXPECT_EQ(got[3]->getPixelsWide(), 64);
        EXPECT_EQ(got[2], nullptr);
    }
}

// A layout or map may name anything; a FIFO would block the decoder for good.
TEST_F(TextureCacheTest, NonRegularFilesAreRefusedWithoutReading) {
    ScratchDir scratch("kwafe-texcache");
    ASSERT_TRUE(scratch.ok());
    const std::string fifo = (scratch / "pipe.png").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Counts what reaches the device: any device decoder (SDL's too) would block on the FIFO.
    struct CountingDevice : NullRenderDevice {
        // Atomic because decodeImage() can be called on the loader thread while the test reads the
        // count.
        std::atomic<int> decodes{0};
        DecodedImage decodeImage(const std::string& path) override {
            ++decodes;
            return NullRenderDevice::decodeImage(path);
        }
    };
    auto device = std::make_unique<CountingDevice>();
    // Taken before the pointer is moved away; the reference stays usable while the director keeps
    // the device.
    CountingDevice& counting = *device;
    // Installed before any request, since an asynchronous job records the current device when it
    // is queued.
    Director::instance().setRenderDevice(std::move(device));
    TextureCache& tc = TextureCache::instance();
    EXPECT_EQ(tc.addImage(fifo), nullptr);
    // The scratch directory itself is the second case: it exists but is not a regular file.
    EXPECT_EQ(tc.addImage(scratch.str()), nullptr);
    int calls = 0;
    // Here null is the expected answer and counts 1; a texture would add 100.
    tc.addImageAsync(fifo, [&](Texture2D* t) { calls += t ? 100 : 1; });
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tc.textureCount(), 0u);
    // One error for each of the two direct loads and one for the asynchronous request.
    EXPECT_GE(logErrorCount(), 3);
    EXPECT_EQ(counting.decodes.load(), 0);
    int w = 0, h = 0;
    // Reading only the size must refuse the FIFO too, or the test would block here.
    EXPECT_FALSE(readImageSize(fifo, w, h));
}

}  // namespace
}  // namespace eng
