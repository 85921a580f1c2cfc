#pragma once
// Test helpers for the data readers: a temporary directory per test that serves as writable
// directory and/or asset root, and small file writers. Header-only, used by *_test.cpp. The
// directory's life is a fresh process's: the game's state is reset when it is made and when it
// goes, so nothing made with it (a profile read from it, tables read from it) reaches a later test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/ScratchDir.h"
#include "engine/platform/FileUtils.h"
#include "game/frame/GlobalState.h"

class ScopedDataDir {
public:
    ScopedDataDir() {
        resetGameState();
        path_ = scratch_.str();
        eng::FileUtils::instance().setWritablePath(path_);
    }
    ~ScopedDataDir() { resetGameState(); }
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
    std::string path_;
};

// Does not restore the former root; a ScopedDataDir created earlier does that.
inline void useRealAssets() { eng::FileUtils::instance().setAssetRoot(KWAFE_SOURCE_DIR "/assets"); }
