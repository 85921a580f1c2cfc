#pragma once
// XML property lists (frame sheets, particle files) read into a small value tree. Every text goes
// through the XML gate first, so nesting depth and size are bounded before parsing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class PlistValue {
public:
    // Date and Data keep their element text as a string.
    enum class Type { Null, Dict, Array, String, Integer, Real, Boolean, Date, Data };

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string s, Type t = Type::String);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String || type_ == Type::Date || type_ == Type::Data; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Conversions are lenient: numbers and booleans convert into each other, numeric strings to
    // numbers; anything else yields the fallback.
    std::string asString(const std::string& fallback = "") const;
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return float(asReal(fallback)); }
    bool asBool(bool fallback = false) const;

    // Dict and Array: number of entries (0 for other types).
    size_t size() const { return values_.size(); }
    // Array entry or dict value by position; a null value when out of range.
    const PlistValue& at(size_t i) const;
    // Dict: the key at position i (insertion order), "" when out of range.
    const std::string& keyAt(size_t i) const;
    // Dict look-up; null when absent (or not a dict).
    const PlistValue* find(std::string_view key) const;
    // Dict look-up returning a null value when absent, so that chains never fail.
    const PlistValue& operator[](std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Dict: sets key (a repeated key replaces the earlier value). Array: appends.
    void set(const std::string& key, PlistValue v);
    void append(PlistValue v);

private:
    explicit PlistValue(Type t) : type_(t) {}
    Type type_ = Type::Null;
    std::string str_;
    int64_t int_ = 0;
    double real_ = 0;
    std::vector<std::string> keys_;   // Dict only, parallel to values_
    std::vector<PlistValue> values_;  // Dict values or Array entries
};

// Parses a property list document ("<plist><dict>…"; a bare top-level value element is accepted
// too). `what` names the source in log messages. False (logged) for text the gate or the parser
// rejects or that holds no value; `out` is then a null value. Malformed entries inside an
// otherwise readable document are logged and skipped.
bool parsePlist(std::string_view text, const std::string& what, PlistValue& out);
// Reads an asset (or absolute path) through FileUtils and parses it.
bool loadPlistFile(const std::string& name, PlistValue& out);

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}", spaces allowed. False for anything else (including
// non-finite numbers); `out` is then untouched.
bool parsePlistPoint(std::string_view text, Vec2& out);
bool parsePlistSize(std::string_view text, Size& out);
bool parsePlistRect(std::string_view text, Rect& out);

}  // namespace eng
