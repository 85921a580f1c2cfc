#pragma once
// Audio through SDL_mixer: one music stream and effects on mixing channels, remembered by id so
// they can be stopped. Sound files are read through FileUtils and decoded from memory. Without a sound device createSdlAudioBackend() returns null and the game
// goes on silent through the engine's null backend.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Audio.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void playEffect(unsigned id, const std::string& fullPath, float volume) override;
    void stopEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;

    // Sample frames (one sample per channel) the mixer has handed the device since it opened:
    // the device's clock, which a recording run keeps its frames in step with. Any thread.
    static int64_t framesMixed();

private:
    friend std::unique_ptr<AudioBackend> createSdlAudioBackend();
    SdlAudioBackend() = default;
    Mix_Chunk* chunk(const std::string& path);

    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // the stream reads from these while it plays: freed after music_
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, unsigned> channelEffect_;  // mixing channel → effect id playing on it
    std::map<const Mix_Chunk*, int64_t> lastStart_;  // when each effect last began, in mixed frames
    float effectsVolume_ = 1.0f;
};

// Opens the default sound device; null (logged, not an error) when there is none.
std::unique_ptr<AudioBackend> createSdlAudioBackend();

}  // namespace eng
