/*
 * Plays sound through SDL_mixer, with the file bytes read first and then opened from memory. The
 * factory brings the device up and hooks a counter into the mixer; the destructor takes it all
 * down in reverse. Music streams from a buffer that must outlive it, while effects are decoded
 * whole and cached by path until the backend goes. The counter, written on the device's thread and
 * read through an atomic, is the clock that spaces out repeated effects.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
constexpr int kChannels = 16;
std::atomic<int64_t> g_framesMixed{0};
// 2205 frames, which is 50 ms at the 44100 Hz asked for below.
constexpr int64_t kRepeatFrames = 44100 / 20;
int g_bytesPerFrame = 4;

// Runs on the device's thread after each mix: counts what was handed over, touches nothing.
void countMixed(void*, Uint8*, int len) { g_framesMixed.fetch_add(len / g_bytesPerFrame, std::memory_order_relaxed); }
// Clamping comes first, so 1.5 gives the full MIX_MAX_VOLUME (128) and a negative value gives 0;
// 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A sound file's bytes, or nullopt (logged) when it cannot be read or is empty.
std::optional<std::string> soundBytes(const std::string& fullPath, const char* what) {
    std::optional<std::string> bytes = FileUtils::instance().getFileDataAtPath(fullPath);
    if (!bytes) return std::nullopt;  // logged by FileUtils
    // The upper bound is there because SDL takes the length as an int, and the callers cast the
    // size to one.
    if (bytes->empty() || bytes->size() > size_t(INT_MAX)) {
        logError("Audio: cannot load %s %s: %zu bytes is no sound", what, fullPath.c_str(), bytes->size());
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no sound system (%s); playing silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: no sound device (%s); playing silent", Mix_GetError());
        // Each failed step undoes the ones before it, so a null result leaves no audio subsystem
        // open.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Two channels of 16 bits make 4 bytes a frame, so a 4096-byte mix counts as 1024 frames. This
    // must be set before the hook below is installed, since the hook divides by it on another
    // thread.
    if (Mix_QuerySpec(&rate, &format, &channels)) g_bytesPerFrame = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    g_framesMixed = 0;
    Mix_SetPostMix(countMixed, nullptr);
    return std::unique_ptr<AudioBackend>(new SdlAudioBackend());
}

int64_t SdlAudioBackend::framesMixed() { return g_framesMixed.load(std::memory_order_relaxed); }

SdlAudioBackend::~SdlAudioBackend() {
    // The hook goes first and the device closes last: music and chunks are freed while the mixer
    // is still open, and musicBytes_ outlives this body.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    // The old stream must be gone before musicBytes_ is replaced under it. A file that then fails
    // to load leaves silence, not the previous music.
    stopMusic();
    std::optional<std::string> bytes = soundBytes(fullPath, "music");
    if (!bytes) return;
    musicBytes_ = std::move(*bytes);
    // SDL wraps the buffer without copying it; the 1 below makes the mixer close the wrapper, but
    // the bytes stay ours.
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        logError("Audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        musicBytes_.clear();
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) logError("Audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
    musicBytes_.shrink_to_fit();
}

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::optional<std::string> bytes = soundBytes(path, "effect");
    if (!bytes) return nullptr;
    // Effects are decoded whole: the bytes can go once the chunk exists.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        logError("Audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // Failures are not stored, so a later call tries the file again. Stored chunks stay until the
    // destructor, which keeps the pointers used as keys in lastStart_ valid.
    chunks_[path] = c;
    return c;
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& fullPath, float volume) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return;
    // One effect started again within 50 ms of itself (ten coins in one frame) would only add
    // in phase and clip: it sounds once.
    const int64_t now = framesMixed();
    // The clock moves by whole mixed buffers, so two starts between mixes differ by 0 frames and
    // the second is dropped.
    if (auto it = lastStart_.find(c); it != lastStart_.end() && now - it->second < kRepeatFrames) return;
    lastStart_[c] = now;
    int ch = Mix_PlayChannel(-1, c, 0);
    if (ch < 0) return;  // every channel busy: this effect is skipped, as on a phone's sound pool
    // A channel keeps the volume of its last use, so it is set on each start.
    Mix_Volume(ch, mixVolume(volume));
    // Replaces the id of whatever effect used this channel before.
    channelEffect_[ch] = id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (auto it = channelEffect_.begin(); it != channelEffect_.end(); ++it) {
        if (it->second != id) continue;
        // An entry outlasts its sound until the channel is reused, so the channel may already be
        // idle.
        if (Mix_Playing(it->first)) Mix_HaltChannel(it->first);
        channelEffect_.erase(it);
        return;
    }
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Channel -1 means all channels, so effects already playing change too.
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace eng
