/*
 * Reads the text of an input script into a list of events sorted by time. Each line is stripped of
 * its comment, split into words and checked in turn for its time, verb, word count and values. The
 * first check that fails logs the line and drops it alone, so a faulty script yields fewer events
 * and the caller gets no error result.
 */
#include "host/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"

namespace host {

namespace {

// Unlike a plain parse into a local, this writes `v` even on failure ("3x" leaves 3 in it), so
// callers use the value only after a true result.
bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(v);
}

// Touch ids stay small: the game keys its swipe trails by them.
constexpr long kMaxTouchId = 1000;
// Coordinates far outside the design area are a typo, not a touch.
constexpr double kMaxCoordinate = 100000;

}  // namespace

std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& name) {
    using K = ScriptEvent::Kind;
    // The shape number decides both the word count and which values are read below, so the two
    // places must agree on it.
    static const std::map<std::string, std::pair<K, int>> kVerbs = {
        // verb → kind, argument shape: 0 none, 1 X Y, 2 ID X Y, 3 FILE, 4 down|up
        {"tap", {K::Tap, 1}},        {"down", {K::Down, 2}},     {"move", {K::Move, 2}},
        {"up", {K::Up, 2}},          {"back", {K::Back, 0}},     {"background", {K::Background, 0}},
        {"foreground", {K::Foreground, 0}}, {"dump", {K::Dump, 3}}, {"screenshot", {K::Screenshot, 3}},
        {"space", {K::Space, 4}},    {"close", {K::Close, 0}},
        {"kill", {K::Kill, 0}},
    };
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Without a '#', find gives npos and the whole line is kept. A '#' inside a word cuts
        // there too, so a file name can't contain one, nor a space, given the split below.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream ls(line);
        std::vector<std::string> tok;
        for (std::string t; ls >> t;) tok.push_back(t);
        if (tok.empty()) continue;
        auto bad = [&](const char* why) {
            eng::logError("%s:%d: %s, line skipped: %s", name.c_str(), lineNo, why, raw.c_str());
        };
        ScriptEvent e;
        e.line = lineNo;
        if (!number(tok[0], e.time) || e.time < 0) {
            bad("the time is not a number of seconds of at least 0");
            continue;
        }
        if (tok.size() < 2) {
            bad("no event after the time");
            continue;
        }
        auto verb = kVerbs.find(tok[1]);
        if (verb == kVerbs.end()) {
            bad("unknown event");
            continue;
        }
        e.kind = verb->second.first;
        const int shape = verb->second.second;
        // The count includes the time and the verb: "2.5 tap 100 200" has 4 words. The exact match
        // keeps the tok indexes below in range.
        const size_t want = shape == 0 ? 2 : shape == 1 ? 4 : shape == 2 ? 5 : 3;  // shapes 3 and 4: 3
        if (tok.size() != want) {
            bad(want > tok.size() ? "too few values" : "too many values");
            continue;
        }
        if (shape == 3) {
            e.file = tok[2];
        } else if (shape == 4) {
            if (tok[2] != "down" && tok[2] != "up") {
                bad("the key is neither down nor up");
                continue;
            }
            e.id = tok[2] == "down";
        } else if (shape == 1 || shape == 2) {
            double id = 0, x = 0, y = 0;
            size_t at = 2;
            // Only shape 2 moves `at` past an id, so x is tok[3] for "down" but tok[2] for "tap",
            // whose id stays 0.
            if (shape == 2 && (!number(tok[at++], id) || id != std::floor(id) || id < 0 || id > kMaxTouchId)) {
                bad("the touch id is not a whole number from 0 to 1000");
                continue;
            }
            if (!number(tok[at], x) || !number(tok[at + 1], y) || std::fabs(x) > kMaxCoordinate ||
                std::fabs(y) > kMaxCoordinate) {
                bad("the position is not two numbers");
                continue;
            }
            e.id = int(id);
            e.x = float(x);
            e.y = float(y);
        }
        events.push_back(std::move(e));
    }
    // The sort must be stable: a "down" and an "up" written for the same time could otherwise
    // change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return events;
}

}  // namespace host
