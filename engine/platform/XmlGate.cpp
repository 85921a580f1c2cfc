#include "engine/platform/XmlGate.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Utf8.h"

namespace eng {

namespace {

// The depth scanner follows TinyXML's own reading of the markup rather than the XML grammar: a
// region it skips that TinyXML parses (or the other way round) could hide nesting from the count.
// Where the two readings could differ the text is rejected; where the scanner sees more markup
// than TinyXML it can only over-count, which is safe.
class DepthScanner {
public:
    DepthScanner(std::string_view text, int maxDepth) : t_(text), maxDepth_(maxDepth) {}

    std::string run() {
        size_t i = 0;
        while (i < t_.size()) {
            const size_t lt = t_.find('<', i);
            if (lt == std::string_view::npos) break;
            std::string err;
            i = markup(lt, err);
            if (!err.empty()) return err;
        }
        return "";
    }

private:
    bool at(size_t pos, std::string_view s) const { return t_.substr(pos, s.size()) == s; }

    bool atXmlDeclaration(size_t pos) const {
        if (t_.size() - pos < 5 || t_[pos + 1] != '?') return false;
        for (size_t k = 0; k < 3; ++k) {
            if (std::tolower(static_cast<unsigned char>(t_[pos + 2 + k])) != "xml"[k]) return false;
        }
        return true;
    }

    static std::string where(const char* what, size_t pos) {
        return std::string(what) + " at byte " + std::to_string(pos);
    }

    // Reads the markup starting at t_[lt] == '<'; returns the offset after it.
    size_t markup(size_t lt, std::string& err) {
        if (at(lt, "<!--")) return skipTo(lt, lt + 4, "-->", "unterminated comment", err);
        if (at(lt, "<![CDATA[")) return skipTo(lt, lt + 9, "]]>", "unterminated CDATA section", err);
        if (lt + 1 >= t_.size()) {
            err = where("unterminated markup", lt);
            return t_.size();
        }
        if (atXmlDeclaration(lt)) return declaration(lt, err);
        const unsigned char next = static_cast<unsigned char>(t_[lt + 1]);
        if (next == '/') {
            const size_t end = skipTo(lt, lt + 2, ">", "unterminated end tag", err);
            // TinyXML reads a stray end tag outside any element as an unknown node.
            if (depth_ > 0) --depth_;
            return end;
        }
        const bool elementStart = std::isalpha(next) || next == '_' || next >= 127;
        if (!elementStart) {
            // "<!DOCTYPE", "<?pi" and anything else TinyXML does not know end at the first '>'.
            return skipTo(lt, lt + 1, ">", "unterminated markup", err);
        }
        return startTag(lt, err);
    }

    size_t skipTo(size_t start, size_t from, std::string_view end, const char* what, std::string& err) {
        const size_t pos = t_.find(end, from);
        if (pos == std::string_view::npos) {
            err = where(what, start);
            return t_.size();
        }
        return pos + end.size();
    }

    size_t startTag(size_t lt, std::string& err) {
        char quote = 0;
        size_t j = lt + 1;
        for (; j < t_.size(); ++j) {
            const char c = t_[j];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= t_.size()) {
            err = where(quote ? "unterminated attribute value" : "unterminated tag", lt);
            return t_.size();
        }
        if (t_[j - 1] != '/' && ++depth_ > maxDepth_) {
            err = where(("elements nested deeper than " + std::to_string(maxDepth_)).c_str(), lt);
        }
        findRepeatedAttributes(lt + 1, j);
        return j + 1;
    }

public:
    struct Range {
        size_t begin, end;
        std::string name;
    };
    // Attributes whose name came earlier in the same tag: [white space before it, its value's end).
    const std::vector<Range>& repeats() const { return repeats_; }

private:
    static bool isNameChar(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 128;
    }

    // Reads name="value" pairs of the tag t_[from, end); stops at the first shape it does not
    // know (TinyXML then judges the tag itself).
    void findRepeatedAttributes(size_t from, size_t end) {
        size_t k = from;
        while (k < end && isNameChar(t_[k])) ++k;  // the element's name
        std::vector<std::string_view> seen;
        while (k < end) {
            const size_t before = k;
            while (k < end && isAsciiSpace(t_[k])) ++k;
            if (k == before) return;
            const size_t nameStart = k;
            while (k < end && isNameChar(t_[k])) ++k;
            if (k == nameStart) return;
            const std::string_view name = t_.substr(nameStart, k - nameStart);
            while (k < end && isAsciiSpace(t_[k])) ++k;
            if (k >= end || t_[k] != '=') return;
            ++k;
            while (k < end && isAsciiSpace(t_[k])) ++k;
            if (k >= end || (t_[k] != '"' && t_[k] != '\'')) return;
            const size_t close = t_.find(t_[k], k + 1);
            if (close == std::string_view::npos || close >= end) return;
            k = close + 1;
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                repeats_.push_back({before, k, std::string(name)});
            else
                seen.push_back(name);
        }
    }

    std::vector<Range> repeats_;

    // TinyXML ends "<?xml ...>" at the first '>' outside the quoted value of an attribute it
    // recognises. Only the plain shape name="value" (value without white space, closed before
    // that '>') is accepted, so that both readings end at the same '>'.
    size_t declaration(size_t lt, std::string& err) {
        const size_t end = t_.find('>', lt);
        if (end == std::string_view::npos) {
            err = where("unterminated XML declaration", lt);
            return t_.size();
        }
        for (size_t k = lt + 5; k < end; ++k) {
            const char c = t_[k];
            if (c == '"' || c == '\'') {
                err = where("quote outside an attribute value in the XML declaration", k);
                return t_.size();
            }
            if (c != '=') continue;
            size_t q = k + 1;
            while (q < end && isAsciiSpace(t_[q])) ++q;
            if (q >= end || (t_[q] != '"' && t_[q] != '\'')) continue;
            const size_t close = t_.find(t_[q], q + 1);
            if (close == std::string_view::npos || close > end) {
                err = where("'>' inside an attribute value of the XML declaration", q);
                return t_.size();
            }
            for (size_t v = q + 1; v < close; ++v) {
                if (isAsciiSpace(t_[v])) {
                    err = where("white space inside an attribute value of the XML declaration", q);
                    return t_.size();
                }
            }
            k = close;
        }
        return end + 1;
    }

    static bool isAsciiSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    std::string_view t_;
    int maxDepth_;
    int depth_ = 0;
};

}  // namespace

namespace {

// The gate's checks; `scanner` is left with what it found (repeated attributes).
std::string gateCheck(std::string_view text, const XmlGateLimits& limits, DepthScanner& scanner) {
    if (text.size() > limits.maxBytes) {
        return "larger than " + std::to_string(limits.maxBytes) + " bytes";
    }
    size_t bad = 0;
    if (!isValidUtf8(text, &bad)) return "invalid UTF-8 at byte " + std::to_string(bad);
    // TinyXML reads a NUL-terminated copy: text after a NUL would silently vanish.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) return "NUL byte at byte " + std::to_string(nul);
    return scanner.run();
}

}  // namespace

std::string xmlGateCheck(std::string_view text, const XmlGateLimits& limits) {
    DepthScanner scanner(text, limits.maxDepth);
    return gateCheck(text, limits, scanner);
}

std::unique_ptr<TiXmlDocument> parseXml(std::string_view text, const std::string& what,
                                        TiXmlEncoding encoding, const XmlGateLimits& limits) {
    DepthScanner scanner(text, limits.maxDepth);
    const std::string reason = gateCheck(text, limits, scanner);
    if (!reason.empty()) {
        logError("XML %s rejected: %s", what.c_str(), reason.c_str());
        return nullptr;
    }
    // TinyXML refuses a whole document for one repeated attribute; the first value counts and
    // the rest of the document is kept.
    std::string copy;
    copy.reserve(text.size());
    size_t from = 0;
    for (const auto& r : scanner.repeats()) {
        logError("XML %s: attribute \"%s\" repeated in one element, the first value kept", what.c_str(),
                 r.name.c_str());
        copy.append(text.substr(from, r.begin - from));
        from = r.end;
    }
    copy.append(text.substr(from));
    auto doc = std::make_unique<TiXmlDocument>(what.c_str());
    doc->Parse(copy.c_str(), nullptr, encoding);
    if (doc->Error()) {
        logError("XML %s: parse error \"%s\" at row %d, column %d", what.c_str(), doc->ErrorDesc(),
                 doc->ErrorRow(), doc->ErrorCol());
        return nullptr;
    }
    if (!doc->RootElement()) {
        logError("XML %s: no root element", what.c_str());
        return nullptr;
    }
    return doc;
}

std::unique_ptr<TiXmlDocument> loadXmlFile(const std::string& name, TiXmlEncoding encoding) {
    const XmlGateLimits limits;
    const auto data = FileUtils::instance().getFileData(name, limits.maxBytes);
    if (!data) {
        logError("XML %s: cannot read the file", name.c_str());
        return nullptr;
    }
    return parseXml(*data, name, encoding, limits);
}

}  // namespace eng
