#pragma once
// Stored settings: booleans and integers by key, kept in "UserDefault.json" in the writable
// directory and saved atomically on every change (the game changes them rarely).
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class UserDefault {
public:
    using Value = std::variant<bool, int>;

    static UserDefault& instance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void flush();

    const std::map<std::string, Value>& values();
    // Forget what is loaded; the next access reads the file of the current writable directory.
    void reset();

    static constexpr const char* kFileName = "UserDefault.json";

    // Reads the text of a settings file into `out` (cleared first): booleans and ints kept,
    // other values logged and skipped. False (logged) when the text is not a JSON object.
    static bool parse(std::string_view text, const std::string& what, std::map<std::string, Value>& out);

private:
    void load();
    bool loaded_ = false;
    std::map<std::string, Value> values_;
};

}  // namespace eng
