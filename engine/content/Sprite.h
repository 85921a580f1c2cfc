#pragma once
// An image node: a texture rectangle (from a file or a sprite frame) drawn as one quad, with
// flips, colour tint and opacity. The content size is the untrimmed image size; trimmed frames
// are drawn at their offset inside it.
#include <string>

#include "engine/base/Ref.h"
#include "engine/content/SpriteFrame.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture2D.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing).
    static Sprite* create();
    // Null (logged) when the file or frame cannot be found.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init();
    // Each (re)initialises the sprite with another image: texture, rectangle and content size
    // change; position, scale, colour and the rest stay. False (logged, sprite unchanged) when
    // the image cannot be found.
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // Shows another frame (texture, rectangle, offset and untrimmed size).
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    bool setDisplayFrameName(const std::string& name);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new frame of what is shown now (autoreleased).
    SpriteFrame* displayFrame() const;

    Texture2D* getTexture() const { return texture_.get(); }
    // Keeps the rectangle; an empty sprite takes the whole texture.
    void setTexture(Texture2D* texture);
    // The texture rectangle in pixels (origin top-left); content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    const Vec2& getOffsetPosition() const { return offset_; }

    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    // The frame name or file the current image came from ("" for a bare texture).
    const std::string& getResourceName() const { return resourceName_; }
    bool isResourceFrame() const { return resourceIsFrame_; }

    // The node-space quad and its texture coordinates as they are drawn (flips applied).
    void quad(Vec2 corners[4], Vec2 uvs[4]) const;
    void draw(const DrawContext& ctx) override;

public:
    Sprite();
protected:
    void setImage(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& size);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    BlendMode blend_ = BlendMode::Alpha;
    std::string resourceName_;
    bool resourceIsFrame_ = false;
};

// A node whose sprite children share its texture. Its subtree is drawn in the usual order, but
// what it emits is gathered and reaches the device as one call per run of one texture and blend
// mode: one call for a batch whose children all share its texture. A child with another texture
// is still added (and drawn in its place, in a call of its own) but reported.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    bool init(Texture2D* texture, unsigned capacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void visit(const DrawContext& ctx) override;

public:
    SpriteBatchNode() = default;
private:
    RefPtr<Texture2D> texture_;
    TriangleBatcher batcher_;
};

}  // namespace eng
