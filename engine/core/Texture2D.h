#pragma once
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/core/Renderer.h"

namespace eng {

// A texture: its pixel size (one pixel is one scene point) and the device's handle, which is
// null on the null device.
class Texture2D : public Ref {
public:
    static Texture2D* create(int width, int height, std::unique_ptr<TextureHandle> handle,
                             const std::string& path = "");

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getPath() const { return path_; }
    TextureHandle* getHandle() const { return handle_.get(); }

    // Smooth (linear) or aliased (nearest) sampling.
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    void setAliasTexParameters() { antiAlias_ = false; }
    bool isAntiAlias() const { return antiAlias_; }

private:
    Texture2D() = default;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    std::unique_ptr<TextureHandle> handle_;
    bool antiAlias_ = true;
};

}  // namespace eng
