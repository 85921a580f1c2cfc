#pragma once
#include <optional>

#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class Sprite;
}

// The first screen: the launch image, then the studio logo fading in; 3 s after launch it creates
// the shared tools and the profile and pushes the main menu scene over itself.
class LogoLayer : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "LogoLayer"; }
    static eng::Scene* scene();
    static LogoLayer* create();
    bool init();

    void loadingStart(float dt);
    void loadingMiddle(float dt);
    void loadingEnd(float dt);

    // A level to enter instead of the main menu (the desktop host's --level): mode 0 story
    // (level), 1 challenge (level = big, small), 2 endless. Set before the logo ends.
    struct DirectLevel {
        int mode = 0;
        int level = 0;
        int small = 0;
    };
    static void setDirectLevel(std::optional<DirectLevel> level);

private:
    eng::Sprite* logo_ = nullptr;
};
