/*
 * Turns an image name into a texture, a size and a quad, trying loaded sprite frames before an
 * image file, and fills the frame cache from sheets.
 */
#include "engine/effects/EffectsSupport.h"

#include "engine/content/SpriteFrame.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace eng {

Texture2D* loadTextureForEffects(const std::string& file) { return TextureCache::instance().addImage(file); }

void addFrameSheetForEffects(const std::string& plist, const std::string& image) {
    if (image.empty()) SpriteFrameCache::instance().addSpriteFramesWithFile(plist);
    else SpriteFrameCache::instance().addSpriteFramesWithFile(plist, image);
}

ImageQuad resolveImage(const std::string& name, bool logMissing) {
    ImageQuad q;
    if (SpriteFrame* f = SpriteFrameCache::instance().findSpriteFrame(name)) {
        q.texture = f->getTexture();
        q.size = f->getOriginalSize();
        q.quad = f->trimmedQuad();
        f->textureCoords(q.uv);
        return q;
    }
    // Checked first so that a missing optional image never reaches the texture cache.
    if (!logMissing && !FileUtils::instance().isFileExist(name)) return q;
    Texture2D* t = loadTextureForEffects(name);
    if (!t) return q;
    q.texture = t;
    q.size = t->getContentSize();
    // A plain file is not trimmed, so the quad covers the full size.
    q.quad = Rect(Vec2(), q.size);
    return q;
}

}  // namespace eng
