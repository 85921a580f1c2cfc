#pragma once
// The history of what the game played and told its host: effect files and messages, in order.
// It is kept only while a Recorder is installed. The headless driver (and a window run asked for
// a dump or a script) installs one for its state dump, tests install their own; a plain desktop
// session has none, so nothing grows with the length of a session.
#include <string>
#include <vector>

namespace eng {

class Recorder {
public:
    // Installs this recorder for its lifetime; the one installed before it comes back when it
    // goes (recorders nest: the newest one records).
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The installed recorder, or null when nothing is recorded. Engine thread.
    static Recorder* active();

    const std::vector<std::string>& effects() const { return effects_; }    // asset names
    const std::vector<std::string>& messages() const { return messages_; }  // JSON texts
    void clear();

    // Called by Audio and MessageBridge; nothing happens without an installed recorder.
    static void effectPlayed(const std::string& file);
    static void messageSent(const std::string& json);

private:
    Recorder* previous_;
    std::vector<std::string> effects_;
    std::vector<std::string> messages_;
};

}  // namespace eng
