/*
 * Drags a row of card nodes with the finger and settles it with eased moves. setup() comes first,
 * as it stores the geometry and empties the row; addCard() then has to be called from left to
 * right. A touch runs through touchBegan(), touchMoved() and touchEnded(), which share tap_ to
 * tell a tap from a drag. None of them rescales the cards, so the caller runs refreshScale() as
 * the row moves.
 */
#include "game/menus/LevelCarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

eng::Vec2 LevelCarousel::slotPosition(eng::Vec2 centre, float cardWidth, int selected, int i) {
    // With cards 300 wide and card 1 selected, card 3 rests 2 × 300 × 0.8 = 480 points to the
    // right of the centre.
    return centre - eng::Vec2(float(selected - i) * cardWidth * kStepFactor, 0);
}

float LevelCarousel::scaleForX(float x, float sceneWidth) {
    return std::max(0.0f, 1.0f - std::fabs(x - sceneWidth / 2) * kScalePerPoint);
}

int LevelCarousel::nearestIndex(const std::vector<float>& xs, float sceneWidth) {
    int best = -1;
    float bestDistance = 1000000.0f;
    for (size_t i = 0; i < xs.size(); ++i) {
        float d = std::fabs(xs[i] - sceneWidth / 2);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

int LevelCarousel::snapTarget(int nearest, int selected, float dragDx, int count) {
    int n = nearest;
    // A drag that did not carry another card to the centre still steps one card its way.
    if (n == selected) n = dragDx > 0 ? n - 1 : n + 1;
    // The inner max keeps the upper bound at 0 for an empty row, since std::clamp needs bounds in
    // order.
    return std::clamp(n, 0, std::max(0, count - 1));
}

void LevelCarousel::setup(float sceneWidth, eng::Vec2 centre, float cardWidth, int selected) {
    sceneWidth_ = sceneWidth;
    centre_ = centre;
    cardWidth_ = cardWidth;
    selected_ = selected;
    cards_.clear();
    tap_ = false;
}

void LevelCarousel::addCard(eng::Node* card) { cards_.push_back(card); }

void LevelCarousel::moveLevelSprites(float dx) {
    for (eng::Node* card : cards_) card->setPositionX(card->getPositionX() + dx);
}

void LevelCarousel::refreshPosition(int index) {
    for (size_t i = 0; i < cards_.size(); ++i) {
        eng::Node* card = cards_[i];
        eng::Vec2 target = slotPosition(centre_, cardWidth_, index, int(i));
        // Time follows distance, so 480 points take 0.24 seconds.
        float duration = card->getPosition().distance(target) / kSnapSpeed;
        card->runAction(eng::EaseIn::create(eng::MoveTo::create(duration, target), kSnapEaseRate));
    }
}

void LevelCarousel::refreshScale() {
    for (eng::Node* card : cards_) card->setScale(scaleForX(card->getPositionX(), sceneWidth_));
}

bool LevelCarousel::pastEnds() const {
    if (cards_.empty()) return true;
    return cards_.front()->getPositionX() > sceneWidth_ / 2 ||
           cards_.back()->getPositionX() < sceneWidth_ / 2;
}

void LevelCarousel::touchBegan() {
    tap_ = true;
    // Beyond an end, a running snap carries on, because touchMoved() wouldn't move the row there
    // either.
    if (pastEnds()) return;
    // A new touch halts a snap where it is.
    for (eng::Node* card : cards_) card->stopAllActions();
}

void LevelCarousel::touchMoved(const eng::Touch& touch) {
    // Once cleared, the flag stays so for this touch, even if the finger returns to its start.
    if (touch.getLocation().distance(touch.getStartLocation()) > kTapSlop) tap_ = false;
    if (pastEnds()) return;
    moveLevelSprites(touch.getLocation().x - touch.getPreviousLocation().x);
}

bool LevelCarousel::touchEnded(const eng::Touch& touch) {
    if (cards_.empty()) return false;
    if (tap_) return true;
    std::vector<float> xs;
    xs.reserve(cards_.size());
    for (eng::Node* card : cards_) xs.push_back(card->getPositionX());
    int n = snapTarget(nearestIndex(xs, sceneWidth_), selected_,
                       touch.getLocation().x - touch.getStartLocation().x, int(cards_.size()));
    refreshPosition(n);
    selected_ = n;
    return false;
}
