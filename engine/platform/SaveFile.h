#pragma once
// Save files: small texts in the writable directory that hold what a player has earned. Each is
// written whole and atomically, carries a checksum of its content, and keeps the last good file it
// replaced as "<file>.bak", so that a damaged file (a flipped bit, a torn write, a lost power) is
// noticed and the backup read instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// CRC-32 (the one of zlib and PNG).
uint32_t crc32(std::string_view data);

// What a writer puts where the checksum's eight hex digits go, and what precedes them in the
// two formats the saves use (an XML attribute, a JSON string entry).
inline constexpr std::string_view kChecksumBlank = "00000000";
inline constexpr std::string_view kXmlChecksumAt = " checksum=\"";
inline constexpr std::string_view kJsonChecksumAt = "\"checksum\": \"";

// The text with the blank checksum after the last `at` replaced by the CRC-32 of the whole text as
// written (the blank in place). Unchanged (logged) when the text has no blank there.
std::string sealChecksum(std::string text, std::string_view at);

enum class ChecksumState { Absent, Good, Bad };
// Absent when the text carries no checksum after `at` (an older or hand-written file, read as
// before); Bad when the digits are not eight hex digits or do not match the content.
ChecksumState checksumState(std::string_view text, std::string_view at);

// One kind of save file.
struct SaveFormat {
    const char* who;              // names the file's owner in the log
    std::string_view checksumAt;  // what precedes the checksum's digits
    // True when a text parses as this kind of file. Parses into scratch values: touches nothing.
    std::function<bool(std::string_view)> parses;
    size_t maxBytes = size_t(1) << 20;
};

// True when the text's checksum (if it has one) matches and it parses.
bool saveTextReadsBack(std::string_view text, const SaveFormat& format);

// Writes text to path atomically. The file it replaces becomes the backup only when it reads back;
// otherwise the backup stays as it is. At every moment, power loss included, one of the two
// names holds a good file. False (logged) when the new text could not be saved.
bool writeSaveFile(const std::string& path, const std::string& text, const SaveFormat& format);

enum class SaveLoad { Loaded, FromBackup, Defaults };
// Reads a save file through `accept`, which parses the text and keeps its values (true) or
// rejects it (false, values untouched). Temporaries left by a killed write ("<file>.tmp.*") are
// removed first. A file that cannot be read, fails its checksum or is rejected is moved aside to
// path + ".bad" (the newest kept) and the backup is read instead (and put back in place); with
// neither, the caller keeps its defaults. Every step off the plain path is logged.
SaveLoad loadSaveFile(const std::string& path, const SaveFormat& format, const std::function<bool(std::string_view)>& accept);

// Removes "<name>.tmp.*" beside path: what a write killed before its rename leaves behind.
void removeStaleTemporaries(const std::string& path, const char* who);

}  // namespace eng
