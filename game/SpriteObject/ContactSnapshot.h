#pragma once
// The contact pass as a pure function: what the pass needs of the hero, the monsters and the
// items, copied by value on the engine thread (ContactSnapshot), and the marks it decides
// (ContactMarks), each naming its actor by id. Nothing here touches a node, so the pass may run
// on any thread; the engine thread applies the marks by id afterwards.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "game/SpriteObject/ActorTable.h"

// A collision circle where it lies in the actor's parent (the map), as the rules measure it.
struct ContactCircle {
    eng::Vec2 centre;
    float radius = 0;
};

// The circles of a shape are [first, first + count) of the snapshot's circle list (the items',
// for an item).
struct CircleSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct HeroShape {
    bool present = false;  // a level without a hero marks only what left the play area
    eng::Vec2 position;
    float diagonal = 0;  // of the content size
    CircleSpan circles;
    bool speedUp = false;
    bool dead = false;
    bool shielded = false;  // the protective cover
    bool invincible = false;
    bool coinMagnet = false;
    bool itemMagnet = false;
};

struct MonsterShape {
    ActorId id;
    eng::Vec2 position;
    float diagonal = 0;
    eng::Rect box;  // bounding box in the parent
    CircleSpan circles;
    bool collides = false;  // getDectCollision()
    bool dead = false;
};

struct ItemShape {
    ActorId id;
    int itemId = 0;
    eng::Rect box;
    CircleSpan circles;
};

struct ContactSnapshot {
    HeroShape hero;
    eng::Rect sprintArea;
    eng::Rect monsterKeepArea;
    eng::Rect itemKeepArea;
    std::vector<MonsterShape> monsters;  // in list order
    std::vector<ContactCircle> circles;  // the hero's and the monsters'
    std::vector<ItemShape> items;
    std::vector<ContactCircle> itemCircles;

    void clear() {
        hero = HeroShape{};
        monsters.clear();
        circles.clear();
        items.clear();
        itemCircles.clear();
    }
};

// What a mark does: a monster that met the hero gets its dead state (its dead type stays), an
// item that met it is collected (dead type −1); an actor that left its play area is dead with
// dead type 0.
enum class ContactMark : std::uint8_t { Met, Left };

struct MarkedActor {
    ActorId id;
    ContactMark mark = ContactMark::Met;
    bool operator==(const MarkedActor&) const = default;
};

struct ContactMarks {
    std::vector<MarkedActor> monsters;  // in list order
    std::vector<MarkedActor> items;
    void clear() {
        monsters.clear();
        items.clear();
    }
};

// The monster–hero contact: the sprint rectangle, the dead hero, the cover's circle or the
// invincible hero, the coarse distance test, then the circle pairs.
bool monsterMeetsHero(const ContactSnapshot& s, const MonsterShape& m);
// The item–hero contact: a circle within 80 design units of the hero's position.
bool itemMeetsHero(const ContactSnapshot& s, const ItemShape& i);
// The whole pass: every monster, then every item, in list order. `out` is cleared first.
void contactPass(const ContactSnapshot& s, ContactMarks& out);
