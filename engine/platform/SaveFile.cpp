/*
 * Saves and loads small text files so that a damaged one can be noticed and replaced by its
 * backup. A writer seals its text with sealChecksum() and hands it to writeSaveFile(), which turns
 * the file on disk into the backup if it still reads back and then replaces it. loadSaveFile()
 * sweeps leftovers, tries the file, and falls back to the backup, which it also writes back in
 * place. Both directions judge a text with checksumState(), and a text without a checksum passes
 * that test.
 */
#include "engine/platform/SaveFile.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Entry n is the byte n after eight shift steps, so crc32() can take a whole byte in one lookup.
// For n = 128 seven shifts bring the bit down to 1 and the eighth gives 0xEDB88320.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string backupOf(const std::string& path) { return path + ".bak"; }

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

uint32_t crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string sealChecksum(std::string text, std::string_view at) {
    const size_t pos = text.rfind(at);
    // A found marker keeps pos + at.size() within the text, so compare() cannot throw; a text that
    // ends too early just compares unequal.
    if (pos == std::string::npos || text.compare(pos + at.size(), kChecksumBlank.size(), kChecksumBlank) != 0) {
        logError("sealChecksum: the text has no blank checksum to fill; written without one");
        return text;
    }
    // The sum is computed before replace() changes the text, so it covers the eight zeros and not
    // its own digits.
    text.replace(pos + at.size(), kChecksumBlank.size(), hex8(crc32(text)));
    return text;
}

ChecksumState checksumState(std::string_view text, std::string_view at) {
    const size_t pos = text.rfind(at);
    if (pos == std::string_view::npos) return ChecksumState::Absent;
    const size_t digits = pos + at.size();
    if (text.size() < digits + kChecksumBlank.size()) return ChecksumState::Bad;
    const std::string_view written = text.substr(digits, kChecksumBlank.size());
    for (char c : written)
        if (!isHex(c)) return ChecksumState::Bad;
    // The sum was taken with the blank in place, so the blank goes back in before it is computed
    // again.
    std::string blanked(text);
    blanked.replace(digits, kChecksumBlank.size(), kChecksumBlank);
    return hex8(crc32(blanked)) == written ? ChecksumState::Good : ChecksumState::Bad;
}

bool saveTextReadsBack(std::string_view text, const SaveFormat& format) {
    return checksumState(text, format.checksumAt) != ChecksumState::Bad && format.parses(text);
}

void removeStaleTemporaries(const std::string& path, const char* who) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp.";
    std::error_code ec;
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For s.xml this matches s.xml.tmp.AbCdEf and also s.xml.tmp.bak, the link name
        // keepAsBackup() uses, but not s.xml.bak or s.xml.bad.
        if (name.rfind(prefix, 0) != 0) continue;
        if (fileOps().unlink(it->path().string()) == 0)
            log("%s: removed %s, left by an interrupted save", who, name.c_str());
    }
}

namespace {

// Makes the current file the backup: a hard link renamed over the old backup, so the backup name
// always holds either the old backup or this file. A copy where links are not possible.
void keepAsBackup(const std::string& path, const std::string& text, const char* who) {
    FileOps& ops = fileOps();
    const std::string bak = backupOf(path), linkName = path + ".tmp.bak";
    // link() fails when the new name exists, so a link left by a killed save has to go first.
    if (exists(linkName)) ops.unlink(linkName);
    if (ops.link(path, linkName) == 0) {
        if (ops.rename(linkName, bak) == 0) {
            // rename() leaves both names when they already were links of one file.
            if (exists(linkName)) ops.unlink(linkName);
            return;
        }
        ops.unlink(linkName);
    }
    if (!writeFileAtomically(bak, text)) logError("%s: could not keep a backup of %s", who, path.c_str());
}

}  // namespace

bool writeSaveFile(const std::string& path, const std::string& text, const SaveFormat& format) {
    // The backup is made before the new text is written, because afterwards path no longer holds
    // the old content. A failed backup is logged but does not stop the save.
    if (exists(path)) {
        const auto old = FileUtils::instance().getFileDataAtPath(path, format.maxBytes);
        if (old && saveTextReadsBack(*old, format))
            keepAsBackup(path, *old, format.who);
        else
            logError("%s: %s does not read back; the backup is kept as it is", format.who, path.c_str());
    }
    if (writeFileAtomically(path, text)) return true;
    logError("%s: could not save %s", format.who, path.c_str());
    return false;
}

SaveLoad loadSaveFile(const std::string& path, const SaveFormat& format, const std::function<bool(std::string_view)>& accept) {
    const char* who = format.who;
    auto& fu = FileUtils::instance();
    removeStaleTemporaries(path, who);
    const auto good = [&](const std::string& file, const char* what) {
        auto text = fu.getFileDataAtPath(file, format.maxBytes);
        if (!text) return std::optional<std::string>();
        if (checksumState(*text, format.checksumAt) == ChecksumState::Bad) {
            logError("%s: %s %s does not match its checksum: it is damaged", who, what, file.c_str());
            return std::optional<std::string>();
        }
        // accept() may store values in the caller, so it sees a text only after the checksum test.
        if (!accept(*text)) return std::optional<std::string>();
        return text;
    };
    if (exists(path)) {
        if (good(path, "the file")) return SaveLoad::Loaded;
        const std::string bad = path + ".bad";
        if (fileOps().rename(path, bad) == 0)
            logError("%s: %s cannot be read; kept as %s", who, path.c_str(), bad.c_str());
        else
            logError("%s: %s cannot be read and cannot be moved aside: %s", who, path.c_str(), std::strerror(errno));
    }
    const std::string bak = backupOf(path);
    // A missing file comes here too, so a backup alone is enough to restore the save.
    if (exists(bak)) {
        if (auto text = good(bak, "the backup")) {
            logError("%s: restored %s from its backup", who, path.c_str());
            // Back in place at once, so the next save keeps it as the backup in turn.
            if (!writeFileAtomically(path, *text)) logError("%s: could not save %s", who, path.c_str());
            // accept() has already taken the backup's values, so the result is FromBackup even if
            // writing the file back failed.
            return SaveLoad::FromBackup;
        }
        logError("%s: the backup %s cannot be read either; defaults used", who, bak.c_str());
    }
    return SaveLoad::Defaults;
}

}  // namespace eng
