/*
 * Gives a test its own directory by redirecting the process-wide eng::FileUtils for as long as a
 * ScopedDataDir lives. The writable path is switched at construction, the asset root only on
 * request, and both go back to their former values at the end. Since that state is shared, nested
 * instances must end in reverse order.
 */
#pragma once
// Test helpers for the data readers: a temporary directory per test that serves as writable
// directory and/or asset root, and small file writers. Header-only, used by *_test.cpp.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/ScratchDir.h"
#include "engine/platform/FileUtils.h"

class ScopedDataDir {
public:
    ScopedDataDir() {
        path_ = scratch_.str();
        auto& fu = eng::FileUtils::instance();
        oldWritable_ = fu.getWritablePath();
        oldAssets_ = fu.getAssetRoot();
        fu.setWritablePath(path_);
    }
    // Runs before scratch_ is destroyed, so FileUtils has left the directory by then.
    ~ScopedDataDir() {
        auto& fu = eng::FileUtils::instance();
        fu.setWritablePath(oldWritable_);
        fu.setAssetRoot(oldAssets_);
    }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void useAsAssetRoot() const { eng::FileUtils::instance().setAssetRoot(path_); }

    void write(const std::string& name, const std::string& text) const {
        // Lets a name carry a folder: "dataXml/enemyList.xml" creates dataXml first.
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    eng::ScratchDir scratch_{"kwafe-data"};
    std::string path_, oldWritable_, oldAssets_;
};

// Does not restore the former root; a ScopedDataDir created earlier does that.
inline void useRealAssets() { eng::FileUtils::instance().setAssetRoot(KWAFE_SOURCE_DIR "/assets"); }
