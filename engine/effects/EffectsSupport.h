#pragma once
// Small helpers shared by the effect nodes: images by name, as sprite frames or files.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/core/Texture2D.h"

namespace eng {

// The texture of an image file (asset name or absolute path) through the texture cache; null
// (logged) when it cannot be loaded.
Texture2D* loadTextureForEffects(const std::string& file);

// An image ready to draw as one quad: its untrimmed size, the drawn rectangle inside it (trimmed
// frames cover less), and the texture coordinates of that rectangle's corners (bottom-left,
// bottom-right, top-left, top-right; rotated frames are handled here).
struct ImageQuad {
    RefPtr<Texture2D> texture;
    Size size;
    Rect quad;
    Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    bool ok() const { return size.width > 0 && size.height > 0; }
};

// Adds a frame sheet (and its image) to the sprite-frame cache; logged when unreadable.
void addFrameSheetForEffects(const std::string& plist, const std::string& image = "");

// A sprite frame of the frame cache by that name, else an image file. Not ok (logged when
// `logMissing`) when neither exists.
ImageQuad resolveImage(const std::string& name, bool logMissing = true);

}  // namespace eng
