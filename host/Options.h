#pragma once
// Command-line options of the desktop host.
#include <optional>
#include <string>

namespace host {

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
};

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
