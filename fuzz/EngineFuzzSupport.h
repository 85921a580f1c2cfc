#pragma once
// Shared set-up of the engine reader fuzzers: the null render device, textures loaded in
// lock-step (no loader thread), and asset and writable folders that are an empty directory of
// their own, so file names in the input resolve to nothing and nothing real is overwritten.
// endIteration() releases what one input created, so memory stays flat over a run.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"

inline const std::string& fuzzEmptyDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/kwafe-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) return std::string("/nonexistent-kwafe-fuzz/");
        static std::string made(d);
        std::atexit([] { rmdir(made.c_str()); });
        return made + "/";
    }();
    return dir;
}

inline void setUpEngine() {
    silenceLog();
    eng::FileUtils::instance().setAssetRoot(fuzzEmptyDir());
    eng::FileUtils::instance().setWritablePath(fuzzEmptyDir());
    eng::TextureCache::instance().setLockStep(true);
}

inline void endIteration() {
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::instance().removeAllTextures();
}
