#pragma once
// Helpers of the host tests that run the real executable: files, a fresh directory per test,
// and whether the asset tree has been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/ScratchDir.h"

namespace host::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(readFile(p), nullptr, false); }

inline bool haveAssets() { return fs::exists(fs::path(KWAFE_BUILD_DIR) / "assets" / "ui" / "play.png"); }

// A fresh, unique directory per test, removed afterwards.
struct TempDir {
    eng::ScratchDir scratch{"kwafe-host"};
    fs::path path = scratch.path();
    fs::path operator/(const std::string& s) const { return path / s; }
};

}  // namespace host::testing
