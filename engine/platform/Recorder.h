#pragma once
// The history of what the game played and told its host: effect files and messages, in order.
// It is kept only while a Recorder is installed. The headless driver (and a window run asked for
// a dump or a script) installs one for its state dump, tests install their own; a plain desktop
// session has none. Each history keeps its first kKept entries and then only counts, so an
// hours-long headless run does not grow with its length.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class Recorder {
public:
    // Installs this recorder for its lifetime; the one installed before it comes back when it
    // goes (recorders nest: the newest one records).
    static constexpr size_t kKept = 2000;

    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The installed recorder, or null when nothing is recorded. Engine thread.
    static Recorder* active();

    const std::vector<std::string>& effects() const { return effects_; }    // asset names
    const std::vector<std::string>& messages() const { return messages_; }  // JSON texts
    // Entries played or sent after a history was full: counted, not kept.
    size_t effectsDropped() const { return effectsDropped_; }
    size_t messagesDropped() const { return messagesDropped_; }
    void clear();

    // Called by Audio and MessageBridge; nothing happens without an installed recorder.
    static void effectPlayed(const std::string& file);
    static void messageSent(const std::string& json);

private:
    Recorder* previous_;
    std::vector<std::string> effects_;
    std::vector<std::string> messages_;
    size_t effectsDropped_ = 0, messagesDropped_ = 0;
};

}  // namespace eng
