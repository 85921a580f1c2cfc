/*
 * Turns raw data-file text into values and XML documents back into text. Readers fetch a file
 * whole with readDataFile(), which reports failure as nullopt, then convert its parts with
 * dataTextToInt() and cutToChars(), which clamp or shorten instead of failing. Saving ends in
 * printSaveXml(), which builds on printXml().
 */
#include "game/data/DataText.h"

#include <cctype>
#include <climits>

#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFile.h"

int dataTextToInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    long long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (!saturated) {
            value = value * 10 + (*p - '0');
            // Accumulation stops once value passes INT_MAX + 1, the magnitude of INT_MIN, so a
            // long run of digits cannot overflow it and "-2147483648" still converts exactly.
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
            // The cut falls where the next character starts: with maxChars 19, 25 three-byte
            // characters give 57 bytes.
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

std::string printSaveXml(TiXmlDocument& doc) {
    // Must precede printing, because sealChecksum() works on the printed text.
    if (TiXmlElement* root = doc.RootElement()) root->SetAttribute("checksum", std::string(eng::kChecksumBlank));
    return eng::sealChecksum(printXml(doc), eng::kXmlChecksumAt);
}
