#pragma once
// The 3-2-1 count-down after "continue", over a still picture of the level; popping it lets
// the level run again.
#include "engine/base/Ref.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class RenderTexture;
class Sprite;
}  // namespace eng
class LevelOverlayHooks;

class CountDownLayer : public eng::Scene {
public:
    static constexpr float kStep = 0.5f;

    // When the count ends, `level` (if any) runs again.
    static CountDownLayer* createWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level);
    bool initWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level);

    void countDown(float dt);
    // The digit on screen (3, 2, 1), kept as the digit sprite's tag.
    int getDigit() const;

private:
    eng::RefPtr<eng::RenderTexture> snapshot_;
    eng::Sprite* digit_ = nullptr;
    LevelOverlayHooks* level_ = nullptr;
};
