/*
 * Converts and cuts the texts of the data files, and carries save files through crashes and
 * damage. A save first keeps the present file as its backup and then replaces it atomically. A
 * load clears leftover temporaries, tries the file, moves it aside if it is refused, and then
 * tries the backup. Parsing stays with the caller, whose accept function decides whether a text is
 * good.
 */
#include "game/data/DataText.h"

#include <cctype>
#include <climits>
#include <filesystem>

#include <unistd.h>

#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

int dataTextToInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    long long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once saturated, further digits are skipped without being added, so a text of any length
        // cannot overflow the long long.
        if (!saturated) {
            value = value * 10 + (*p - '0');
            // The limit is INT_MAX + 1 because the sign is applied later: "-2147483648" reaches
            // 2147483648 here and is still a valid INT_MIN. Without a sign the same value is
            // caught by the range check below.
            if (value > static_cast<long long>(INT_MAX) + 1) saturated = true;
        }
    }
    if (negative) value = -value;
    if (saturated || value > INT_MAX || value < INT_MIN) {
        eng::logError("number \"%.40s\" is out of range, clamped", text);
        return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}

std::string cutToChars(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stops at the start of the first character too many, so the cut falls between
            // characters. With three-byte characters and maxChars 2, that start is byte 6 and six
            // bytes are kept.
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

std::optional<std::string> readDataFile(const std::string& name, const char* who) {
    auto& fu = eng::FileUtils::instance();
    std::string path = fu.fullPathForFilename(name);
    if (path.empty()) {
        eng::logError("%s: cannot resolve \"%s\"", who, name.c_str());
        return std::nullopt;
    }
    auto data = fu.getFileData(path);
    if (!data) eng::logError("%s: cannot read \"%s\"", who, path.c_str());
    return data;
}

std::string printXml(const TiXmlDocument& doc) {
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
}

namespace {

std::string backupOf(const std::string& path) { return path + ".bak"; }

// Removes "<name>.tmp.*" beside path: what a write killed before its rename leaves behind.
void removeStaleTemporaries(const std::string& path, const char* who) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp.";
    std::error_code ec;
    // A directory that cannot be opened sets ec and the loop does not run; cleaning up never
    // blocks a load.
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // A separate error code, because ec is part of the loop condition and one failed removal
        // would end the scan.
        std::error_code rm;
        if (fs::remove(it->path(), rm))
            eng::log("%s: removed %s, left by an interrupted save", who, name.c_str());
    }
}

}  // namespace

bool writeSaveFile(const std::string& path, const std::string& text, const char* who) {
    // The file being replaced is good (a bad one is moved aside when it is read): it becomes the
    // backup. A hard link keeps it without copying, and the file itself is never missing.
    if (eng::FileUtils::instance().isFileExist(path)) {
        // link() fails when its target exists, so the old backup has to go first. Afterwards both
        // names share one file until the atomic write puts a new file under path, leaving the old
        // content to the backup.
        const std::string bak = backupOf(path);
        ::unlink(bak.c_str());
        if (::link(path.c_str(), bak.c_str()) != 0) {
            // Where hard links do not work the old content is copied. A failure here is only
            // logged: the new save matters more than its backup.
            auto old = eng::FileUtils::instance().getFileData(path);
            if (!old || !eng::writeFileAtomically(bak, *old))
                eng::logError("%s: could not keep a backup of %s", who, path.c_str());
        }
    }
    if (eng::writeFileAtomically(path, text)) return true;
    eng::logError("%s: could not save %s", who, path.c_str());
    return false;
}

SaveLoad loadSaveFile(const std::string& path, const char* who, const std::function<bool(std::string_view)>& accept) {
    auto& fu = eng::FileUtils::instance();
    removeStaleTemporaries(path, who);
    if (fu.isFileExist(path) || ::access(path.c_str(), F_OK) == 0) {
        // accept must leave its values untouched when it refuses, since the backup is tried on the
        // same target next.
        if (auto text = fu.getFileData(path); text && accept(*text)) return SaveLoad::Loaded;
        const std::string bad = path + ".bad";
        if (::rename(path.c_str(), bad.c_str()) == 0)
            eng::logError("%s: %s cannot be read; kept as %s", who, path.c_str(), bad.c_str());
        else
            eng::logError("%s: %s cannot be read and cannot be moved aside", who, path.c_str());
    }
    const std::string bak = backupOf(path);
    // Also reached when the main file is absent, so a lost save comes back from its backup as
    // well.
    if (fu.isFileExist(bak)) {
        if (auto text = fu.getFileData(bak); text && accept(*text)) {
            eng::logError("%s: restored %s from its backup", who, path.c_str());
            // Back in place at once, so the next save keeps it as the backup in turn.
            if (!eng::writeFileAtomically(path, *text)) eng::logError("%s: could not save %s", who, path.c_str());
            return SaveLoad::FromBackup;
        }
        eng::logError("%s: the backup %s cannot be read either; defaults used", who, bak.c_str());
    }
    return SaveLoad::Defaults;
}
