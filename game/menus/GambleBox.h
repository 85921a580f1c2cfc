#pragma once
// The lottery overlay: a coin draw and two diamond draws. The first draw of each kind is free
// with a fixed prize, the second pays another fixed prize, later ones are weighted by tier. The
// opener adds it over its scene at z-order 111, disables its own input and re-enables it in the
// close call-back.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "game/menus/GambleRules.h"

namespace eng {
class LabelAtlas;
class Sprite;
class UILabelAtlas;
class UILayer;
class UIWidget;
}  // namespace eng

// Tags of the free-draw badges, by kind.
inline constexpr int kFreeBadgeTag[kGambleKindCount] = {12343, 12344, 12345};
// Fixed prizes of the free first draw and of the second draw, by kind.
inline constexpr int kFirstDrawPrize[kGambleKindCount] = {600, 8, 15};
inline constexpr int kSecondDrawPrize[kGambleKindCount] = {1500, 6, 12};
inline constexpr float kGambleSpinFrameTime = 0.1f;
inline constexpr int kGambleSpinLoops = 5;

class GambleBox : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "GambleBox"; }
    static GambleBox* create();
    bool init();
    ~GambleBox() override;

    // The prize label of a draw kind.
    eng::LabelAtlas* prizeLabel(int kind) const {
        return kind >= 0 && kind < kGambleKindCount ? prizeLabels_[kind] : nullptr;
    }

    template <class T>
    void setCloseCallBack(T* target, void (T::*handler)()) {
        closeTarget_ = target;
        closeHandler_ = [target, handler] { (target->*handler)(); };
    }

    void gamble0(eng::Ref*) { gamble(GAMBLE_GOLDEN); }
    void gamble1(eng::Ref*) { gamble(GAMBLE_DIA1); }
    void gamble2(eng::Ref*) { gamble(GAMBLE_DIA2); }
    void gambleEnd(eng::Node* spinSprite);
    int getGambleGoldenMoneyByTime() { return prizeFor(GAMBLE_GOLDEN); }
    int getGambleDia1ByTime() { return prizeFor(GAMBLE_DIA1); }
    int getGambleDia2ByTime() { return prizeFor(GAMBLE_DIA2); }
    int getValueByType(int i) const { return gambleCumulativeWeight(currentKind_, i); }
    int getIndexByGambleType(int /*tier*/, long r) const { return gambleIndexOf(currentKind_, r); }
    void setCoinAndDiamond();
    void close(eng::Ref* sender);

    int getCurrentKind() const { return currentKind_; }
    bool isSpinning() const { return spinning_; }
    // The process-wide draw counter of a kind (loaded when a lottery is created, saved after each
    // draw and on close).
    static int drawCounter(int kind);

private:
    void gamble(int kind);
    int prizeFor(int kind);
    // The prize of the next draw of a kind, and the flag of a free draw it uses up (or null).
    int nextPrize(int kind, const char*& freeDrawKey) const;
    void markFreeDraw(int kind, const char* freeDrawKey);
    void setDrawButtonsEnabled(bool on);
    void releaseTree();
    eng::Vec2 widgetPosition(const char* name) const;

    int currentKind_ = -1;
    bool spinning_ = false;
    eng::Sprite* spin_ = nullptr;  // the spin animation while a draw runs
    eng::RefPtr<eng::Ref> closeTarget_;
    std::function<void()> closeHandler_;

    eng::UILayer* uiLayer_ = nullptr;
    eng::RefPtr<eng::UIWidget> root_;
    eng::UIWidget* buttons_[kGambleKindCount] = {};
    eng::UILabelAtlas* totalCoins_ = nullptr;
    eng::UILabelAtlas* totalDiamonds_ = nullptr;
    eng::LabelAtlas* prizeLabels_[kGambleKindCount] = {};
    eng::Sprite* endMarks_[kGambleKindCount] = {};
};
