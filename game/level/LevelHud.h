#pragma once
// The run's heads-up display: coins, the endless score and record, hearts, the progress bar,
// the pause and cover buttons, and the sprint offer and speed-up banner it puts up. It is a child
// of the level controller, which builds it in init() and forwards its HUD operations to it. What
// must draw over the controller's other children (a floating "+n", the sprint offer) goes on the
// controller itself, and the banner on the map, at the z-orders they have always had.
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace eng {
class LabelAtlas;
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
}  // namespace eng
class LevelLayer;

class LevelHud : public eng::Node {
public:
    // The HUD of `level`'s run, for the profile's mode; the caller adds it to `level`.
    static LevelHud* create(LevelLayer* level);
    bool init(LevelLayer* level);

    // The fill and marker of the progress bar (story and challenge) from the track's progress.
    void updateProgressBar();
    // Score (type 1, endless only; a position other than (0, 0) shows a floating "+n" there,
    // kept 70 points inside the right edge), hearts (type 2: -1 hides the heart of the
    // remaining hit points, n >= 0 shows the first n), coins (any other type).
    void updateUI(int type, int value, eng::Vec2 pos);
    // ceil(n³ × 0.65) for 2 ... 7 hits (more count as 7); 0 below 2.
    static int comboBonus(int hits);
    void drawDoubleHits(int count);
    void showAddSpeedTip(bool low);
    // The cover button (sender) or a cover picked up (null): nothing while the count label
    // shows less than 1; only the button spends a cover.
    void heroProtected(eng::Ref* sender);
    void setProEnable(eng::Node* node);
    // The sprint offer: a button with the profile's sprint count and a 5 s bar.
    void initUserItemInf();
    void addProgressBar(eng::Node* button, eng::Vec2 pos);
    void useSpeedUp(eng::Ref* sender);
    void useSpeedUpTimeOut(eng::Node* node);
    void hideSprintOffer(bool removeBackground);

    int heartsShown() const;
    int coverCountShown() const;
    bool sprintOfferShown() const;
    eng::MenuItemSprite* getCoverButton() const { return coverItem_; }
    eng::Menu* getHudMenu() const { return hudMenu_; }
    // coins, score, record, hearts_shown, progress, cover_count, cover_enabled, sprint_offer.
    nlohmann::ordered_json dump() const;

private:
    LevelLayer* level_ = nullptr;  // our parent, which outlives us
    // The nodes below, owned by the scene graph under this node.
    eng::LabelAtlas* coinLabel_ = nullptr;
    eng::LabelAtlas* scoreLabel_ = nullptr;
    eng::LabelAtlas* recordLabel_ = nullptr;
    eng::Sprite* progressFill_ = nullptr;
    eng::Sprite* progressMarker_ = nullptr;
    eng::Node* heartsNode_ = nullptr;
    eng::Menu* hudMenu_ = nullptr;
    eng::MenuItemSprite* coverItem_ = nullptr;
    eng::ProgressTimer* coverTimer_ = nullptr;
    eng::LabelAtlas* coverCount_ = nullptr;
};
