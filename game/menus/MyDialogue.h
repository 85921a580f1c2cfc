#pragma once
// The modal message box: a background with a close button and one line of text. While it is
// shown it swallows every touch, so nothing beneath it reacts. The creator positions it (usually
// at the window centre) and adds it, usually at z-order 20.
#include <string>

#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class LabelTTF;
class Menu;
class MenuItem;
class Sprite;
}  // namespace eng

class MyDialogue : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "MyDialogue"; }
    static MyDialogue* create();
    bool init();

    void setText(const std::string& text);
    // Turns the box into the about box.
    void setAboutBkg();
    void close(eng::Ref* sender);

    bool onTouchBegan(eng::Touch*) override { return true; }

    eng::Sprite* getBackground() const { return bkg_; }
    eng::LabelTTF* getLabel() const { return label_; }
    eng::MenuItem* getCloseItem() const { return closeItem_; }

private:
    eng::Sprite* bkg_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItem* closeItem_ = nullptr;
    eng::LabelTTF* label_ = nullptr;
};
