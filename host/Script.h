#pragma once
// Timed input for the headless driver: one event a line, "T verb args", T in game seconds from
// the start, coordinates in design points (origin bottom-left); '#' starts a comment.
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
    enum class Kind { Tap, Down, Move, Up, Back, Background, Foreground, Dump, Screenshot, Space, Close, Kill };
    double time = 0;
    Kind kind = Kind::Tap;
    int id = 0;  // the touch id; for Space, 1 pressed and 0 released
    float x = 0, y = 0;
    std::string file;
    int line = 0;
};

// Parses a script; a line that cannot be parsed is logged with its line number and skipped.
// Events come back ordered by time (file order among equal times).
std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& name);

}  // namespace host
