/*
 * Draws nodes or the running scene into an off-screen texture and makes sprites that show the
 * result upright. init() creates the render target and a child sprite, and must succeed before
 * anything else is used. Drawing is a bracket: begin() opens the target and sets drawing_,
 * drawNode() visits nodes with the flipped context, and end() closes it. renderScene() runs the
 * whole bracket itself.
 */
#include "engine/effects/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {
constexpr int kMaxSide = 8192;

// Scene points → the target, bottom-up.
DrawContext targetContext() {
    DrawContext ctx;
    ctx.device = &Director::instance().getRenderDevice();
    const Size design = Director::instance().getWinSize();
    // Turns y upside down: with a design height of 720, y = 0 lands on 720 and y = 720 on 0.
    ctx.world = Affine{1, 0, 0, -1, 0, design.height};
    // The target covers the design area, stored bottom-up: the same area after the flip.
    ctx.culls = true;
    ctx.view = Rect(Vec2(), design);
    return ctx;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) { return createAutoreleased<RenderTexture>(width, height); }

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        logError("RenderTexture: size %d x %d out of range", width, height);
        return false;
    }
    RenderDevice& device = Director::instance().getRenderDevice();
    texture_ = Texture2D::create(width, height, device.createRenderTarget(width, height));
    sprite_ = createSprite();
    addChild(sprite_.get());
    return true;
}

Sprite* RenderTexture::createSprite() const {
    Sprite* s = Sprite::createWithTexture(texture_.get());
    s->setFlipY(true);
    const Size design = Director::instance().getWinSize();
    // Scale is design size over pixel size, so 640 pixels across a 1280-point design area give 2.
    s->setScaleX(design.width / float(texture_->getPixelsWide()));
    s->setScaleY(design.height / float(texture_->getPixelsHigh()));
    return s;
}

void RenderTexture::begin() {
    if (drawing_) {
        logError("RenderTexture: begin() twice");
        return;
    }
    drawing_ = true;
    Director::instance().getRenderDevice().beginTarget(texture_.get(), clear_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The colour is stored, so later plain begin() calls clear to it too.
    setClearColor(Color4F{r, g, b, a}.toBytes());
    begin();
}

void RenderTexture::end() {
    if (!drawing_) {
        logError("RenderTexture: end() without begin()");
        return;
    }
    drawing_ = false;
    Director::instance().getRenderDevice().endTarget();
}

void RenderTexture::drawNode(Node* node) {
    if (!drawing_ || !node) {
        logError("RenderTexture: drawNode outside begin()/end()");
        return;
    }
    node->visit(targetContext());
}

void RenderTexture::renderScene() {
    Scene* scene = Director::instance().getRunningScene();
    begin();
    // With no running scene the target is still opened and closed, which leaves it cleared.
    if (scene && drawing_) scene->visit(targetContext());
    end();
}

}  // namespace eng
