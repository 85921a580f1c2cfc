/*
 * Puts one scene with one layer on the director. The layer takes touches one at a time and flips
 * its panel between two colours, while the back key goes out as a message, leaving the decision to
 * quit to whoever receives it.
 */
#pragma once
// A stand-in application for builds without the game's application delegate: one screen with a
// coloured panel that changes colour when touched; the back key asks the host to quit.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/MessageBridge.h"

namespace host {

class DemoLayer : public eng::LayerColor {
public:
    static DemoLayer* create() { return eng::createAutoreleased<DemoLayer>(); }
    bool init() {
        if (!initWithColor(eng::Color4B{20, 30, 60, 255})) return false;
        panel_ = eng::LayerColor::create(eng::Color4B{220, 60, 40, 255}, 200, 120);
        // With the position as the lower-left corner, the 200 by 120 panel is centred on the 800
        // by 480 design: 300 is left on both sides, 180 above and below.
        panel_->setPosition(300, 180);
        addChild(panel_, 1);
        setTouchMode(eng::TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(eng::Touch* t) override {
        // Returning false leaves a touch outside the panel unclaimed.
        if (!panel_->boundingBox().containsPoint(t->getLocation())) return false;
        lit_ = !lit_;
        panel_->setColor(lit_ ? eng::Color3B{60, 200, 90} : eng::Color3B{220, 60, 40});
        return true;
    }
    // The host's receiver compares this exact name, so both must change together.
    void keyBackClicked() override { eng::MessageBridge::instance().send("quitGame"); }

private:
    eng::LayerColor* panel_ = nullptr;
    bool lit_ = false;
};

class DemoApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto& d = eng::Director::instance();
        d.setDesignResolutionSize(800, 480);
        d.setAnimationInterval(1.0 / 60.0);
        eng::Scene* s = eng::Scene::create();
        s->addChild(DemoLayer::create());
        d.runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace host
