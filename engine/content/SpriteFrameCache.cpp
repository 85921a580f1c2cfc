/*
 * Keeps sprite frames by name, each with the sheet it came from. Adds by file go through
 * addFromSheet, which skips a listed sheet and parses the plist, to addFromPlist, which settles
 * the texture, checks each frame and stores the good ones. sheets_ decides whether a sheet is read
 * at all, so a removal that takes a sheet's frames also unlists the sheet; otherwise the next add
 * would return early and leave them missing.
 */
#include "engine/content/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/Plist.h"
#include "engine/content/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The last dot counts only after the last slash, so a dotted folder is not cut: "a.b/sheet" gives
// "a.b/sheet.png", "ui/sheet.plist" gives "ui/sheet.png".
std::string pngBeside(const std::string& plist) {
    const size_t dot = plist.find_last_of('.');
    const size_t slash = plist.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {
const ResetHook kResetFrames(ResetScope::Engine, reset_order::kCaches,
                             [] { SpriteFrameCache::instance().removeSpriteFrames(); });
}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { addFromSheet(plist, "", nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    addFromSheet(plist, textureFile, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Refused here because addFromSheet takes null to mean that the sheet names its own texture; a
    // caller's failed load would otherwise pick that one unnoticed.
    if (!texture) {
        logError("SpriteFrameCache: no texture for \"%s\"", plist.c_str());
        return;
    }
    addFromSheet(plist, "", texture);
}

void SpriteFrameCache::addSpriteFramesWithPlist(const PlistValue& root, const std::string& sheet, Texture2D* texture) {
    if (!texture) {
        logError("SpriteFrameCache: no texture for \"%s\"", sheet.c_str());
        return;
    }
    if (sheets_.count(sheet)) return;
    addFromPlist(root, sheet, "", texture);
}

void SpriteFrameCache::addFromSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture) {
    // The string is the key exactly as given, so a sheet must be removed under the spelling it was
    // added with. A second add with another texture changes nothing while the sheet is listed.
    if (sheets_.count(plist)) return;
    PlistValue root;
    if (!loadPlistFile(plist, root)) return;  // logged
    addFromPlist(root, plist, textureFile, texture);
}

std::string SpriteFrameCache::textureFileOf(const PlistValue& root, const std::string& plist) {
    const std::string meta = root["metadata"]["textureFileName"].asString();
    return meta.empty() ? pngBeside(plist) : folderOf(plist) + meta;
}

void SpriteFrameCache::prefetchSpriteFramesWithFile(const std::string& plist) {
    if (sheets_.count(plist)) return;
    PlistValue root;
    if (!loadPlistFile(plist, root)) return;  // logged
    // Resolved by the same function as in addFromPlist, so the later add asks the texture cache
    // for the same file. The sheet is not listed here, or that add would be skipped.
    const std::string file = textureFileOf(root, plist);
    // A texture that will not load is left for the sheet's real load to report.
    if (!FileUtils::instance().isFileExist(file) || TextureCache::instance().textureForKey(file)) return;
    TextureCache::instance().addImageAsync(file, nullptr);
}

void SpriteFrameCache::addFromPlist(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                                    Texture2D* texture) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        logError("SpriteFrameCache: \"%s\" has no frames dictionary", plist.c_str());
        return;
    }
    // A given texture wins, then a given file name, then what the sheet itself says.
    if (!texture) {
        const std::string file = textureFile.empty() ? textureFileOf(root, plist) : textureFile;
        texture = TextureCache::instance().addImage(file);
        if (!texture) {
            logError("SpriteFrameCache: texture \"%s\" of \"%s\" not loaded, no frames added", file.c_str(),
                     plist.c_str());
            return;
        }
    }
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // Listed only once the dictionary and texture are there, so a sheet that failed earlier is
    // tried again. Frames skipped below do not unlist it.
    sheets_.insert(plist);
    for (size_t i = 0; i < frames->size(); ++i) {
        const std::string& name = frames->keyAt(i);
        const PlistValue& f = frames->at(i);
        Rect rect;
        if (!parsePlistRect(f["frame"].asString(), rect)) {
            logError("SpriteFrameCache: frame \"%s\" of \"%s\" has no valid rectangle, skipped", name.c_str(),
                     plist.c_str());
            continue;
        }
        const bool rotated = f["rotated"].asBool(false);
        // The rectangle holds the upright size, while a rotated frame lies in the texture with its
        // sides swapped: 10x6 at (16,0) covers x 16 to 22 and y 0 to 10.
        const float areaW = rotated ? rect.size.height : rect.size.width;
        const float areaH = rotated ? rect.size.width : rect.size.height;
        if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + areaW > tw || rect.origin.y + areaH > th) {
            logError("SpriteFrameCache: frame \"%s\" of \"%s\" lies outside its %gx%g texture, skipped", name.c_str(),
                     plist.c_str(), double(tw), double(th));
            continue;
        }
        Vec2 offset;
        if (f.contains("offset") && !parsePlistPoint(f["offset"].asString(), offset)) {
            logError("SpriteFrameCache: frame \"%s\" of \"%s\": bad offset, using {0,0}", name.c_str(), plist.c_str());
            offset = Vec2();
        }
        Size source = rect.size;
        if (f.contains("sourceSize") && !parsePlistSize(f["sourceSize"].asString(), source)) {
            logError("SpriteFrameCache: frame \"%s\" of \"%s\": bad sourceSize, using the frame size", name.c_str(),
                     plist.c_str());
            source = rect.size;
        }
        // A size smaller than the rectangle is art that reaches beyond its frame (bleed), drawn
        // centred on it as a trimmed frame is; a size with no area means none was meant.
        if (source.width <= 0 || source.height <= 0) source = rect.size;
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, source);
        frame->setName(name);
        // A frame of the same name is replaced, whichever sheet added it, and now belongs to this
        // sheet: removing the earlier one leaves it in place.
        frames_[name] = Entry{frame, plist};
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        logError("SpriteFrameCache: addSpriteFrame needs a frame and a name (\"%s\")", name.c_str());
        return;
    }
    frame->setName(name);
    frames_[name] = Entry{frame, ""};
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) logError("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return f;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the cache; a caller that keeps it past a removal needs its own
    // RefPtr.
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::erase_if(frames_, [&](const auto& kv) { return kv.second.sheet == plist; });
    sheets_.erase(plist);
}

// A sheet that lost some of its frames is read again by the next add.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // Before the erase, which destroys the entry holding this name. The sheet's other frames stay
    // until the next add replaces them with new objects.
    sheets_.erase(it->second.sheet);
    frames_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::erase_if(frames_, [this](const auto& kv) {
        // A count of 1 is the cache's own reference. Losing a single frame is enough to unlist its
        // sheet.
        if (kv.second.frame->getReferenceCount() != 1) return false;
        sheets_.erase(kv.second.sheet);
        return true;
    });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace eng
