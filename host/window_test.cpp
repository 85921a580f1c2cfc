// The real window under a virtual X display, driven as a player would: the game starts, the main
// menu answers a mouse click, Escape sends "quitGame" and the program ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace host::testing;

bool onPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Starts kwafe in a window, waits (by the state it dumps) for each screen before acting on it,
// and records kwafe's exit status. Every wait is bounded, so a hang fails instead of blocking.
constexpr const char* kDriver = R"SH(#!/bin/bash
set -u
dir=$1
kwafe=$2
# The display and bus libraries behind SDL's video keep allocations past exit; leaks in our own
# code are checked by the headless runs.
# SDL's software renderer, and no GL-backed window surface: under a virtual display the GL path is
# Mesa's software driver, whose worker threads race inside the driver and fail ThreadSanitizer
# runs at random. The picture is the same; no GL library is loaded at all.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
"$kwafe" --data-dir "$dir/data" --script "$dir/script.txt" --dump "$dir/end.json" --stats >"$dir/out.txt" 2>"$dir/log.txt" &
pid=$!
say() { echo "$*" >>"$dir/driver.txt"; }
wait_top() {  # wait_top CLASS: until the dumped state has CLASS on top
  for _ in $(seq 1 600); do
    grep -q "\"top\": \"$1\"" "$dir/state.json" 2>/dev/null && return 0
    kill -0 $pid 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
game_time() { sed -n 's/^  "time": \([0-9.e+-]*\),$/\1/p' "$dir/state.json" 2>/dev/null; }
wait_game_time() {  # wait_game_time T: until the dumped game time reaches T seconds
  for _ in $(seq 1 600); do
    awk -v t="$(game_time)" -v want="$1" 'BEGIN { exit !(t != "" && t + 0 >= want + 0) }' && return 0
    kill -0 $pid 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wid=
for _ in $(seq 1 300); do
  wid=$(xdotool search --name '^kwafe$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { say "no window"; kill $pid; exit 1; }
say "window $wid"
wait_top MainMenu || { say "no main menu"; kill $pid; exit 1; }
# The story item, at (400, 232) in design points, in a window of the design size.
xdotool mousemove --window "$wid" 400 248 click 1
wait_top LevelSelectLayer || { say "the click did nothing"; kill $pid; exit 1; }
# Past the 0.2 s fade, so that only the level selection hears the key.
wait_game_time "$(awk -v t="$(game_time)" 'BEGIN { print t + 0.6 }')" || { say "the game stopped"; kill $pid; exit 1; }
xdotool key --window "$wid" Escape
for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then say "still running after Escape"; kill $pid; exit 1; fi
wait $pid
echo $? >"$dir/status.txt"
)SH";

TEST(HostWindow, UnderAVirtualDisplayTheMenuAnswersAClickAndEscapeQuits) {
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps installs both)";
    if (!haveAssets())
        GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";

    eng::ScratchDir scratch("kwafe-host-window");
    ASSERT_TRUE(scratch.ok());
    const fs::path dir = scratch.path();
    std::ofstream(dir / "driver.sh") << kDriver;
    {
        // The state, every quarter second of game time, for the driver to wait on.
        std::ofstream script(dir / "script.txt");
        for (int q = 2; q <= 4 * 120; ++q) script << q / 4.0 << " dump " << (dir / "state.json").string() << "\n";
    }
    const std::string cmd = "timeout 180 xvfb-run -a -s '-screen 0 800x480x24' bash '" + (dir / "driver.sh").string() +
                            "' '" + dir.string() + "' '" + KWAFE_BUILD_DIR + "/kwafe' >'" +
                            (dir / "xvfb.txt").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string why = readFile(dir / "driver.txt") + readFile(dir / "xvfb.txt") + readFile(dir / "log.txt");
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << why;
    EXPECT_EQ(readFile(dir / "status.txt"), "0\n") << why;

    auto end = readJson(dir / "end.json");
    ASSERT_TRUE(end.is_object()) << why;
    EXPECT_EQ(end["top"], "LevelSelectLayer");
    EXPECT_EQ(end["messages"], nlohmann::json::array({R"({"calling_method_name":"quitGame"})"}));
    ASSERT_FALSE(end["sounds"].empty());
    EXPECT_EQ(end["sounds"][0], "music/transition.mp3");
    // The window advances in whole 1/60 s steps, as a headless run does (the first frame takes
    // no time), whatever the real frame times were.
    const double frames = end["frame"].get<double>();
    EXPECT_NEAR(end["time"].get<double>(), (frames - 1) * double(1.0f / 60.0f), 1e-6) << end["time"];
    // --stats: the displayed frames' times and the intervals between them, printed at exit.
    const std::string out = readFile(dir / "out.txt");
    EXPECT_NE(out.find("kwafe: frame times of "), std::string::npos) << out;
    EXPECT_NE(out.find("over 16.7 ms: "), std::string::npos) << out;
    EXPECT_NE(out.find("kwafe: frame intervals of "), std::string::npos) << out;
    if (::testing::Test::HasFailure()) scratch.keep();
}

}  // namespace
}  // namespace host
