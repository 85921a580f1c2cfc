#pragma once
// Command-line options of the desktop host.
#include <optional>
#include <string>

namespace host {

// A level to start straight after the logo: mode 0 story (level), 1 challenge (level = big,
// small), 2 endless. Numbers are the profile's indices, from 0.
struct LevelChoice {
    int mode = 0;
    int level = 0;
    int small = 0;
};

struct Options {
    bool headless = false;
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::optional<long> seed;       // random source; headless default 0, window default the clock
    std::string assets;             // "" = the asset tree next to the executable
    std::string dataDir;            // "" = the per-user data directory
    std::string script;
    std::string dump;
    std::string screenshot;
    std::optional<LevelChoice> level;
    bool unhurt = false;  // the hero ignores every hit (runs without a player that play a track out)
    bool stats = false;   // frame time percentiles and slow-frame counts printed at exit
    bool autoplay = false;                // the built-in player plays
    std::optional<int> autoplayRuns;      // with autoplay: stop once this many runs have ended
    bool autoplaySoak = false;            // the player follows the endurance cycle (implies autoplay)
    bool english = false;                 // --language english: English texts and art
    bool autoplayHuman = false;           // the player plays with a person's skill (implies autoplay)
    // Where the level's contact pass runs: "thread", "inline", or "" for the face's default
    // (inline headless, the collision thread in the window).
    std::string contacts;
};

// Reads "story:N" (N 0-7), "challenge:B-S" (B 0-7, S 0-3) or "endless"; false when it is none.
bool parseLevelChoice(const std::string& text, LevelChoice& out);

enum class ParseResult { Run, Help, Error };

// Parses argv; on Error, `error` says what was wrong.
ParseResult parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usageText();

// Headless runs without --frames or --seconds stop after this much game time.
inline constexpr double kDefaultHeadlessSeconds = 10.0;

// The default asset root: "assets" next to the running executable.
std::string defaultAssetDir();
// $XDG_DATA_HOME/kwafe, else ~/.local/share/kwafe, else ./kwafe-data.
std::string defaultDataDir();

}  // namespace host
