// UI layout files (.json) → widget trees.
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/effects/UIWidget.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

using nlohmann::json;

// The text check allows 68 nested brackets. A widget at depth d sits inside 2 + 2d of them (the
// document's brace, its own, and a brace and a list bracket per ancestor), so 68 admits widgets
// down to depth 33.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxWidgets = 20000;
constexpr size_t kMaxBytes = size_t(4) << 20;

// Bracket nesting of a JSON text, strings skipped; the tree builder and the parser stay bounded.
int nestingDepth(const std::string& s) {
    // An unmatched closing bracket can take depth below zero. That does not matter here, since
    // worst never falls and judging the syntax is left to the parser.
    int depth = 0, worst = 0;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string. If the backslash is the last character, i passes the end and the loop stops.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The increment comes first so the bracket just opened counts: {"a":[1]} gives 2.
            worst = std::max(worst, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return worst;
}

// Turns one document into widgets. count runs across the whole recursion, so each document needs a
// fresh Builder.
struct Builder {
    std::string what;
    size_t count = 0;

    float number(const json& j, const char* key, float fallback, const std::string& name) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        // The type test must come first, because get<double>() throws on a string or list. The 1e7
        // bound keeps build's int casts in range, and whole numbers up to it are exact in a float,
        // so tags and z-orders survive the trip.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > 1e7) {
            logError("UI layout %s: widget \"%s\": \"%s\" is not a number; default kept", what.c_str(), name.c_str(), key);
            return fallback;
        }
        return it->get<float>();
    }
    bool boolean(const json& j, const char* key, bool fallback, const std::string& name) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (it->is_boolean()) return it->get<bool>();
        // Integers pass as booleans, 0 being false and the rest true; a fraction such as 1.0 is
        // logged and the default kept.
        if (it->is_number_integer()) return it->get<long long>() != 0;
        logError("UI layout %s: widget \"%s\": \"%s\" is not a boolean; default kept", what.c_str(), name.c_str(), key);
        return fallback;
    }
    std::string text(const json& j, const char* key, const std::string& name) {
        auto it = j.find(key);
        if (it == j.end()) return "";
        if (it->is_string()) return it->get<std::string>();
        // A label may give its text as a bare integer: 100 becomes "100", while 1.5 is logged and
        // ignored.
        if (it->is_number_integer()) return std::to_string(it->get<long long>());
        logError("UI layout %s: widget \"%s\": \"%s\" is not a string; ignored", what.c_str(), name.c_str(), key);
        return "";
    }

    // Returns null for a skipped widget. Children are built by recursion, one level deeper, before
    // the widget itself is returned.
    UIWidget* build(const json& j, int depth) {
        if (!j.is_object()) {
            logError("UI layout %s: a widget is not an object; skipped", what.c_str());
            return nullptr;
        }
        // Each object is counted before its type is known, so unknown types use up the limit too.
        // Once the count is past the limit it stays there, and every later widget is refused as
        // well.
        if (depth > kMaxDepth || ++count > kMaxWidgets) {
            logError("UI layout %s: too deep or too many widgets; the rest is skipped", what.c_str());
            return nullptr;
        }
        const std::string name = text(j, "name", "?");
        const std::string type = text(j, "type", name);
        UIWidget* w = nullptr;
        // Either key alone makes the size explicit. This has to be known before the images load,
        // because loading may otherwise take the size from the image.
        const bool sized = j.contains("width") || j.contains("height");
        if (type == "Layout") {
            w = UILayout::create();
        } else if (type == "Button") {
            auto* b = UIButton::create();
            b->setSizeExplicitly(sized);
            b->loadTextures(text(j, "normal", name), text(j, "pressed", name), text(j, "disabled", name));
            b->setEnabled(boolean(j, "enabled", true, name));
            w = b;
        } else if (type == "ImageView") {
            auto* v = UIImageView::create();
            v->setSizeExplicitly(sized);
            v->loadTexture(text(j, "image", name));
            w = v;
        } else if (type == "LabelAtlas") {
            auto* l = UILabelAtlas::create();
            l->setProperty(text(j, "text", name), text(j, "charMap", name), int(number(j, "itemWidth", 0, name)),
                           int(number(j, "itemHeight", 0, name)), text(j, "startChar", name));
            w = l;
        } else {
            logError("UI layout %s: widget \"%s\" has unknown type \"%s\"; skipped with its children", what.c_str(),
                     name.c_str(), type.c_str());
            return nullptr;
        }
        w->setName(text(j, "name", name));
        // Read after the type's own set-up, so a layout giving only "width" keeps the height the
        // widget has by now.
        const Size cs = w->getContentSize();
        if (sized) w->setContentSize(Size(number(j, "width", cs.width, name), number(j, "height", cs.height, name)));
        const Vec2 anchor = w->getAnchorPoint();
        w->setAnchorPoint(Vec2(number(j, "anchorX", anchor.x, name), number(j, "anchorY", anchor.y, name)));
        w->setPosition(number(j, "x", 0, name), number(j, "y", 0, name));
        w->setVisible(boolean(j, "visible", true, name));
        // A missing key keeps the touch setting the widget type was created with.
        w->setTouchEnabled(boolean(j, "touchEnabled", w->isTouchEnabled(), name));
        w->setTag(int(number(j, "tag", 0, name)));
        w->setZOrder(int(number(j, "zOrder", 0, name)));
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                logError("UI layout %s: children of \"%s\" are not a list; ignored", what.c_str(), name.c_str());
            } else {
                // A child's own build call has already set its z-order and tag, which are handed
                // on to addChild here. A null child is left out and its siblings are still built.
                for (const json& c : *it)
                    if (UIWidget* child = build(c, depth + 1)) w->addChild(child, child->getZOrder(), child->getTag());
            }
        }
        return w;
    }
};

// Stands in for the tree on each failure, so callers get a layout and never null.
UIWidget* emptyRoot() {
    UILayout* l = UILayout::create();
    l->setName("");
    return l;
}

}  // namespace

UIWidget* widgetFromJsonText(const std::string& text, const std::string& what, const std::string& baseDir) {
    // Size and nesting are checked on the raw text, before the parser builds anything from it.
    if (text.size() > kMaxBytes || nestingDepth(text) > kMaxDepth + 4) {
        logError("UI layout %s: too large or too deeply nested; no widgets", what.c_str());
        return emptyRoot();
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logError("UI layout %s: not a JSON object; no widgets", what.c_str());
        return emptyRoot();
    }
    // An absent version is accepted silently; a different one is only logged and reading goes on.
    if (auto v = doc.find("version"); v != doc.end() && !(v->is_number_integer() && v->get<long long>() == 1))
        logError("UI layout %s: unknown version; reading it as version 1", what.c_str());
    // Sheets are registered before the tree is built, since widgets may name sprite frames from
    // them.
    if (auto t = doc.find("textures"); t != doc.end() && t->is_array()) {
        for (const json& sheet : *t) {
            if (!sheet.is_string()) continue;
            std::string path = sheet.get<std::string>();
            // The path as written wins, and baseDir is tried only when that file does not exist.
            // The two are joined without a separator, so baseDir must end in one.
            if (!FileUtils::instance().isFileExist(path) && !baseDir.empty() &&
                FileUtils::instance().isFileExist(baseDir + path))
                path = baseDir + path;
            addFrameSheetForEffects(path);
        }
    }
    auto root = doc.find("root");
    if (root == doc.end()) {
        logError("UI layout %s: no \"root\" widget; no widgets", what.c_str());
        return emptyRoot();
    }
    Builder b{what};
    UIWidget* w = b.build(*root, 0);
    return w ? w : emptyRoot();
}

// The file's own folder becomes baseDir, so texture sheets can lie beside the layout.
UIWidget* widgetFromJsonFile(const std::string& file) {
    auto text = FileUtils::instance().getFileData(file, kMaxBytes);
    if (!text) {
        logError("UI layout \"%s\" could not be read; no widgets", file.c_str());
        return emptyRoot();
    }
    return widgetFromJsonText(*text, file, folderOf(file));
}

}  // namespace eng
