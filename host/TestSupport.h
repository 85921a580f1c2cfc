#pragma once
// Helpers of the host tests that run the real executable: files, a fresh directory per test,
// and whether the asset tree has been built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Sanitizers.h"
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

// Under ThreadSanitizer the runs put the contact pass on its thread, which headless runs otherwise
// leave out; `args` may still say otherwise.
#if defined(KWAFE_TSAN)
inline constexpr const char* kContactsArg = " --contacts thread";
#else
inline constexpr const char* kContactsArg = "";
#endif

// Runs build/kwafe headless with its own data directory; stdout goes to dir/out.txt, stderr to
// dir/log.txt. The exit code, or -1 when it did not exit normally.
inline int runKwafe(const TempDir& dir, const std::string& args, const std::string& dataDir = "data") {
    const std::string cmd = std::string("'" KWAFE_BUILD_DIR "/kwafe' --headless --data-dir '") +
                            (dir / dataDir).string() + "'" + kContactsArg + " " + args + " >'" + (dir / "out.txt").string() +
                            "' 2>'" + (dir / "log.txt").string() + "'";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// What runKwafe returns for a run ended by SIGKILL (a script's "kill"): the shell's 128 + 9.
inline constexpr int kKilledExit = 128 + 9;

}  // namespace host::testing
