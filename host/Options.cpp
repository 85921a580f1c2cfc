/*
 * Turns the command line into an Options value and works out the default asset and save
 * directories. parseOptions walks argv once from left to right, passes each value through the
 * small parsers above it and stops at the first argument it can't accept. Those parsers return
 * false and leave their output untouched on bad text, so the error wording stays with
 * parseOptions. An option that isn't given keeps its initial value from Options; the two directory
 * functions are separate calls that parseOptions doesn't make.
 */
#include "host/Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

// Accepts a decimal number only if it uses up the whole text: "12" gives 12, while "12x" stops at
// the x and fails. A sign and leading spaces pass, as strtol allows them.
bool parseLong(const std::string& s, long& v) {
    // strtol on an empty string stops at the terminator and returns 0, so without this test ""
    // would count as a valid 0.
    if (s.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an old error left here would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long r = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    v = r;
    return true;
}

// Works like parseLong, with one more test: strtod reads the words "inf" and "nan" without an
// error, and isfinite turns them away.
bool parseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double r = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(r)) return false;
    v = r;
    return true;
}

// `last` is itself allowed. The range is checked while the number is still a long, so a huge value
// can't wrap into range when it is narrowed to int.
bool parseIndex(const std::string& s, int last, int& v) {
    long n = 0;
    if (!parseLong(s, n) || n < 0 || n > last) return false;
    v = int(n);
    return true;
}

}  // namespace

// Fills a local choice and copies it out only at the end, so a failure leaves `out` as it was.
// "challenge:3-2" splits at the dash into "3" and "2" and gives mode 1, level 3, small 2.
bool parseLevelChoice(const std::string& text, LevelChoice& out) {
    LevelChoice c;
    if (text == "endless") {
        c.mode = 2;
    } else if (text.rfind("story:", 0) == 0) {
        // 6 is the length of "story:", and the mode keeps its initial 0. A bare "story:" leaves an
        // empty string, which parseIndex refuses.
        if (!parseIndex(text.substr(6), 7, c.level)) return false;
    } else if (text.rfind("challenge:", 0) == 0) {
        const std::string rest = text.substr(10);
        const size_t dash = rest.find('-');
        c.mode = 1;
        // The npos test has to come first: npos + 1 wraps to 0, so "challenge:3" would otherwise
        // be read twice, as level 3 and small 3.
        if (dash == std::string::npos || !parseIndex(rest.substr(0, dash), 7, c.level) ||
            !parseIndex(rest.substr(dash + 1), 3, c.small))
            return false;
    } else {
        return false;
    }
    out = c;
    return true;
}

// The ranges and defaults in this text are typed by hand, not derived from the checks, so a
// changed limit in parseLevelChoice or parseOptions must be changed here too.
std::string usageText() {
    return "Usage: kwafe [options]\n"
           "  --headless         no window and no sound device; fixed 1/60 s frames\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time\n"
           "                     (headless without either: 10 s)\n"
           "  --seed N           seed of the random source (headless default 0)\n"
           "  --unhurt           the hero ignores every hit (a run without a player plays on)\n"
           "  --autoplay         a built-in player plays: the menus, the levels, the screens\n"
           "                     between them, with taps and swipes only\n"
           "  --autoplay-runs N  with --autoplay, stop once N level runs are over (results read)\n"
           "  --autoplay-soak    the built-in player plays for endurance: story, challenge and\n"
           "                     endless in turn, with pauses, quits, restarts, retries and revives\n"
           "  --autoplay-skill S the built-in player's skill: perfect (the default) or human\n"
           "                     (a person's reactions and aim, varied by the seed)\n"
           "  --assets DIR       asset tree (default: the built tree, assets/ next to kwafe)\n"
           "  --data-dir DIR     writable directory for saves (default: $XDG_DATA_HOME/kwafe\n"
           "                     or ~/.local/share/kwafe)\n"
           "  --script FILE      timed input, one event a line, T in game seconds, X Y in\n"
           "                     design points (800 x 480, origin bottom-left):\n"
           "                       T tap X Y | T down ID X Y | T move ID X Y | T up ID X Y\n"
           "                       T back | T background | T foreground\n"
           "                       T dump FILE | T screenshot FILE | T space down|up\n"
           "                       (# starts a comment)\n"
           "  --dump FILE        JSON state dump at exit\n"
           "  --screenshot FILE  PNG of the last frame, drawn off screen\n"
           "  --level L          after the logo, start a level as the store's start would:\n"
           "                     story:N (N 0-7), challenge:B-S (B 0-7, S 0-3) or endless;\n"
           "                     no lock is checked, nothing is saved until the game saves\n"
           "  --language L       chinese (the default) or english: the texts and the art's words\n"
           "  --stats            at exit, print frame time percentiles (p50, p90, p99, max)\n"
           "                     and the frames over 16.7 ms and over 700 ms\n"
           "  --contacts WHERE   where a level's contact pass runs: thread (on the collision\n"
           "                     thread, the window's default) or inline (on the engine thread,\n"
           "                     the headless default); both give the same game\n"
           "  --help             this text\n";
}

// Resets `out` first, so nothing survives from an earlier call. When an option is repeated the
// last one wins, and on Error `out` holds whatever was read before the bad argument.
ParseResult parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    out = Options{};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves the loop index past it, so the loop doesn't see it as
        // an option. It is taken as it stands, even with a leading dash, which lets "--seed -5"
        // work.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // A value that must be one of two words.
        auto either = [&](std::string& v, const char* first, const char* second) {
            if (!value(v)) return false;
            if (v == first || v == second) return true;
            error = a + " needs " + first + " or " + second + ", not \"" + v + "\"";
            return false;
        };
        std::string v;
        // Returns at once, so arguments after it are not checked, but a mistake before it has
        // already ended the parse with Error.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--unhurt") {
            out.unhurt = true;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--autoplay-soak") {
            out.autoplay = out.autoplaySoak = true;
        } else if (a == "--autoplay-skill") {
            if (!either(v, "perfect", "human")) return ParseResult::Error;
            out.autoplay = true;
            out.autoplayHuman = v == "human";
        } else if (a == "--autoplay-runs") {
            long n = 0;
            if (!value(v)) return ParseResult::Error;
            if (!parseLong(v, n) || n < 1) {
                error = "--autoplay-runs needs a whole number of at least 1, not \"" + v + "\"";
                return ParseResult::Error;
            }
            // Clamped while still a long so that the cast to int can't overflow: 5000000 becomes
            // 1000000.
            out.autoplayRuns = int(std::min(n, 1000000L));
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return ParseResult::Error;
            // 0 is accepted and differs from leaving the option out, because `frames` is an
            // optional.
            if (!parseLong(v, n) || n < 0) {
                error = "--frames needs a whole number of at least 0, not \"" + v + "\"";
                return ParseResult::Error;
            }
            out.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return ParseResult::Error;
            if (!parseDouble(v, s) || s < 0) {
                error = "--seconds needs a number of at least 0, not \"" + v + "\"";
                return ParseResult::Error;
            }
            out.seconds = s;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v)) return ParseResult::Error;
            if (!parseLong(v, n)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return ParseResult::Error;
            }
            out.seed = n;
        } else if (a == "--language") {
            if (!either(v, "chinese", "english")) return ParseResult::Error;
            out.english = v == "english";
        } else if (a == "--contacts") {
            if (!either(v, "thread", "inline")) return ParseResult::Error;
            out.contacts = v;
        } else if (a == "--level") {
            if (!value(v)) return ParseResult::Error;
            LevelChoice c;
            if (!parseLevelChoice(v, c)) {
                error = "--level needs story:N (0-7), challenge:B-S (0-7, 0-3) or endless, not \"" + v + "\"";
                return ParseResult::Error;
            }
            out.level = c;
        } else if (a == "--assets" || a == "--data-dir" || a == "--script" || a == "--dump" ||
                   a == "--screenshot") {
            if (!value(v)) return ParseResult::Error;
            // In Options an empty path means the option wasn't given, so an empty argument is
            // refused instead of being silently ignored.
            if (v.empty()) {
                error = a + " needs a non-empty value";
                return ParseResult::Error;
            }
            // Paths on the command line are the user's, relative to the working directory (a
            // relative name inside the game is an asset name).
            std::error_code ec;
            // The path need not exist, and the tidying works on the text alone: from /home/u,
            // "../x/./a.json" becomes /home/x/a.json. If the working directory can't be found, the
            // text is kept as typed.
            std::filesystem::path abs = std::filesystem::absolute(v, ec);
            (a == "--assets" ? out.assets : a == "--data-dir" ? out.dataDir : a == "--script" ? out.script
             : a == "--dump" ? out.dump : out.screenshot) = ec ? v : abs.lexically_normal().string();
        } else {
            error = "unknown option \"" + a + "\"";
            return ParseResult::Error;
        }
    }
    return ParseResult::Run;
}

// On Linux /proc/self/exe links to the running program, so the result doesn't depend on the
// working directory: /opt/k/kwafe gives /opt/k/assets. If the link can't be read, a relative
// "assets" is returned.
std::string defaultAssetDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

// Only builds the path; no directory is created here.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried next.
    if (xdg && *xdg == '/') return std::string(xdg) + "/kwafe";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/kwafe";
    return "kwafe-data";
}

}  // namespace host
