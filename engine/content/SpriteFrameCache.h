#pragma once
// Sprite frames by name, loaded from frame sheets (.plist, see docs/formats.md). Each frame
// remembers the sheet that added it, so that removing a sheet removes exactly its frames.
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/content/SpriteFrame.h"

namespace eng {

class PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds every frame of the sheet; the texture is the metadata's textureFileName (beside the
    // sheet) or the sheet's name with ".png" for ".plist". A sheet already added is not read
    // again. Unreadable sheets and bad frames are logged and skipped.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Starts loading the sheet's texture on the texture loader, so that adding the sheet later
    // finds it decoded: a screen that is coming prepares its sheets while the current one shows.
    // Adds no frames; a sheet already added, or a texture missing or cached, asks nothing.
    void prefetchSpriteFramesWithFile(const std::string& plist);
    // The same from a sheet already read, named `sheet`, with the texture given.
    void addSpriteFramesWithPlist(const PlistValue& root, const std::string& sheet, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null, with a logged error, when no frame has that name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Null, silently.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    size_t frameCount() const { return frames_.size(); }

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    void addFromSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    // The metadata's textureFileName beside the sheet, or the sheet's name with ".png".
    static std::string textureFileOf(const PlistValue& root, const std::string& plist);
    void addFromPlist(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                      Texture2D* texture);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // "" when added one by one
    };
    std::map<std::string, Entry> frames_;
    std::set<std::string> sheets_;
};

}  // namespace eng
