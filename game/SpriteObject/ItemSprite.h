#pragma once
// A collectible on the run: a coin (item id 0) or a power-up. It scrolls with the map (move
// type 1), flies to the hero (0, one-way: startMoveToPlayer), or is moved by the level's own
// actions (any other move type). Power-ups trail a light streak that lives in the item's parent.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/effects/MotionStreak.h"
#include "game/SpriteObject/MySprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"
#include "game/data/DataInitial.h"

class ItemSprite : public MySprite {
public:
    ItemSprite() = default;
    ~ItemSprite() override;

    // Copies the definition and sets the image "item<id>_0.png". `hooks` (may be null) give the
    // hero to fly to and the map speed.
    void initItemData(const ItemData* definition, SpriteLevelHooks* hooks = nullptr);

    int getItemId() const { return itemId_; }
    int getItemValue() const { return value_; }
    int getItemType() const { return type_; }
    int getItemEffectId() const { return effectId_; }
    const std::string& getItemDesc() const { return desc_; }
    const std::string& getItemName() const { return name_; }
    // The definition's child6 … child10 (index 0 … 4); 0 out of range.
    int getChildValue(int i) const { return i >= 0 && i < 5 ? childValues_[i] : 0; }
    int getActionId() const { return actionId_; }
    void setActionid(int id) { actionId_ = id; }
    int getMoveType() const { return moveType_; }
    void setMoveType(int type) { moveType_ = type; }

    // Move type 0 and the homing step every 1/60 s.
    void startMoveToPlayer();
    // One homing step: nothing while the hero is beyond its magnet reach; within 85 points the
    // item lands on the hero; otherwise it flies toward the hero.
    void moveToPlayer(float dt);
    // Move type 1 only: the map's scroll.
    void updateItemPosWithMap(float dt);

    // The light trail, added to the item's parent at z 1 and moved to the item every 0.05 s.
    void startStreak();
    void updateStreak(float dt);
    eng::MotionStreak* getStreak() const { return streak_.get(); }

    // Leaving the scene hides the trail; the trail node stays in the parent.
    void onExit() override;

    // One entry of the level's state dump: id, x, y, hp, dead, dead_type, move_type.
    nlohmann::ordered_json dumpState() const;

private:
    int itemId_ = -1;
    std::string desc_;
    std::string name_;
    int value_ = 0;
    int effectId_ = 0;
    int type_ = 0;
    int childValues_[5] = {0, 0, 0, 0, 0};  // the definition's child6 … child10, kept
    int actionId_ = -1;
    eng::RefPtr<eng::MotionStreak> streak_;
    int moveType_ = 1;
    SpriteLevelHooks* hooks_ = nullptr;
};
