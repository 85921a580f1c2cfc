/*
 * Fills an item from its definition, then moves it in one of two ways that moveType_ keeps apart.
 * startMoveToPlayer sets 0 and schedules the homing step, which also switches off
 * updateItemPosWithMap, as that acts on 1 alone. Both reach the hero or the map speed through
 * hooks_, so an item without hooks stays put. The trail is a sibling node, not a child, so it has
 * to copy the item's position on a timer of its own.
 */
#include "game/SpriteObject/ItemSprite.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/frame/GlobalState.h"

ItemSprite::~ItemSprite() { unscheduleAllSelectors(); }

void ItemSprite::initItemData(const ItemData* def, SpriteLevelHooks* hooks) {
    hooks_ = hooks;
    if (!def) {
        eng::logError("ItemSprite: no definition; the item stays blank");
        return;
    }
    itemId_ = def->id;
    desc_ = def->itemDesc;
    name_ = def->itemName;
    value_ = def->itemValue;
    effectId_ = def->itemEffect;
    type_ = def->itemType;
    childValues_[0] = def->child6;
    childValues_[1] = def->child7;
    childValues_[2] = def->child8;
    childValues_[3] = def->child9;
    childValues_[4] = def->child10;
    // Unlike hero and monsters, item circles are taken as they stand.
    boundRadius_ = def->boundRadius;
    char frame[48];
    std::snprintf(frame, sizeof frame, "item%d_0.png", itemId_);
    initWithSpriteFrameName(frame);
    // Coins are worth 1 whatever the definition says: an itemValue of 5 is overwritten here, so
    // this has to come after the copy above.
    if (itemId_ == 0) {
        setScale(1.2f);
        value_ = 1;
    }
}

void ItemSprite::startMoveToPlayer() {
    moveType_ = 0;
    schedule(&ItemSprite::moveToPlayer, 1.0f / 60);
}

void ItemSprite::moveToPlayer(float dt) {
    HeroSprite* hero = hooks_ ? hooks_->getHero() : nullptr;
    if (!hero) return;
    const eng::Vec2 to = hero->getPosition() - getPosition();
    const float d = to.length();
    if (d > hero->getMoneyMangeticLength()) return;
    const double a = std::atan2(static_cast<double>(to.y), static_cast<double>(to.x));
    double speed;
    if (moveType_ == 0) {
        // A 1/60 s step covers at most 2299 / 60, about 38 points, so a flying item cannot leap
        // over this circle. The step stays scheduled after landing, which keeps the item on the
        // hero.
        if (d < 85) {
            setPosition(hero->getPosition());
            return;
        }
        // With the hero straight below, a is -90 degrees and the rotation comes to 360, a full
        // turn.
        setRotation(static_cast<float>(270 - a * 180 / PI));
        speed = 2000 + eng::random48() % 300;
    } else {
        speed = 200 + eng::random48() % 200;
    }
    setPosition(static_cast<float>(getPositionX() + speed * std::cos(a) * dt),
                static_cast<float>(getPositionY() + speed * std::sin(a) * dt));
}

void ItemSprite::updateItemPosWithMap(float dt) {
    if (moveType_ != 1) return;
    const float speed = hooks_ ? hooks_->getMapSpeed() : 0.0f;
    setPositionX(getPositionX() - speed * dt);
}

void ItemSprite::startStreak() {
    eng::Node* parent = getParent();
    if (!parent) {
        eng::logError("ItemSprite: item %d has no parent to draw its trail in", itemId_);
        return;
    }
    if (streak_) return;  // one trail per item
    streak_ = eng::MotionStreak::create(1.8f, 1, getContentSize().width - 10, eng::kWhite,
                                        "ui/streak1.png");
    if (!streak_) return;
    streak_->setFastMode(false);
    parent->addChild(streak_.get(), 1);
    // Placed at once, because the first updateStreak comes only after 0.05 s.
    streak_->setPosition(getPosition());
    schedule(&ItemSprite::updateStreak, 0.05f);
}

void ItemSprite::updateStreak(float) {
    if (streak_) streak_->setPosition(getPosition());
}

void ItemSprite::onExit() {
    MySprite::onExit();
    if (streak_) streak_->setVisible(false);
}

nlohmann::ordered_json ItemSprite::dumpState() const {
    nlohmann::ordered_json j;
    j["id"] = itemId_;
    j["x"] = getPositionX();
    j["y"] = getPositionY();
    j["hp"] = hp_;
    j["dead"] = deadState_;
    j["dead_type"] = deadType_;
    j["move_type"] = moveType_;
    return j;
}
