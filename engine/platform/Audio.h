#pragma once
// The audio engine: one background music track and short effects with ids. File names are asset
// names. The current music is known; the effects played go to the installed eng::Recorder, if
// any (Recorder.h). The backend does the actual playing.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void playEffect(unsigned id, const std::string& fullPath, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

class Audio {
public:
    static Audio& instance();

    // Null backend (nothing audible) when backend is null.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return !music_.empty() && !musicPaused_; }
    unsigned playEffect(const std::string& file);
    void stopEffect(unsigned id);
    void setEffectsVolume(float volume);  // clamped to [0, 1]
    float getEffectsVolume() const { return effectsVolume_; }

    const std::string& currentMusic() const { return music_; }  // "" when none
    bool isMusicPaused() const { return musicPaused_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicPaused_ = false;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace eng
