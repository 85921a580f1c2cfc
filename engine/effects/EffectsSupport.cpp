#include "engine/effects/EffectsSupport.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/FileUtils.h"

namespace eng {

Texture2D* loadTextureForEffects(const std::string& file) {
    const std::string full = FileUtils::instance().fullPathForFilename(file);
    RenderDevice& device = Director::instance().getRenderDevice();
    DecodedImage img = device.decodeImage(full);
    if (!img.ok()) {
        logError("Texture \"%s\" could not be loaded", file.c_str());
        return nullptr;
    }
    return Texture2D::create(img.width, img.height, device.createTexture(img), full);
}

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
