#pragma once
// Helpers of the host tests that run the real executable: files, a fresh directory per test,
// and whether the asset tree has been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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

// A fresh directory per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / (std::string("kwafe_host_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path operator/(const std::string& s) const { return path / s; }
};

}  // namespace host::testing
