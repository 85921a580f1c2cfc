#include "engine/effects/EffectsSupport.h"

#include "engine/base/Log.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/FileUtils.h"

namespace eng {

Texture2D* loadTextureForEffects(const std::string& file) { return TextureCache::instance().addImage(file); }

void addFrameSheetForEffects(const std::string& plist, const std::string&) {
    logError("Frame sheet \"%s\" not loaded: no sprite-frame cache", plist.c_str());
}

ImageQuad resolveImage(const std::string& name, bool logMissing) {
    ImageQuad q;
    if (!logMissing && !FileUtils::instance().isFileExist(name)) return q;
    Texture2D* t = loadTextureForEffects(name);
    if (!t) return q;
    q.texture = t;
    q.size = t->getContentSize();
    q.quad = Rect(Vec2(), q.size);
    return q;
}

}  // namespace eng
