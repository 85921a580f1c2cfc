/*
 * Plays one piece of music and up to 16 overlapping effects through SDL_mixer, from file bytes
 * read by FileUtils. Creation starts the SDL audio subsystem and then opens the device, returning
 * null if either fails; the destructor takes this down in reverse. Decoded effects stay cached by
 * path for the backend's lifetime, while music is loaded anew for each call and keeps its file
 * bytes beside it. A map from channel to effect id lets a caller stop an effect by id.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
constexpr int kChannels = 16;
// Maps 0..1 to the mixer's 0..128, clamped and rounded: 0.5 gives 64, and 1.7 gives 128.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A sound file's bytes, or nullopt (logged) when it cannot be read or is empty.
std::optional<std::string> soundBytes(const std::string& fullPath, const char* what) {
    std::optional<std::string> bytes = FileUtils::instance().getFileDataAtPath(fullPath);
    if (!bytes) return std::nullopt;  // logged by FileUtils
    // The upper bound is there because SDL_RWFromConstMem takes its size as an int.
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
    // Stereo at 44100 Hz; a buffer of 1024 sample frames is about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: no sound device (%s); playing silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<AudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before anything is freed, and music and chunks go before the device is
    // closed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    // Must precede the change of musicBytes_, which the old music still reads from. It also means
    // that a failed load leaves silence, not the previous music.
    stopMusic();
    std::optional<std::string> bytes = soundBytes(fullPath, "music");
    if (!bytes) return;
    // Music is decoded while it plays and SDL_RWFromConstMem does not copy, so the bytes must live
    // as long as music_.
    musicBytes_ = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        logError("Audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        musicBytes_.clear();
        return;
    }
    // -1 repeats without end and 1 plays once, unlike Mix_PlayChannel, where 0 plays once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) logError("Audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    // Freed before the bytes it streams from are cleared.
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
    musicBytes_.shrink_to_fit();
}

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

// The returned chunk stays owned by chunks_. A failure is not cached, so the next request reads
// the file again.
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
    chunks_[path] = c;
    return c;
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& fullPath, float volume) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return;
    int ch = Mix_PlayChannel(-1, c, 0);
    if (ch < 0) return;  // every channel busy: this effect is skipped, as on a phone's sound pool
    Mix_Volume(ch, mixVolume(volume));
    // Replaces the id of whatever played on this channel before, so an old id can no longer stop
    // the new sound.
    channelEffect_[ch] = id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (auto it = channelEffect_.begin(); it != channelEffect_.end(); ++it) {
        if (it->second != id) continue;
        // An entry outlives its sound until the channel is reused, so the effect may have ended
        // already.
        if (Mix_Playing(it->first)) Mix_HaltChannel(it->first);
        channelEffect_.erase(it);
        return;
    }
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Channel -1 applies the volume to all channels, including those playing now.
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace eng
