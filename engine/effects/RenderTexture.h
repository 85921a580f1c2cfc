#pragma once
// A texture that scenes and nodes are drawn into: a still picture of the running level behind an
// overlay. The target always covers the whole design area, whatever its pixel size (1280 × 720
// and the window size are both fine).
//
// Like GL render targets, the picture is stored bottom-up (row 0 is the design area's bottom),
// so a sprite of the texture must be flipped vertically to show it upright; getSprite() is, and
// it is scaled to cover the design area. On the null device the texture has its size and no
// pixels, and drawing into it does nothing.
#include "engine/content/Sprite.h"
#include "engine/core/Node.h"

namespace eng {

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    bool init(int width, int height);

    // Drawing between begin() and end() goes into the texture, cleared to the clear colour
    // (transparent by default).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Draws a node (and its children) into the texture; only between begin() and end().
    void drawNode(Node* node);
    // The running scene into the texture: begin, draw, end.
    void renderScene();
    void setClearColor(const Color4B& c) { clear_ = c; }

    Texture2D* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }
    // A new sprite of the texture for an overlay to show the picture: flipped vertically and
    // scaled so that it covers the design area whatever the texture's pixel size (a plain sprite
    // of a 1280 × 720 texture would be 1280 × 720 points and show only part of the level).
    Sprite* createSprite() const;

public:
    RenderTexture() = default;

private:
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;  // also a child, kept should someone remove it
    Color4B clear_{0, 0, 0, 0};
    bool drawing_ = false;
};

}  // namespace eng
