#pragma once
// The base of every actor that takes part in collisions (hero, monsters, items): an engine
// sprite with hit points, a speed, collision circles and the two marks (dead state and dead
// type) that say an actor has finished; the contact pass's results land on them.
#include <vector>

#include "engine/content/Sprite.h"
#include "game/SpriteObject/ActorTable.h"
#include "game/data/DataInitial.h"

// A float as an int, truncated toward zero; NaN gives 0 and values beyond the int range saturate,
// so no out-of-range conversion can happen.
int truncToInt(float value);

class MySprite : public eng::Sprite {
public:
    // Hit points become the integer part of (hit points − amount); they may go negative.
    virtual void subHp(float amount);
    virtual void addHp(int amount);

    void draw(const eng::DrawContext& ctx) override;

    float getHp() const { return static_cast<float>(hp_); }
    void setHp(float hp) { hp_ = truncToInt(hp); }
    // The value hit points are measured against (a monster's life bar, the hero's hearts).
    int getMaxHp() const { return maxHp_; }
    void setMaxHp(int hp) { maxHp_ = hp; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    std::vector<BoundRadius>& getBoundRadius() { return boundRadius_; }
    const std::vector<BoundRadius>& getBoundRadius() const { return boundRadius_; }
    bool getDeadState() const { return deadState_; }
    void setDeadState(bool dead) { deadState_ = dead; }
    // −1 not finished or finished against the hero, 0 left the play area, 3 screen clear.
    int getDeadType() const { return deadType_; }
    void setDeadType(int type) { deadType_ = type; }
    // The sprite manager's id of a monster or an item (the hero has none).
    ActorId getActorId() const { return actorId_; }
    void setActorId(ActorId id) { actorId_ = id; }

protected:
    int hp_ = 0;
    int maxHp_ = 0;
    float speed_ = 0;
    std::vector<BoundRadius> boundRadius_;
    bool deadState_ = false;
    int deadType_ = -1;
    ActorId actorId_;
};
