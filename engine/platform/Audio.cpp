#include "engine/platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"

namespace eng {

namespace {

// The backend's path for an asset name; "" (logged) when the name is refused. A missing file is
// logged but still handed on, so the backend decides what silence means.
std::string soundPath(const std::string& file) {
    auto& fu = FileUtils::instance();
    const std::string path = fu.fullPathForFilename(file);
    if (!path.empty() && !fu.isFileExist(path)) logError("Audio: sound file not found: %s", file.c_str());
    return path;
}

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

namespace {
// The null backend, full volume, effect ids from 1. The old backend is dropped without a word:
// it may speak to what its installer has already destroyed.
const ResetHook kResetAudio(ResetScope::Engine, reset_order::kPlatform, [] { Audio::instance() = Audio(); });
}  // namespace

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    // Brings a new backend to the volume already chosen, which may have been set while there was
    // none.
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) {
        logError("Audio: playBackgroundMusic with an empty file name");
        return;
    }
    const std::string path = soundPath(file);
    // Holds the asset name as the caller gave it, not the resolved path.
    music_ = file;
    musicPaused_ = false;
    if (backend_ && !path.empty()) backend_->playMusic(path, loop);
}

void Audio::stopBackgroundMusic(bool /*releaseData*/) {
    music_.clear();
    musicPaused_ = false;
    if (backend_) backend_->stopMusic();
}

void Audio::pauseBackgroundMusic() {
    // With no music or music already paused nothing is passed on, so the backend sees only real
    // changes.
    if (music_.empty() || musicPaused_) return;
    musicPaused_ = true;
    if (backend_) backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    if (music_.empty() || !musicPaused_) return;
    musicPaused_ = false;
    if (backend_) backend_->resumeMusic();
}

unsigned Audio::playEffect(const std::string& file) {
    if (file.empty()) {
        logError("Audio: playEffect with an empty file name");
        return 0;
    }
    const unsigned id = nextEffectId_++;
    // The unsigned counter wraps to 0 after its largest value, and that 0 would be the next id
    // handed out.
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 stays "no effect"
    // Recorded before the path is resolved, so missing and refused files appear in the record too.
    Recorder::effectPlayed(file);
    const std::string path = soundPath(file);
    if (backend_ && !path.empty()) backend_->playEffect(id, path, effectsVolume_);
    return id;
}

void Audio::stopEffect(unsigned id) {
    if (id != 0 && backend_) backend_->stopEffect(id);
}

void Audio::setEffectsVolume(float volume) {
    // Has to come before the clamp: comparisons with NaN are false, so std::clamp would let it
    // through. Infinities are clamped normally.
    if (std::isnan(volume)) {
        logError("Audio: effects volume is not a number, kept at %g", double(effectsVolume_));
        return;
    }
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
