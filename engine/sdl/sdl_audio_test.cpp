#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/ScratchDir.h"
#include "engine/base/Log.h"
#include "engine/sdl/SdlAudio.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A short mono 16-bit WAV of silence.
std::string writeWav(const fs::path& p) {
    // Half a second: 11025 samples of two bytes each give 22050 bytes of data, so effects are
    // still playing when they are counted right after their start.
    const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    return p.string();
}

struct DriverScope {
    explicit DriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudio, NoSoundDeviceIsSilenceNotAnError) {
    DriverScope none("kwafe-no-such-driver");
    resetLogErrorCount();
    setLogEcho(false);
    EXPECT_EQ(createSdlAudioBackend(), nullptr);
    setLogEcho(true);
    EXPECT_EQ(logErrorCount(), 0);
}

TEST(SdlAudio, LoopingMusicAndEffectsByIdWithVolumeOnADevice) {
    DriverScope dummy("dummy");
    auto backend = createSdlAudioBackend();
    ASSERT_NE(backend, nullptr) << "SDL's dummy audio driver did not open";
    ScratchDir scratch("kwafe-sdl-audio");
    const fs::path dir = scratch.path();
    const std::string wav = writeWav(dir / "tone.wav");

    backend->playMusic(wav, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // The stream reads its file's bytes from memory while it plays (the sanitizer build sees a
    // freed buffer here): let the mixer pull some.
    SDL_Delay(60);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    backend->pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    backend->resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    backend->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    backend->setEffectsVolume(0.5f);
    const std::string other = writeWav(dir / "tone2.wav");
    backend->playEffect(7, wav, 0.5f);
    backend->playEffect(8, other, 0.5f);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // The same effect again within 50 ms would only double it in phase: it sounds once.
    backend->playEffect(9, wav, 0.5f);
    EXPECT_EQ(Mix_Playing(-1), 2);
    const int64_t at = SdlAudioBackend::framesMixed();
    while (SdlAudioBackend::framesMixed() - at < 44100 / 20 + 1024) SDL_Delay(5);
    backend->playEffect(9, wav, 0.5f);
    EXPECT_EQ(Mix_Playing(-1), 3);
    backend->stopEffect(9);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    backend->stopEffect(7);
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->stopEffect(7);  // already stopped: nothing else stops
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->setEffectsVolume(0);
    EXPECT_EQ(Mix_Volume(1, -1), 0);

    // Missing, empty or broken files are logged and play nothing.
    { std::ofstream(dir / "empty.wav"); }
    { std::ofstream(dir / "junk.ogg") << "OggS but nothing else"; }
    resetLogErrorCount();
    setLogEcho(false);
    backend->playEffect(9, (dir / "missing.wav").string(), 1);
    backend->playMusic((dir / "missing.ogg").string(), true);
    backend->playEffect(9, (dir / "empty.wav").string(), 1);
    backend->playMusic((dir / "junk.ogg").string(), true);
    setLogEcho(true);
    EXPECT_EQ(logErrorCount(), 4);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    // The game's own sounds (MP3 effects, OGG music) decode, when the asset tree is built.
    const fs::path assets = fs::path(KWAFE_BUILD_DIR) / "assets";
    if (fs::exists(assets / "music" / "transition.mp3")) {
        resetLogErrorCount();
        backend->playEffect(10, (assets / "music" / "transition.mp3").string(), 1);
        EXPECT_EQ(logErrorCount(), 0);
        for (const auto& e : fs::directory_iterator(assets / "music")) {
            if (e.path().extension() != ".ogg" && e.path().extension() != ".mp3") continue;
            backend->playMusic(e.path().string(), true);
            EXPECT_EQ(Mix_PlayingMusic(), 1) << e.path();
        }
        EXPECT_EQ(logErrorCount(), 0);
    }
    backend.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace eng
