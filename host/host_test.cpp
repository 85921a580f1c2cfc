/*
 * Checks the option parser and the script parser by calling them directly, and the rest by running
 * the real program headless. A typical run test writes a timed script into a temporary directory,
 * starts the program through runKwafe, then reads back what it left there: JSON dumps, PNG
 * screenshots, the log and the data directory. Runs within a test can share that directory, so a
 * test that needs a fresh profile for each run names separate data directories. Tests on the
 * HostGame fixture are skipped when the asset tree is absent. Times and frames are tied at 60
 * frames a second, with the first frame at time 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "host/Host.h"
#include "host/Options.h"
#include "host/Script.h"
#include "game/data/HeroConfigData.h"
#include "game/menus/GambleBox.h"
#include "host/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace host::testing;

// --- options -------------------------------------------------------------------------------

TEST(HostOptions, ParsesEveryOptionAndRejectsBadValues) {
    std::vector<const char*> good = {"kwafe", "--headless", "--frames", "240", "--seconds", "2.5", "--seed",
                                     "-7", "--assets", "a", "--data-dir", "d", "--script", "s.txt",
                                     "--dump", "d.json", "--screenshot", "s.png"};
    Options o;
    std::string err;
    // An ASSERT, because the checks below dereference o.seconds, which is set only if the parse
    // went through.
    ASSERT_EQ(parseOptions(int(good.size()), good.data(), o, err), ParseResult::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 240);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, -7);
    // Paths are taken relative to the working directory, not to the asset root.
    const std::string cwd = std::filesystem::current_path().string() + "/";
    EXPECT_EQ(o.assets, cwd + "a");
    EXPECT_EQ(o.script, cwd + "s.txt");
    // Three paths are compared as one joined string, in the order data directory, dump,
    // screenshot; a path stored in the wrong member changes the order and fails.
    EXPECT_EQ(o.dataDir + o.dump + o.screenshot, cwd + "d" + cwd + "d.json" + cwd + "s.png");
    // The player's options: the soak plan is a way of playing, so it turns the player on.
    const char* play[] = {"kwafe", "--unhurt", "--stats", "--autoplay-soak", "--autoplay-runs", "12",
                          "--language", "english", "--contacts", "thread"};
    Options p;
    // Ten counts the program name too, as argc does: the array holds "kwafe" and nine arguments.
    ASSERT_EQ(parseOptions(10, play, p, err), ParseResult::Run);
    EXPECT_TRUE(p.unhurt && p.stats && p.autoplay && p.autoplaySoak && p.english);
    // o was parsed without --language, so this shows that English must be asked for.
    EXPECT_FALSE(o.english);
    EXPECT_EQ(p.autoplayRuns, 12);
    EXPECT_EQ(p.contacts, "thread");
    const char* human[] = {"kwafe", "--autoplay-skill", "human"};
    Options hp;
    ASSERT_EQ(parseOptions(3, human, hp, err), ParseResult::Run);
    // Naming a skill turns the player on as well: --autoplay itself is not on this command line.
    EXPECT_TRUE(hp.autoplay && hp.autoplayHuman);

    // Each entry is a whole command line with one mistake: a value missing, below its range, not
    // finite, with trailing text, fractional where an integer is needed, empty, or not among the
    // known words; --window is an unknown option. "12x" shows that a number must use up its whole
    // argument, not just start well.
    const std::vector<std::vector<const char*>> bad = {
        {"kwafe", "--frames"},          {"kwafe", "--frames", "-1"},   {"kwafe", "--frames", "12x"},
        {"kwafe", "--seconds", "nan"},  {"kwafe", "--seconds", "-2"},  {"kwafe", "--seed", "1.5"},
        {"kwafe", "--dump", ""},        {"kwafe", "--window"},         {"kwafe", "--autoplay-runs", "0"},
        {"kwafe", "--autoplay-runs", "x"}, {"kwafe", "--autoplay-runs"}, {"kwafe", "--language", "CHINES"},
        {"kwafe", "--language"},
        {"kwafe", "--autoplay-skill", "expert"}, {"kwafe", "--autoplay-skill"},
        {"kwafe", "--contacts", "both"}, {"kwafe", "--contacts"},
    };
    for (const auto& args : bad) {
        // Cleared on each pass, so that a message left by the previous bad line cannot satisfy the
        // check that this one explains itself.
        err.clear();
        // The label is the last argument: the bad value, or the option itself when its value is
        // missing.
        EXPECT_EQ(parseOptions(int(args.size()), args.data(), o, err), ParseResult::Error) << args.back();
        EXPECT_FALSE(err.empty());
    }
    // Levels by the profile's indices; out-of-range numbers are refused, not clamped.
    const std::vector<std::pair<const char*, std::array<int, 3>>> levels = {
        {"story:0", {0, 0, 0}}, {"story:7", {0, 7, 0}}, {"challenge:2-3", {1, 2, 3}}, {"endless", {2, 0, 0}}};
    // The triple is mode, level, small level: "challenge:2-3" gives {1, 2, 3}, and parts that a
    // mode does not use stay 0. The four triples all differ, so a value left in o by the pass
    // before would be noticed.
    for (const auto& [text, want] : levels) {
        const char* args[] = {"kwafe", "--level", text};
        ASSERT_EQ(parseOptions(3, args, o, err), ParseResult::Run) << text;
        ASSERT_TRUE(o.level.has_value());
        EXPECT_EQ((std::array<int, 3>{o.level->mode, o.level->level, o.level->small}), want) << text;
    }
    // The first values past the ends: story:7 is accepted above and story:8 refused here, and the
    // second challenge number may be 3 but not 4. A challenge needs both its numbers, and endless
    // takes none.
    for (const char* text : {"story:8", "story:-1", "story:", "challenge:1", "challenge:8-0", "challenge:0-4",
                             "endless:1", "level3"}) {
        const char* args[] = {"kwafe", "--level", text};
        EXPECT_EQ(parseOptions(3, args, o, err), ParseResult::Error) << text;
    }
    const char* help[] = {"kwafe", "--frames", "3", "--help"};
    // Help wins even after a valid option, so a caller must handle this third result apart from
    // Run and Error.
    EXPECT_EQ(parseOptions(4, help, o, err), ParseResult::Help);
    for (const char* opt : {"--headless", "--frames", "--seconds", "--seed", "--assets", "--data-dir", "--script",
                            "--dump", "--screenshot", "--level", "--stats", "--unhurt", "--autoplay",
                            "--autoplay-soak", "--autoplay-runs", "--autoplay-skill", "--contacts", "--language"})
        EXPECT_NE(usageText().find(opt), std::string::npos) << opt;
}

// --- scripts -------------------------------------------------------------------------------

TEST(HostScript, ParsesEventsInTimeOrderAndSkipsBadLinesByNumber) {
    std::vector<std::string> logged;
    eng::setLogEcho(false);
    // The sink holds a reference to the local vector, so it must be removed before this test
    // returns; otherwise a later log call would write to a vector that no longer exists.
    eng::setLogSink([&](eng::LogLevel, const std::string& line) { logged.push_back(line); });
    const std::string text =
        "# a comment line\n"
        "2.0 tap 400 240   # trailing comment\n"
        "0.5 down 3 10.5 20\n"
        "0.5 move 3 12 22\n"
        "1 up 3 12 22\n"
        "\n"
        "3 back\n"
        "3 background\n"
        "3.5 foreground\n"
        "4 dump out/d.json\n"
        "4 screenshot s.png\n"
        "x tap 1 2\n"          // line 12: bad time
        "-1 back\n"            // 13: negative time
        "5 jump\n"             // 14: unknown verb
        "5 tap 1\n"            // 15: too few values
        "5 back now\n"         // 16: too many values
        "5 down 1.5 1 1\n"     // 17: fractional id
        "5 move 1 a 2\n"       // 18: bad coordinate
        "5\n";                 // 19: no event
    auto ev = parseScript(text, "s.txt");
    // Logging is put back before the first ASSERT, since a failing ASSERT leaves the test at once
    // and would skip any clean-up placed further down.
    eng::resetLogSink();
    eng::setLogEcho(true);

    using K = ScriptEvent::Kind;
    ASSERT_EQ(ev.size(), 9u);
    // Sorted by time, with equal times kept in file order: the tap at 2.0 is written first but
    // comes fourth, while down stays before move at 0.5. Scripts rely on this when they place a
    // dump and an input at the same moment.
    const std::vector<std::pair<double, K>> want = {
        {0.5, K::Down}, {0.5, K::Move}, {1, K::Up}, {2, K::Tap}, {3, K::Back}, {3, K::Background},
        {3.5, K::Foreground}, {4, K::Dump}, {4, K::Screenshot}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(ev[i].time, want[i].first) << i;
        EXPECT_EQ(ev[i].kind, want[i].second) << i;
    }
    // Spot checks on the sorted list: 0 is the down event, 3 the tap, whose trailing comment must
    // not disturb its last number, and 7 the dump with its file name.
    EXPECT_EQ(ev[0].id, 3);
    EXPECT_FLOAT_EQ(ev[0].x, 10.5f);
    EXPECT_FLOAT_EQ(ev[3].y, 240);
    EXPECT_EQ(ev[7].file, "out/d.json");
    ASSERT_EQ(logged.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NE(logged[size_t(i)].find("s.txt:" + std::to_string(12 + i) + ":"), std::string::npos) << logged[size_t(i)];
}

// --- the real executable, headless ---------------------------------------------------------

TEST(HostHeadless, FrameAndTimeLimitsAndBothOutputsAtExit) {
    TempDir dir;
    ASSERT_EQ(runKwafe(dir, "--frames 45 --dump '" + (dir / "d.json").string() + "' --screenshot '" +
                                (dir / "s.png").string() + "'"), 0);
    auto d = readJson(dir / "d.json");
    ASSERT_TRUE(d.is_object()) << readFile(dir / "log.txt");
    EXPECT_EQ(d["frame"], 45);
    // The first frame is drawn at launch, at time 0.
    EXPECT_NEAR(d["time"].get<double>(), 44 / 60.0, 1e-4);
    for (const char* key : {"scenes", "top", "overlays", "current_layer", "map_id", "game_mode", "profile",
                            "settings", "stored", "messages", "sounds", "messages_dropped", "sounds_dropped", "music", "ui"})
        EXPECT_TRUE(d.contains(key)) << key;
    // The scene list runs from the bottom of the stack to the top, so its last entry is the scene
    // on show.
    EXPECT_EQ(d["scenes"].back(), d["top"]);
    // A real PNG of the design size.
    const std::string png = readFile(dir / "s.png");
    // 24 bytes reach just past the height: an 8-byte signature, the first chunk's 4-byte length
    // and 4-byte type, then width at 16 and height at 20.
    ASSERT_GE(png.size(), 24u);
    // Starts at byte 1 because the first byte of a PNG signature is not a letter.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores integers with the high byte first. Each char goes through uint8_t before it is
    // widened; where char is signed, a byte above 127 would otherwise fill the upper bits with
    // ones.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 480u);

    ASSERT_EQ(runKwafe(dir, "--seconds 1.5 --dump '" + (dir / "t.json").string() + "'"), 0);
    // 1.5 s is 90 steps of 1/60 s, plus the frame at time 0, which makes 91.
    EXPECT_EQ(readJson(dir / "t.json")["frame"], 91);
    // Without a limit a headless run stops after ten seconds of game time.
    ASSERT_EQ(runKwafe(dir, "--dump '" + (dir / "u.json").string() + "'"), 0);
    // By the same count, 10 s is 600 steps and the first frame, 601.
    EXPECT_EQ(readJson(dir / "u.json")["frame"], 601);
}

TEST(HostHeadless, BadCommandLinesAndMissingScriptsFailClearly) {
    TempDir dir;
    // The exit codes differ by cause: 2 for a command line that cannot be parsed, 1 for a valid
    // one whose script cannot be read.
    EXPECT_EQ(runKwafe(dir, "--frames many"), 2);
    EXPECT_NE(readFile(dir / "log.txt").find("--frames"), std::string::npos);
    EXPECT_EQ(runKwafe(dir, "--script '" + (dir / "none.txt").string() + "'"), 1);
    EXPECT_NE(readFile(dir / "log.txt").find("cannot read the script"), std::string::npos);
}

TEST(HostHeadless, SameScriptAndSeedGiveTheSameDumpTwice) {
    TempDir dir;
    // Taps and a swipe over the screens of the first seconds, mid-run dumps and screenshots.
    std::ofstream(dir / "s.txt") << "0.2 tap 400 240\n"
                                    "1.0 down 1 100 100\n1.1 move 1 300 150\n1.2 up 1 500 200\n"
                                    "2.0 dump " << (dir / "mid.json").string() << "\n"
                                    "3.6 tap 400 240\n3.7 tap 120 90\n4.0 background\n4.2 foreground\n"
                                    "4.5 screenshot " << (dir / "mid.png").string() << "\n";
    std::string dumps[2], shots[2], mids[2];
    for (int run = 0; run < 2; ++run) {
        // A data directory for each run: with a shared one, the second run would start from
        // whatever the first had saved and could differ for that reason alone.
        const std::string data = "data" + std::to_string(run);
        ASSERT_EQ(runKwafe(dir, "--seed 42 --seconds 5 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                    (dir / "end.json").string() + "' --screenshot '" + (dir / "end.png").string() + "'",
                           data), 0);
        // Both runs write to the same output paths, so the contents must be taken into memory
        // before the next run overwrites them.
        dumps[run] = readFile(dir / "end.json");
        shots[run] = readFile(dir / "end.png");
        mids[run] = readFile(dir / "mid.json") + readFile(dir / "mid.png");
    }
    // Without this, two runs that both wrote nothing would compare as equal.
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(mids[0], mids[1]);
    // The dump at 2.0 s falls on frame 2 * 60 + 1 = 121, so script times are met on the exact
    // frame.
    EXPECT_EQ(readJson(dir / "mid.json")["frame"], 121);
}

TEST(HostHeadless, BackKeyQuitMessageEndsTheRunAndStillDumps) {
    TempDir dir;
    // At 3.5 s the first screen that answers the back key is up (the main menu after the logo).
    std::ofstream(dir / "s.txt") << "3.5 back\n";
    ASSERT_EQ(runKwafe(dir, "--seconds 8 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                (dir / "d.json").string() + "'"), 0);
    auto d = readJson(dir / "d.json");
    ASSERT_TRUE(d.is_object());
    // Checked before indexing, and it also shows that a single press sends a single message.
    ASSERT_EQ(d["messages"].size(), 1u);
    EXPECT_EQ(d["messages"][0], R"({"calling_method_name":"quitGame"})");
    // 3.5 * 60 + 1 = 211: the run ends on the frame that handled the key, although --seconds 8
    // would have allowed 481 frames.
    EXPECT_EQ(d["frame"], 211);
}

// --- the game's first screens --------------------------------------------------------------

struct HostGame : ::testing::Test {
    // A skip raised in SetUp keeps the test body from running, so the tests below need no check of
    // their own for assets.
    void SetUp() override {
        if (!haveAssets()) GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";
    }
    // Reads one RGBA pixel with y counted from the bottom, as the game places things, while the
    // decoded rows run from the top. In a picture 480 high, yUp 232 is row 480 - 1 - 232 = 247.
    // The point must lie inside the image.
    static eng::Color4B at(const eng::DecodedImage& img, int x, int yUp) {
        const uint8_t* p = img.pixels.data() + (size_t(img.height - 1 - yUp) * size_t(img.width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(HostGame, LogoScreenIsTheFirstSceneAndItsScreenshotShowsTheLogoCentred) {
    TempDir dir;
    // Frame 60 is at 59/60 s, well within the logo's 3 s.
    ASSERT_EQ(runKwafe(dir, "--frames 60 --dump '" + (dir / "d.json").string() + "' --screenshot '" +
                                (dir / "s.png").string() + "'"), 0);
    auto d = readJson(dir / "d.json");
    EXPECT_EQ(d["scenes"], nlohmann::json::array({"LogoLayer"}));
    EXPECT_EQ(d["top"], "LogoLayer");
    EXPECT_EQ(d["overlays"], nlohmann::json::array());

    // The device serves only to decode the files; its 8 by 8 size does not limit them, as the 800
    // by 480 picture shows.
    eng::SdlRenderDevice dev(8, 8);
    eng::DecodedImage shot = dev.decodeImage((dir / "s.png").string());
    eng::DecodedImage logo = dev.decodeImage(std::string(KWAFE_BUILD_DIR) + "/assets/ui/play.png");
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 480);
    ASSERT_TRUE(logo.ok());
    // The logo's own pixels at the screen's centre and a little off it, the clear colour outside.
    for (auto [dx, dy] : {std::pair{0, 0}, {logo.width / 4, 0}, {0, -logo.height / 4}}) {
        // An offset from the logo's centre is compared with the same offset from the screen's
        // centre, which holds only if the logo is drawn unscaled and centred.
        eng::Color4B want = at(logo, logo.width / 2 + dx, logo.height / 2 + dy);
        if (want.a != 255) continue;  // only opaque pixels are the same over any background
        eng::Color4B got = at(shot, 400 + dx, 240 + dy);
        EXPECT_NEAR(got.r, want.r, 3);
        EXPECT_NEAR(got.g, want.g, 3);
        EXPECT_NEAR(got.b, want.b, 3);
    }
    // The corner is tested only when the logo leaves it free: a centred picture narrower than 780
    // and lower than 460 leaves more than 10 pixels on each side, so (2, 2) is background.
    if (logo.width < 780 && logo.height < 460) {
        EXPECT_EQ(at(shot, 2, 2), (eng::Color4B{0, 0, 0, 255}));
    }
}

// The main menu is on top after the 3 s logo, with its eight items.
TEST_F(HostGame, MainMenuIsOnTopAfterTheLogoWithItsItems) {
    TempDir dir;
    // 240 frames end at 239/60 s, about 3.98 s, so the logo's 3 s and the change to the menu are
    // over.
    ASSERT_EQ(runKwafe(dir, "--frames 240 --dump '" + (dir / "d.json").string() + "' --screenshot '" +
                                (dir / "s.png").string() + "'"), 0);
    auto d = readJson(dir / "d.json");
    // The menu is pushed over the logo scene, which stays at the bottom of the stack.
    EXPECT_EQ(d["scenes"], nlohmann::json::array({"LogoLayer", "MainMenu"}));
    EXPECT_EQ(d["top"], "MainMenu");
    EXPECT_TRUE(d["profile"].is_object());
    EXPECT_EQ(d["profile"]["coinTotal"], 3000);
    EXPECT_EQ(d["profile"]["userId"], "-1");
    EXPECT_EQ(d["settings"], nlohmann::json({{"musicEnabled", 1}, {"effectEnabled", 1}}));

    std::map<int, std::string> images;
    for (const auto& item : d["ui"]) {
        images[item["tag"].get<int>()] = item["image"].get<std::string>();
        EXPECT_EQ(item["enabled"], true) << item.dump();
        // An ASSERT, because the rectangle's four numbers are indexed further down.
        ASSERT_EQ(item["rect"].size(), 4u);
    }
    const std::map<int, std::string> want = {
        {100, "story01.png"}, {101, "challenge01.png"}, {102, "endless01.png"}, {104, "music01.png"},
        {105, "effect01.png"}, {106, "ui/gamebleUi_1/gamebleUi/gamblResetNml.png"}, {108, "ui/about0.png"},
        {109, "ui/moregames0.png"}};
    // operator[] gives an empty string for a tag the dump did not have, so a missing item shows up
    // as a mismatch under its tag. Items beyond these eight are not looked at.
    for (const auto& [tag, image] : want) EXPECT_EQ(images[tag], image) << tag;
    // The story item sits centred at (W/2, H/2 - 8).
    for (const auto& item : d["ui"])
        if (item["tag"] == 100) {
            // The rectangle is x, y, width, height, so the centre is x + width / 2 and y + height
            // / 2; on an 800 by 480 screen that must be 400 and 240 - 8 = 232.
            auto r = item["rect"];
            EXPECT_NEAR(r[0].get<double>() + r[2].get<double>() / 2, 400, 1);
            EXPECT_NEAR(r[1].get<double>() + r[3].get<double>() / 2, 232, 1);
        }
    eng::SdlRenderDevice dev(8, 8);
    eng::DecodedImage shot = dev.decodeImage((dir / "s.png").string());
    ASSERT_EQ(shot.width, 800);
    // The menu covers the screen: the picture is not the clear colour at the story item.
    EXPECT_NE(at(shot, 400, 232), (eng::Color4B{0, 0, 0, 255}));
}

TEST_F(HostGame, UnwritableDataDirectoryStillRunsAndTheDumpShowsTheProfileInMemory) {
    TempDir dir;
    // A plain file stands where the data path needs a directory, so "file/data" cannot be created.
    // The stream is a temporary that closes at the end of the statement, before the program
    // starts.
    std::ofstream(dir / "file") << "not a directory";
    ASSERT_EQ(runKwafe(dir, "--frames 240 --dump '" + (dir / "d.json").string() + "'", "file/data"), 0);
    auto d = readJson(dir / "d.json");
    EXPECT_EQ(d["top"], "MainMenu");
    ASSERT_TRUE(d["profile"].is_object()) << d.dump();
    EXPECT_EQ(d["profile"]["coinTotal"], 3000);
    // The failed save is reported in the log but leaves the exit code at 0.
    EXPECT_NE(readFile(dir / "log.txt").find("could not save"), std::string::npos);
}

// Boxes over the main menu: the about box opens inside the menu layer, the lottery over it.
TEST_F(HostGame, OverlaysListTheBoxesOpenOverTheMainMenu) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4.0 tap 42 380\n", "MyDialogue"},  // about item
        {"4.0 tap 48 48\n", "GambleBox"},    // lottery item
    };
    for (const auto& [script, overlay] : cases) {
        // A new directory for each case, so the second starts from a fresh profile and not from
        // the first one's files.
        TempDir dir;
        std::ofstream(dir / "s.txt") << script;
        ASSERT_EQ(runKwafe(dir, "--seconds 4.5 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                    (dir / "d.json").string() + "'"), 0);
        auto d = readJson(dir / "d.json");
        // Boxes are layers and not scenes: an open one appears under overlays while the top scene
        // stays the same.
        EXPECT_EQ(d["top"], "MainMenu") << overlay;
        EXPECT_EQ(d["overlays"], nlohmann::json::array({overlay}));
    }
}

// The phone's system kills background apps without warning: a lottery prize is in the profile
// as soon as the draw has ended, and the free first draw is marked used.
TEST_F(HostGame, AKillStraightAfterALotteryDrawKeepsThePrize) {
    TempDir dir;
    // The lottery over the menu, the golden draw (free the first time), its 1 s spin, the kill.
    std::ofstream(dir / "s.txt") << "3.5 tap 48 48\n4.5 tap 215 108\n5.7 kill\n";
    // The draw is tapped at 4.5 s and its spin ends at about 5.5 s, so the kill at 5.7 s leaves
    // some 0.2 s for the save. The proof is read from the data directory, since what matters is
    // what had reached the disk by then.
    EXPECT_EQ(runKwafe(dir, "--seconds 8 --script '" + (dir / "s.txt").string() + "'"), kKilledExit);
    HeroConfigData saved;
    ASSERT_TRUE(saved.parseXml(readFile(dir / "data" / "HeroConfig.xml")));
    // The full prize on top of the starting 3000 also shows that the first golden draw cost
    // nothing.
    EXPECT_EQ(saved.coinTotal, 3000 + kFirstDrawPrize[GAMBLE_GOLDEN]);
    const auto stored = readJson(dir / "data" / "UserDefault.json");
    EXPECT_EQ(stored["firstGameble0"], true) << stored.dump();
    EXPECT_EQ(stored["gambleGoldenTime"], 1) << stored.dump();
}

// Headless frames are not rasterised; only screenshots are. A screenshot taken mid-run must be the
// picture of that frame (not of what was last drawn), and taking it must not change the run.
TEST_F(HostGame, MidRunScreenshotsShowTheirFrameAndLeaveTheRunAlone) {
    TempDir dir;
    // The lottery opened over the menu, then a draw that spins; shots during the fade from the
    // logo to the menu and during the spin.
    const std::string input = "3.5 tap 48 48\n4.5 tap 215 108\n";
    // 3.1 s is just after the logo's end and 4.6 s is 0.1 s into the spin. They are strings
    // because the same text serves as script time, as part of file names and as the value of
    // --seconds.
    const std::vector<std::string> times = {"3.1", "4.6"};
    std::ofstream(dir / "plain.txt") << input;
    std::ofstream shots(dir / "shots.txt");
    shots << input;
    for (const auto& t : times) shots << t << " screenshot " << (dir / ("mid" + t + ".png")).string() << "\n";
    // This stream is a named variable that lives until the test ends, so without the close its
    // last lines could still be in the buffer when the program reads the script.
    shots.close();
    const std::string dump = " --seconds 6 --dump '";
    ASSERT_EQ(runKwafe(dir, "--script '" + (dir / "plain.txt").string() + "'" + dump + (dir / "plain.json").string() + "'",
                       "data-plain"), 0);
    ASSERT_EQ(runKwafe(dir, "--script '" + (dir / "shots.txt").string() + "'" + dump + (dir / "shots.json").string() + "'",
                       "data-shots"), 0);
    auto plain = readJson(dir / "plain.json");
    // Makes sure the lottery really opened; otherwise the comparison of the two dumps would cover
    // less than intended.
    EXPECT_EQ(plain["overlays"], nlohmann::json::array({"GambleBox"}));
    // The dumps are compared as raw text, so any difference in state, down to a single digit,
    // fails.
    EXPECT_EQ(readFile(dir / "plain.json"), readFile(dir / "shots.json"));

    for (const auto& t : times) {
        // A run that ends at that time and takes its screenshot at the end.
        ASSERT_EQ(runKwafe(dir, "--script '" + (dir / "plain.txt").string() + "' --seconds " + t + " --screenshot '" +
                                    (dir / ("end" + t + ".png")).string() + "'",
                           "data-end" + t), 0);
        const std::string mid = readFile(dir / ("mid" + t + ".png"));
        // Guards the comparison below: two missing pictures would be equal.
        ASSERT_FALSE(mid.empty()) << t;
        // Compared inside EXPECT_TRUE, so that a failure prints the time and not the bytes of two
        // PNG files.
        EXPECT_TRUE(mid == readFile(dir / ("end" + t + ".png"))) << "the screenshots at " << t << " s differ";
    }
}

TEST_F(HostGame, TapOnTheStoryItemOpensTheStoryLevelSelection) {
    TempDir dir;
    // The dump and the tap share the time 4.0; events at equal times keep their file order, so the
    // dump must be written first to show the menu before the tap acts.
    std::ofstream(dir / "s.txt") << "4.0 dump " << (dir / "before.json").string() << "\n"
                                 << "4.0 tap 400 232\n";
    ASSERT_EQ(runKwafe(dir, "--seconds 5 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                (dir / "after.json").string() + "'"), 0);
    auto before = readJson(dir / "before.json"), after = readJson(dir / "after.json");
    EXPECT_EQ(before["top"], "MainMenu");
    EXPECT_EQ(after["top"], "LevelSelectLayer");
    // The selection takes the menu's place on the stack: the depth stays at two, with the logo
    // scene still below.
    EXPECT_EQ(after["scenes"], nlohmann::json::array({"LogoLayer", "LevelSelectLayer"}));
    EXPECT_EQ(after["game_mode"], 0);
    ASSERT_FALSE(after["sounds"].empty());
    EXPECT_EQ(after["sounds"][0], "music/transition.mp3");
}

// From a fresh profile through the menus into a running level and out again, as a player would:
// story, the first level's card, the store's start, the loading screen, then pause (the window
// losing focus), continue, the count-down, pause again and the level list.
TEST_F(HostGame, StoryRunFromTheMenusPausesContinuesAndLeavesForTheLevelList) {
    TempDir dir;
    // Hides the fixture's pixel reader of the same name inside this test; here it turns a file
    // name into its full path.
    auto at = [&](const char* name) { return (dir / name).string(); };
    // Each dump sits between two inputs, so the times depend on one another. The one at 5.25 comes
    // 0.05 s after the start tap to catch the loading screen, and the one at 7.6 comes 0.1 s after
    // continue to catch the count-down, which must be over by 9.1. When an input moves, its dump
    // has to move with it.
    std::ofstream(dir / "s.txt") << "4.0 tap 400 232\n"   // story
                                 << "4.6 tap 400 230\n"   // first level's card
                                 << "5.2 tap 672 50\n"    // store: start
                                 << "5.25 dump " << at("loading.json") << "\n"
                                 << "6.5 dump " << at("running.json") << "\n"
                                 << "6.6 tap 63 70\n"     // the jump button
                                 << "6.8 dump " << at("jump.json") << "\n"
                                 << "7.0 background\n7.1 foreground\n"
                                 << "7.2 dump " << at("paused.json") << "\n"
                                 << "7.5 tap 400 290\n"   // continue
                                 << "7.6 dump " << at("countdown.json") << "\n"
                                 << "9.1 dump " << at("running2.json") << "\n"
                                 << "9.5 background\n9.6 foreground\n"
                                 << "10.0 tap 400 170\n"  // level list
                                 << "10.5 dump " << at("list.json") << "\n";
    ASSERT_EQ(runKwafe(dir, "--seconds 11 --script '" + at("s.txt") + "'"), 0);
    auto loading = readJson(dir / "loading.json"), running = readJson(dir / "running.json"),
         paused = readJson(dir / "paused.json"), countdown = readJson(dir / "countdown.json"),
         running2 = readJson(dir / "running2.json"), list = readJson(dir / "list.json"),
         jump = readJson(dir / "jump.json");

    EXPECT_EQ(loading["top"], "LoadingLayer");
    EXPECT_EQ(loading["level"]["state"], "loading");
    EXPECT_EQ(loading["level"]["mode"], "story");
    EXPECT_EQ(loading["level"]["level"], 0);

    // The level replaces the loading screen and the selection, so only the logo scene lies beneath
    // it.
    EXPECT_EQ(running["scenes"], nlohmann::json::array({"LogoLayer", "LevelLayer"}));
    EXPECT_EQ(running["current_layer"], 1);
    EXPECT_EQ(running["map_id"], 2);
    const auto& level = running["level"];
    EXPECT_EQ(level["state"], "running");
    EXPECT_EQ(level["map"]["id"], 2);
    EXPECT_EQ(level["map"]["speed"], 420.0);
    EXPECT_EQ(level["map"]["base_speeds"], nlohmann::json::array({30, 70, 420}));
    EXPECT_EQ(level["map"]["track"]["file"], "levelData/level0.tmx");
    EXPECT_EQ(level["map"]["track"]["failed"], false);
    EXPECT_EQ(level["director_paused"], false);
    EXPECT_EQ(level["time_scale"], 1.0);
    EXPECT_EQ(level["hero"]["id"], 1);
    EXPECT_EQ(level["hero"]["x"], 233.45);
    EXPECT_EQ(level["hero"]["y"], 140.07);
    EXPECT_EQ(level["hero"]["landed"], true);
    // The starting point for the jump dump: the count goes from 0 here to 1 there, and the height
    // from about 140 to over 200.
    EXPECT_EQ(level["hero"]["jump_count"], 0);

    EXPECT_EQ(jump["level"]["hero"]["jump_count"], 1);
    EXPECT_EQ(jump["level"]["hero"]["landed"], false);
    EXPECT_GT(jump["level"]["hero"]["y"].get<double>(), 200.0);

    // The dump is taken after the window has its focus back, so it shows that the level stays
    // paused until the player continues.
    EXPECT_EQ(paused["level"]["state"], "paused");
    EXPECT_EQ(paused["overlays"], nlohmann::json::array({"LevelPause"}));
    EXPECT_EQ(paused["level"]["director_paused"], true);
    EXPECT_EQ(paused["current_layer"], 0);

    EXPECT_EQ(countdown["top"], "CountDownLayer");
    EXPECT_EQ(countdown["level"]["state"], "countdown");
    // current_layer is 1 only in the two running dumps; it is 0 in the pause, the count-down and
    // the level list.
    EXPECT_EQ(countdown["current_layer"], 0);

    EXPECT_EQ(running2["level"]["state"], "running");
    EXPECT_EQ(running2["current_layer"], 1);
    EXPECT_EQ(running2["scenes"], nlohmann::json::array({"LogoLayer", "LevelLayer"}));

    EXPECT_EQ(list["top"], "LevelSelectLayer");
    // Compared with JSON null: once the player has left, the dump has no level to describe.
    EXPECT_EQ(list["level"], nullptr);
    EXPECT_EQ(list["current_layer"], 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "HeroConfig.xml"));
}

TEST_F(HostGame, SpaceBarHoldsTheJumpButtonDownUntilReleased) {
    TempDir dir;
    std::ofstream(dir / "s.txt") << "3.0 space down\n"  // before the level: nothing to press
                                 << "3.1 space up\n"
                                 << "3.6 space down\n3.6 down 0 500 200\n3.7 move 0 560 230\n"
                                 << "3.7 move 0 570 236\n3.7 move 0 580 242\n"
                                 << "3.8 dump " << (dir / "down.json").string() << "\n"
                                 << "3.9 space up\n";
    // --level starts the level right after the logo, so it is running by the second press at 3.6
    // s, while the press at 3.0 s still meets the logo.
    ASSERT_EQ(runKwafe(dir, "--seconds 4 --level story:0 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                (dir / "up.json").string() + "'"), 0);
    auto down = readJson(dir / "down.json"), up = readJson(dir / "up.json");
    // Checked first, because the hero and the trails below are meaningful only in a running level.
    ASSERT_EQ(down["level"]["state"], "running");
    EXPECT_EQ(down["level"]["hero"]["jump_count"], 1);
    EXPECT_EQ(down["level"]["hero"]["landed"], false);
    // The mouse swipes while the key holds the button.
    ASSERT_EQ(down["level"]["trails"].size(), 1u);
    // Touch 0 is the id the script gives the mouse, so the swipe kept its own trail although the
    // key was holding the button.
    EXPECT_EQ(down["level"]["trails"][0]["touch"], 0);
    EXPECT_EQ(up["messages"], nlohmann::json::array());
}

TEST_F(HostGame, LevelOptionStartsTheLevelAfterTheLogoWithoutSaving) {
    // The dump's level value changes shape with the mode: a pair for a challenge, null for endless
    // and a plain number for a story.
    struct Case {
        const char* option;
        nlohmann::json level;
        const char* mode;
    };
    for (const Case& c : {Case{"challenge:0-2", nlohmann::json::array({0, 2}), "challenge"},
                          Case{"endless", nullptr, "endless"}, Case{"story:5", 5, "story"}}) {
        TempDir dir;
        ASSERT_EQ(runKwafe(dir, std::string("--seconds 4 --level ") + c.option + " --dump '" + (dir / "d.json").string() + "'"), 0);
        auto d = readJson(dir / "d.json");
        EXPECT_EQ(d["scenes"], nlohmann::json::array({"LogoLayer", "LevelLayer"})) << c.option;
        EXPECT_EQ(d["level"]["state"], "running") << c.option;
        EXPECT_EQ(d["level"]["mode"], c.mode);
        EXPECT_EQ(d["level"]["level"], c.level);
        // The level was chosen in memory only: the file is still the fresh one.
        const std::string saved = readFile(dir / "data" / "HeroConfig.xml");
        // The three attributes must stand next to each other in this order, all zero. Had the
        // choice been saved, story:5 would show a 5 and challenge:0-2 a 2.
        EXPECT_NE(saved.find(" currentLevel=\"0\" currentChallengeLevelBig=\"0\" currentChallengeLevelSmall=\"0\""),
                  std::string::npos) << c.option;
    }
}


// Closing the program (the window's close, SIGTERM, here a script's "close") goes through the
// game's close entry: a cover spent in the run reaches the file before the program ends.
TEST_F(HostGame, ClosingMidRunSavesWhatTheRunSpent) {
    TempDir dir;
    std::ofstream(dir / "s.txt") << "8 tap 400 240     # the level's first tip, away\n"
                                    "9 tap 38 172      # the cover button\n"
                                    "9.5 close\n"
                                    "20 dump " << (dir / "late.json").string() << "\n";
    // The limit of 30 s and the dump at 20 s both lie far beyond the close at 9.5 s, so a close
    // that did nothing would show in the end time and in late.json.
    ASSERT_EQ(runKwafe(dir, "--seconds 30 --level story:1 --script '" + (dir / "s.txt").string() + "' --dump '" +
                                (dir / "d.json").string() + "'"),
              0);
    auto d = readJson(dir / "d.json");
    ASSERT_TRUE(d.is_object());
    EXPECT_LT(d["time"].get<double>(), 9.6);
    EXPECT_FALSE(fs::exists(dir / "late.json"));
    const int covers = d["profile"]["protectCover"].get<int>();
    // A default-constructed profile supplies the starting number, so the check follows a change of
    // that default: exactly one cover was spent.
    EXPECT_EQ(covers, HeroConfigData().protectCover - 1);
    // The leading space keeps a longer attribute name with the same ending from matching, and the
    // closing quote keeps a longer number with the same first digits out.
    EXPECT_NE(readFile(dir / "data" / "HeroConfig.xml").find(" protectCover=\"" + std::to_string(covers) + "\""),
              std::string::npos);
}

}  // namespace
}  // namespace host
