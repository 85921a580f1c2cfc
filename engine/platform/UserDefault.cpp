/*
 * Keeps the settings in a map that is filled from the JSON file on the first access and written
 * back whole on each set. Getters, setters and flush() call load() first, so a save starts from
 * the keys already on disk and does not lose them. loaded_ limits the reading to one attempt until
 * reset() clears it. The checksum entry exists only in the file: flush() adds it and parse()
 * leaves it out of the map.
 */
#include "engine/platform/UserDefault.h"

#include <unistd.h>

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFile.h"

namespace eng {

namespace {

// A settings file is a handful of keys; anything near this size is not ours.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

std::string settingsPath() { return FileUtils::instance().getWritablePath() + UserDefault::kFileName; }

bool fitsInt(const nlohmann::json& v) {
    // The library reads a number without a minus sign as unsigned, and is_number_integer() is true
    // for it too, so this test has to come first: 18446744073709551615 read as long long would
    // turn into -1 and pass for an int.
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= INT_MAX;
    if (v.is_number_integer()) return v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
    return false;
}

constexpr const char* kChecksumKey = "checksum";

const SaveFormat& saveFormat() {
    static const SaveFormat format{"UserDefault", kJsonChecksumAt, [](std::string_view text) {
                                       std::map<std::string, UserDefault::Value> scratch;
                                       return UserDefault::parse(text, "a settings file", scratch);
                                   }, kMaxFileBytes};
    return format;
}

}  // namespace

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

namespace {
const ResetHook kResetStore(ResetScope::Engine, reset_order::kPlatform, [] { UserDefault::instance().reset(); });
}  // namespace

void UserDefault::load() {
    if (loaded_) return;
    // Set before reading, so a file that cannot be read is tried once and not again on every
    // access.
    loaded_ = true;
    values_.clear();
    const std::string path = settingsPath();
    if (::access(path.c_str(), F_OK) != 0) {
        removeStaleTemporaries(path, "UserDefault");
        // With a backup but no file the load goes on, so that loadSaveFile() can restore it; only
        // with both missing does the store start empty without an error.
        if (::access((path + ".bak").c_str(), F_OK) != 0) {
            log("UserDefault: no %s yet, starting empty", path.c_str());
            return;
        }
    }
    // parse() clears values_ before it reads, so values of a rejected file cannot mix with those
    // of the backup.
    const SaveLoad got = loadSaveFile(path, saveFormat(), [&](std::string_view text) { return parse(text, path, values_); });
    if (got == SaveLoad::Defaults) logError("UserDefault: no readable %s, starting empty", path.c_str());
}

bool UserDefault::parse(std::string_view text, const std::string& what, std::map<std::string, Value>& out) {
    out.clear();
    if (text.size() > kMaxFileBytes) {
        logError("UserDefault: %s is too large, starting empty", what.c_str());
        return false;
    }
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        logError("UserDefault: %s is not a JSON object, starting empty", what.c_str());
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key == kChecksumKey && value.is_string()) continue;  // checked by the loader
        if (value.is_boolean()) {
            out[key] = value.get<bool>();
        } else if (fitsInt(value)) {
            out[key] = int(value.get<long long>());
        } else {
            logError("UserDefault: %s: key \"%s\" is not a boolean or an int, skipped", what.c_str(),
                     key.c_str());
        }
    }
    return true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    load();
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    // A flag written by hand (or by another tool) as the number 0 or 1.
    const int n = std::get<int>(it->second);
    // A stored 7 is neither flag value, so the caller gets its default.
    return n == 0 || n == 1 ? n == 1 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    load();
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    load();
    // Assigning replaces a stored int as well, so a key can change its type.
    values_[key] = value;
    flush();
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    load();
    values_[key] = value;
    flush();
}

void UserDefault::flush() {
    load();
    nlohmann::json doc = nlohmann::json::object();
    // A plain pair rather than a structured binding: older compilers cannot capture bindings.
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit([&doc, &key](auto v) { doc[key] = v; }, entry.second);
    }
    // Keys come from the game's code, but a key that is not UTF-8 must not make dump() throw.
    doc[kChecksumKey] = std::string(kChecksumBlank);
    // The indent of 2 is more than looks: it makes dump() put a space after the colon, as
    // kJsonChecksumAt expects. Without it sealChecksum() would find no marker and the digits would
    // stay blank.
    const std::string text =
        sealChecksum(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", kJsonChecksumAt);
    if (!writeSaveFile(settingsPath(), text, saveFormat())) {
        logError("UserDefault: settings not saved to %s", settingsPath().c_str());
    }
}

const std::map<std::string, UserDefault::Value>& UserDefault::values() {
    load();
    return values_;
}

void UserDefault::reset() {
    // Nothing is written here, so a value whose save failed is lost.
    loaded_ = false;
    values_.clear();
}

}  // namespace eng
