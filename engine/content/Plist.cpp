/*
 * Turns XML property lists into trees of PlistValue and reads the brace notation for points, sizes
 * and rectangles. A file's bytes go from loadPlistFile to parsePlist, through the XML gate, and
 * then to a Reader that descends the elements recursively and builds the tree bottom-up. A bad
 * entry costs only itself, while a document without a usable top value fails as a whole and leaves
 * a null value. The accessors fall back to defaults or shared null objects, so callers can look
 * things up without checking each step.
 */
#include "engine/content/Plist.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlGate.h"

namespace eng {

namespace {

// One shared constant, so that at() and operator[] can return a reference even when there is
// nothing to refer to.
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}

const std::string& emptyString() {
    static const std::string s;
    return s;
}

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a decimal number that fits 64 bits: "12.5", "12px" and
// overflowing digits fail and leave out unchanged. A leading plus is dropped first because
// from_chars does not accept one.
bool parseInt(std::string_view s, int64_t& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseReal(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty() || s.size() > 64) return false;
    // strtod needs a terminated string, which a view does not promise. The length limit above
    // keeps this copy small.
    std::string copy(s);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // Refuses trailing characters as well as "inf", "nan" and overflow such as "1e999", so callers
    // receive finite numbers only.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

const char* text(const TiXmlElement* e) {
    // TinyXML returns null for an element without text; an empty <string/> thus becomes an empty
    // string value.
    const char* t = e->GetText();
    return t ? t : "";
}

// Converts one element and, through it, everything nested inside. It keeps only a reference to the
// source name, so that string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& what) : what_(what) {}

    // False when the element is not a value (logged); `out` is then unchanged.
    bool value(const TiXmlElement* e, PlistValue& out) {
        const std::string tag = e->ValueStr();
        if (tag == "dict") return dict(e, out);
        if (tag == "array") {
            PlistValue a = PlistValue::makeArray();
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                PlistValue v;
                // A rejected entry leaves no gap: with a bad second element of three, the third
                // ends up at index 1.
                if (value(c, v)) a.append(std::move(v));
            }
            out = std::move(a);
            return true;
        }
        if (tag == "string") { out = PlistValue::makeString(text(e)); return true; }
        if (tag == "date") { out = PlistValue::makeString(text(e), PlistValue::Type::Date); return true; }
        if (tag == "data") { out = PlistValue::makeString(text(e), PlistValue::Type::Data); return true; }
        if (tag == "true") { out = PlistValue::makeBool(true); return true; }
        if (tag == "false") { out = PlistValue::makeBool(false); return true; }
        if (tag == "integer") {
            int64_t v = 0;
            if (!parseInt(text(e), v)) {
                // Some writers put reals into <integer>; keep their integer part.
                double r = 0;
                // "12.7" fails as an integer, reads as a real and is stored as 12; "-3.9" gives
                // -3. The limit lies below 2^63, about 9.22e18, so the cast to int64_t stays in
                // range.
                if (!parseReal(text(e), r) || std::fabs(r) > 9.0e18) {
                    logError("%s: bad <integer> \"%.40s\" (line %d), skipped", what_.c_str(), text(e), e->Row());
                    return false;
                }
                v = int64_t(r);
            }
            out = PlistValue::makeInteger(v);
            return true;
        }
        if (tag == "real") {
            double v = 0;
            if (!parseReal(text(e), v)) {
                logError("%s: bad <real> \"%.40s\" (line %d), skipped", what_.c_str(), text(e), e->Row());
                return false;
            }
            out = PlistValue::makeReal(v);
            return true;
        }
        logError("%s: unknown element <%.40s> (line %d), skipped", what_.c_str(), tag.c_str(), e->Row());
        return false;
    }

private:
    // Walks the children as key and value pairs. Entries are collected in a local dict and moved
    // to out at the end, so problems inside a dict drop single entries but never fail the dict.
    bool dict(const TiXmlElement* e, PlistValue& out) {
        PlistValue d = PlistValue::makeDict();
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (c->ValueStr() != "key") {
                logError("%s: <%.40s> without a <key> in a dict (line %d), skipped", what_.c_str(),
                         c->Value(), c->Row());
                continue;
            }
            std::string key = text(c);
            const TiXmlElement* v = c->NextSiblingElement();
            if (!v || v->ValueStr() == "key") {
                logError("%s: key \"%.80s\" has no value (line %d), skipped", what_.c_str(), key.c_str(), c->Row());
                // The cursor stays on the key without a value, so the loop goes on with the next
                // key: for key a, key b, integer 1, only b is stored.
                continue;
            }
            // Steps over the value even if it is rejected below; otherwise the loop would meet it
            // again and report it as having no key.
            c = v;
            PlistValue val;
            if (value(v, val)) d.set(key, std::move(val));
        }
        out = std::move(d);
        return true;
    }

    const std::string& what_;
};

// Reads "{a,b}" at s[i]; advances i.
bool pair(std::string_view s, size_t& i, double& a, double& b) {
    auto skip = [&] { while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i; };
    auto expect = [&](char c) {
        skip();
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    };
    // Gathers any run of characters that can occur in a number and leaves the judgement to
    // parseReal. An empty run or one like "1-2" is refused there.
    auto number = [&](double& v) {
        skip();
        size_t start = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' ||
                                s[i] == '+' || s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            ++i;
        return parseReal(s.substr(start, i - start), v);
    };
    // Evaluation stops at the first mismatch, when a may already be set and i moved, so callers
    // pass locals. For "{3, 4.5}" it succeeds with i at 8, just past the closing brace.
    return expect('{') && number(a) && expect(',') && number(b) && expect('}');
}

bool atEnd(std::string_view s, size_t i) { return trim(s.substr(i)).empty(); }

}  // namespace

// --- PlistValue ----------------------------------------------------------------------------

PlistValue PlistValue::makeString(std::string s, Type t) {
    // Any type other than Date or Data becomes String, so text can never be labelled as a
    // container or a number.
    PlistValue v(t == Type::Date || t == Type::Data ? t : Type::String);
    v.str_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v(Type::Integer);
    v.int_ = i;
    // Numbers and booleans fill both fields, which lets asInt, asReal and asBool read one
    // directly. Beyond 2^53 the real may be rounded while int_ stays exact.
    v.real_ = double(i);
    return v;
}

PlistValue PlistValue::makeReal(double r) {
    PlistValue v(Type::Real);
    v.real_ = r;
    // Casting a real outside the int64_t range is undefined, so such values get integer 0: for
    // 1e19 asInt() returns 0, not the fallback, and asReal() still returns 1e19.
    v.int_ = std::fabs(r) < 9.0e18 ? int64_t(r) : 0;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v(Type::Boolean);
    v.int_ = b ? 1 : 0;
    v.real_ = b ? 1 : 0;
    return v;
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data: return str_;
        case Type::Integer: return std::to_string(int_);
        case Type::Real: {
            char buf[32];
            // Six significant digits at most: 1234567.0 comes out as "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", real_);
            return buf;
        }
        case Type::Boolean: return int_ ? "true" : "false";
        default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
        case Type::Boolean: return int_;
        case Type::String: {
            int64_t v = 0;
            // The integer reading comes first so that large whole numbers keep every digit; going
            // through a double could round them. "12.7" takes the second route and gives 12.
            if (parseInt(str_, v)) return v;
            double r = 0;
            if (parseReal(str_, r) && std::fabs(r) < 9.0e18) return int64_t(r);
            return fallback;
        }
        default: return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
        case Type::Boolean: return real_;
        case Type::String: {
            double r = 0;
            return parseReal(str_, r) ? r : fallback;
        }
        default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
        // Tests the real field, because 0.5 has an integer part of 0 and must still count as true.
        case Type::Boolean: return real_ != 0;
        case Type::String:
            // Only these exact spellings are recognised, without trimming or case folding: "yes"
            // or "2" gives the fallback.
            if (str_ == "true" || str_ == "YES" || str_ == "1") return true;
            if (str_ == "false" || str_ == "NO" || str_ == "0") return false;
            return fallback;
        default: return fallback;
    }
}

const PlistValue& PlistValue::at(size_t i) const { return i < values_.size() ? values_[i] : nullValue(); }

const std::string& PlistValue::keyAt(size_t i) const { return i < keys_.size() ? keys_[i] : emptyString(); }

// Searches linearly in insertion order. The pointer leads into this value's own storage, so a
// later set() that adds a key may invalidate it.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &values_[i];
    return nullptr;
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    // A missing key gives the null value, whose own look-ups miss too, so v["a"]["b"] is null when
    // "a" is absent.
    return v ? *v : nullValue();
}

void PlistValue::set(const std::string& key, PlistValue v) {
    if (type_ != Type::Dict) return;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            // A replaced value keeps the key's original position, so keyAt() order does not
            // change.
            values_[i] = std::move(v);
            return;
        }
    }
    // Both vectors grow together; at(i) and keyAt(i) describe the same entry only while they stay
    // equally long.
    keys_.push_back(key);
    values_.push_back(std::move(v));
}

void PlistValue::append(PlistValue v) {
    if (type_ == Type::Array) values_.push_back(std::move(v));
}

// --- documents -----------------------------------------------------------------------------

bool parsePlist(std::string_view textIn, const std::string& what, PlistValue& out) {
    // Cleared before anything can fail. Reader::value leaves out alone when it rejects the top
    // element, so the null value set here is what the caller then sees.
    out = PlistValue();
    auto doc = parseXml(textIn, what);
    if (!doc) return false;  // logged by the gate
    const TiXmlElement* root = doc->RootElement();
    if (!root) {
        logError("%s: no root element", what.c_str());
        return false;
    }
    const TiXmlElement* top = root;
    if (root->ValueStr() == "plist") {
        // Only the first element inside <plist> is read; any siblings after it are ignored.
        top = root->FirstChildElement();
        if (!top) {
            logError("%s: empty property list", what.c_str());
            return false;
        }
    }
    Reader reader(what);
    return reader.value(top, out);
}

bool loadPlistFile(const std::string& name, PlistValue& out) {
    // Needed here as well, since a failed read returns before parsePlist could clear out.
    out = PlistValue();
    auto data = FileUtils::instance().getFileData(name);
    if (!data) {
        logError("Property list \"%s\" could not be read", name.c_str());
        return false;
    }
    return parsePlist(*data, name, out);
}

bool parsePlistPoint(std::string_view s, Vec2& out) {
    size_t i = 0;
    double a = 0, b = 0;
    // The end check turns down text with a tail, such as "{1,2}x", though trailing white space
    // passes.
    if (!pair(s, i, a, b) || !atEnd(s, i)) return false;
    out = Vec2(float(a), float(b));
    return true;
}

bool parsePlistSize(std::string_view s, Size& out) {
    Vec2 p;
    if (!parsePlistPoint(s, p)) return false;
    out = Size(p.x, p.y);
    return true;
}

bool parsePlistRect(std::string_view s, Rect& out) {
    size_t i = 0;
    double x = 0, y = 0, w = 0, h = 0;
    auto expect = [&](char c) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    };
    // For "{{1,2},{3,4}}" the index goes to 1 after the outer brace, 6 after the first pair, 7
    // after the comma, 12 after the second pair and 13, the end, after the last brace.
    if (!expect('{') || !pair(s, i, x, y) || !expect(',') || !pair(s, i, w, h) || !expect('}') || !atEnd(s, i))
        return false;
    out = Rect(float(x), float(y), float(w), float(h));
    return true;
}

}  // namespace eng
