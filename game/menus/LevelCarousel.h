#pragma once
// The horizontal row of level cards shared by the story and the challenge level selections: the
// row follows a horizontal drag, snaps one card into the centre on release, and scales each card
// by its distance from the centre. The layer owns the card nodes; this only moves them.
#include <vector>

#include "engine/base/Types.h"

namespace eng {
class Node;
struct Touch;
}  // namespace eng

class LevelCarousel {
public:
    static constexpr float kStepFactor = 0.8f;     // card spacing, in card widths
    static constexpr float kTapSlop = 9.0f;        // points a tap may wander before it is a drag
    static constexpr float kScalePerPoint = 0.0009f;
    static constexpr float kSnapSpeed = 2000.0f;   // points per second
    static constexpr float kSnapEaseRate = 2.0f;

    // Where card i rests when card `selected` is centred on `centre`.
    static eng::Vec2 slotPosition(eng::Vec2 centre, float cardWidth, int selected, int i);
    // 1 at the centre line, shrinking with the distance, never below 0.
    static float scaleForX(float x, float sceneWidth);
    // The card nearest the centre line; ties go to the lower index. -1 for no cards.
    static int nearestIndex(const std::vector<float>& xs, float sceneWidth);
    // Where a drag released with `nearest` closest to the centre snaps to.
    static int snapTarget(int nearest, int selected, float dragDx, int count);

    void setup(float sceneWidth, eng::Vec2 centre, float cardWidth, int selected);
    void addCard(eng::Node* card);
    const std::vector<eng::Node*>& cards() const { return cards_; }
    int selected() const { return selected_; }
    bool tapFlag() const { return tap_; }
    eng::Vec2 centre() const { return centre_; }

    void moveLevelSprites(float dx);
    void refreshPosition(int index);
    void refreshScale();

    // True while the row lies beyond its first or its last card.
    bool pastEnds() const;
    void touchBegan();
    void touchMoved(const eng::Touch& touch);
    // Returns true when the touch was a tap (the caller hit-tests it); otherwise snaps the row.
    bool touchEnded(const eng::Touch& touch);

private:
    std::vector<eng::Node*> cards_;
    float sceneWidth_ = 0;
    eng::Vec2 centre_;
    float cardWidth_ = 0;
    int selected_ = 0;
    bool tap_ = false;
};
