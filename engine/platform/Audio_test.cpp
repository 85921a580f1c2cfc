/*
 * Drives the process-wide eng::Audio through a backend that turns each call into a line of text,
 * then compares those lines, the effect names held by the fixture's Recorder and the number of
 * logged errors with what each test expects. Two small files in a scratch directory act as the
 * asset tree, so names resolve to paths the tests can predict. Audio and FileUtils are single
 * shared objects, so the engine state is reset both before and after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/ScratchDir.h"
#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"

namespace fs = std::filesystem;

namespace {

// Kept apart from the backend because setBackend takes ownership of that object; the test goes on
// reading the log through its own local.
struct Calls {
    std::vector<std::string> log;
};

class FakeBackend : public eng::AudioBackend {
public:
    explicit FakeBackend(Calls* calls) : c_(calls) {}
    void playMusic(const std::string& p, bool loop) override {
        c_->log.push_back("music " + p + (loop ? " loop" : ""));
    }
    void stopMusic() override { c_->log.push_back("stop"); }
    void pauseMusic() override { c_->log.push_back("pause"); }
    void resumeMusic() override { c_->log.push_back("resume"); }
    void playEffect(unsigned id, const std::string& p, float v) override {
        // std::to_string prints a float with six decimals, so 0.5 becomes "0.500000". Expected
        // lines must be built with the same function to match.
        c_->log.push_back("effect " + std::to_string(id) + " " + p + " " + std::to_string(v));
    }
    void stopEffect(unsigned id) override { c_->log.push_back("stopEffect " + std::to_string(id)); }
    void setEffectsVolume(float v) override { c_->log.push_back("volume " + std::to_string(v)); }

private:
    // Not owned: it points at the Calls local of the running test.
    Calls* c_;
};

class PlatformAudio : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = scratch_.path();
        fs::create_directories(root_ / "music");
        std::ofstream(root_ / "music/a.mp3") << "a";
        std::ofstream(root_ / "music/b.mp3") << "b";
        // Must come before setAssetRoot, because the engine reset puts the asset root back to
        // "assets/".
        eng::resetEngineState();
        eng::FileUtils::instance().setAssetRoot(root_.string());
    }
    void TearDown() override {
        eng::resetEngineState();
        fs::remove_all(root_);
    }
    std::string full(const std::string& name) const { return (root_ / name).string(); }

    eng::ScratchDir scratch_{"kwafe-audio"};
    eng::Recorder recorder_;
    fs::path root_;
};

TEST_F(PlatformAudio, EffectsAreRecordedInOrderWithIncreasingIds) {
    auto& audio = eng::Audio::instance();
    Calls calls;
    audio.setBackend(std::make_unique<FakeBackend>(&calls));
    audio.setEffectsVolume(0.5f);
    const unsigned first = audio.playEffect("music/a.mp3");
    const unsigned second = audio.playEffect("music/b.mp3");
    const unsigned third = audio.playEffect("music/a.mp3");
    // The ids are checked relative to the first one, so the test does not depend on where counting
    // starts. Only 0 is ruled out, since that marks a refused empty name.
    EXPECT_GE(first, 1u);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    audio.stopEffect(second);
    // The recorder holds the asset names as they were passed, while the backend below receives
    // them resolved to full paths.
    EXPECT_EQ(recorder_.effects(),
              (std::vector<std::string>{"music/a.mp3", "music/b.mp3", "music/a.mp3"}));
    const std::string half = std::to_string(0.5f);
    // The first line, volume 1.0, comes from setBackend itself: a new backend is told the current
    // volume before the test sets 0.5.
    EXPECT_EQ(calls.log, (std::vector<std::string>{
                             "volume " + std::to_string(1.0f), "volume " + half,
                             "effect " + std::to_string(first) + " " + full("music/a.mp3") + " " + half,
                             "effect " + std::to_string(second) + " " + full("music/b.mp3") + " " + half,
                             "effect " + std::to_string(third) + " " + full("music/a.mp3") + " " + half,
                             "stopEffect " + std::to_string(second)}));
    EXPECT_EQ(eng::logErrorCount(), 0);
}

TEST_F(PlatformAudio, MissingOrRefusedFilesAreLoggedButRecorded) {
    auto& audio = eng::Audio::instance();
    Calls calls;
    audio.setBackend(std::make_unique<FakeBackend>(&calls));
    // Drops the volume line sent by setBackend, so that the log holds just what the calls below
    // cause.
    calls.log.clear();
    EXPECT_NE(audio.playEffect("music/missing.mp3"), 0u);
    EXPECT_EQ(eng::logErrorCount(), 1);
    EXPECT_NE(audio.playEffect("../outside.mp3"), 0u);
    EXPECT_EQ(eng::logErrorCount(), 2);
    // Only the empty name gets id 0 and stays out of the recorder; the two names above keep an id
    // and are recorded in spite of their logged errors.
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_EQ(eng::logErrorCount(), 3);
    EXPECT_EQ(recorder_.effects(), (std::vector<std::string>{"music/missing.mp3", "../outside.mp3"}));
    // The missing file still goes to the backend; the refused name does not.
    ASSERT_EQ(calls.log.size(), 1u);
    EXPECT_NE(calls.log[0].find(full("music/missing.mp3")), std::string::npos);
}

TEST_F(PlatformAudio, MusicStateFollowsPlayPauseResumeStop) {
    auto& audio = eng::Audio::instance();
    Calls calls;
    audio.setBackend(std::make_unique<FakeBackend>(&calls));
    calls.log.clear();
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Must not reach the backend: the expected log starts with the "music" line.
    audio.resumeBackgroundMusic();  // nothing to resume
    audio.playBackgroundMusic("music/a.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    // The repeated pause is swallowed, so the log shows a single "pause".
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "music/a.mp3");
    audio.resumeBackgroundMusic();
    // Replaces the running track directly; no "stop" is expected between the two "music" lines.
    audio.playBackgroundMusic("music/b.mp3");
    EXPECT_EQ(audio.currentMusic(), "music/b.mp3");
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_FALSE(audio.isMusicPaused());
    EXPECT_EQ(calls.log, (std::vector<std::string>{"music " + full("music/a.mp3") + " loop", "pause",
                                                  "resume", "music " + full("music/b.mp3"), "stop"}));
}

TEST_F(PlatformAudio, NullBackendRecordsOnly) {
    auto& audio = eng::Audio::instance();
    // No backend is installed in this test, so the music state and the recording have to work
    // without one.
    audio.playBackgroundMusic("music/a.mp3");
    audio.playEffect("music/b.mp3");
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.currentMusic(), "music/a.mp3");
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(recorder_.effects(), std::vector<std::string>{"music/b.mp3"});
}

TEST_F(PlatformAudio, VolumeIsClamped) {
    auto& audio = eng::Audio::instance();
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
                                             {0.0f, 0.0f},   {1.0f, 1.0f},  {-INFINITY, 0.0f}};
    for (const auto& [in, out] : cases) {
        audio.setEffectsVolume(in);
        EXPECT_EQ(audio.getEffectsVolume(), out) << in;
    }
    // 0.5 differs from both ends of the range, so a NaN that was clamped instead of ignored would
    // show. The single error counted at the end belongs to the NaN; clamping logs nothing.
    audio.setEffectsVolume(0.5f);
    audio.setEffectsVolume(NAN);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
    EXPECT_EQ(eng::logErrorCount(), 1);
}

}  // namespace
