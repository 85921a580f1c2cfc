#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr int kChannels = 16;
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no sound system (%s); playing silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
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
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    stopMusic();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        logError("Audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) logError("Audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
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
    channelEffect_[ch] = id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (auto it = channelEffect_.begin(); it != channelEffect_.end(); ++it) {
        if (it->second != id) continue;
        if (Mix_Playing(it->first)) Mix_HaltChannel(it->first);
        channelEffect_.erase(it);
        return;
    }
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace eng
