/*
 * Builds a snapshot of the running game for the autoplay player: the clock, the screen and its
 * buttons first, then, while a level is up, the hero, monsters and items. Without a level or a
 * hero profile it returns early and the level part keeps its defaults. Two helpers turn each
 * sprite into circles around its position and a box in its parent's space, so all three kinds are
 * measured alike. Host::autoplayStep takes a fresh view before a step and hands it to the player.
 */
#include "host/AutoplayView.h"

#include <algorithm>

#include "engine/core/Describable.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/Armature.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/menus/GameOver.h"
#include "game/menus/LevelSelectBase.h"
#include "host/NodeCast.h"
#include "host/StateDump.h"
#include "host/UiDump.h"

namespace host::autoplay {

namespace {

// The collision circles are the shapes of things as the player sees them, around their position.
std::vector<Circle> shapeOf(const MySprite& s) {
    std::vector<Circle> out;
    const eng::Vec2 at = s.getPosition();
    // Centres are stored as offsets: one at (110, 60) on a sprite at (100, 50) becomes (10, 10),
    // so a reader must add the position back.
    for (const BoundRadius& c : s.getBoundRadius())
        out.push_back({MySpriteManager::getRotateCenterPosOnLayer(s, c.centre) - at, c.radius});
    return out;
}

// What a person sees of an actor, in its parent's space: the image's box, or for the armature
// bosses (whose own image is an empty carrier) the hull of their bones, padded by a limb's
// width, and for the motorbike the bike and its rider.
eng::Rect drawnBox(const MySprite& s) {
    const auto* monster = nodeCast<MonsterSprite>(&s);
    // An armature without bones must not get past here, as its hull would keep the inverted start
    // limits.
    if (monster && monster->getArmature() && monster->getArmature()->getBoneCount() > 0) {
        const eng::Armature& a = *monster->getArmature();
        // Carries a point from the armature's space through the sprite's into that of the sprite's
        // parent.
        const eng::Affine toParent = s.nodeToParentTransform() * a.nodeToParentTransform();
        // The corners start inside out, so the first bone sets both of them.
        eng::Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (size_t b = 0; b < a.getBoneCount(); ++b) {
            // Only a bone's origin counts, not the image hung on it, hence the padding below.
            const eng::Vec2 p = toParent.apply(a.getBoneTransform(b).apply(eng::Vec2()));
            lo = eng::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = eng::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        constexpr float kLimb = 30;
        // Origins from x 100 to 180 give a box that starts at 70 and is 140 wide.
        return eng::Rect(lo.x - kLimb, lo.y - kLimb, hi.x - lo.x + 2 * kLimb, hi.y - lo.y + 2 * kLimb);
    }
    if (monster && monster->getMonsterId() == 17) {
        eng::Rect box;
        bool any = false;
        for (int tag : {18, 19})
            if (const eng::Node* part = s.getChildByTag(tag)) {
                const eng::Rect r = s.nodeToParentTransform().applyRect(part->boundingBox());
                // The first part found replaces the box; a union would take in the default
                // rectangle too.
                if (!any) box = r;
                else {
                    const float x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
                    box = eng::Rect(x0, y0, std::max(box.maxX(), r.maxX()) - x0, std::max(box.maxY(), r.maxY()) - y0);
                }
                any = true;
            }
        // With neither part present, the sprite's own box has to do.
        if (any) return box;
    }
    return s.boundingBox();
}

}  // namespace

View lookAtGame() {
    View v;
    auto& director = eng::Director::instance();
    v.time = director.getTotalTime();
    const auto& stack = director.sceneStack();
    const Screen screen = describedScreenOf(stack.empty() ? nullptr : stack.back());
    if (screen.described) v.screen = screen.described->describeName();
    if (const auto* select = nodeCast<LevelSelectBase>(screen.node)) v.centredCard = select->carousel().selected();
    for (UiEntry& e : collectUiEntries(director.getRunningScene()))
        v.buttons.push_back({e.tag, std::move(e.image), e.rect, e.enabled});
    const HeroConfigData* profile = HeroConfigData::s_sharedHeroConfigData.peek();
    if (profile) v.diamonds = profile->diamondTotal;

    const LevelLayer* level = LevelLayer::sharedLevelLayer();
    // Mode and level numbers come from the profile, so a level alone is not enough.
    if (!level || !profile) return v;
    v.inLevel = true;
    v.levelState = LevelLayer::runStateName(level->getRunState());
    v.mode = profile->gameMode.load();
    // Mode 1 keeps its level in a big and a small number; small is copied in every mode but
    // belongs to this one.
    v.level = v.mode == 1 ? profile->currentChallengeLevelBig : profile->currentLevel;
    v.small = profile->currentChallengeLevelSmall;
    v.ended = level->getStoryShown();
    v.passed = level->getGameOverPassState();
    v.jumpButton = level->getJumpButtonPoint();
    if (const GameOver* results = GameOver::current()) v.results = View::Results{results->stars(), results->coins()};
    // Without a hero his fields keep their defaults, yet monsters and items are still listed.
    if (const HeroSprite* hero = level->getHeroSprite()) {
        v.hero.pos = hero->getPosition();
        v.hero.circles = shapeOf(*hero);
        v.hero.box = drawnBox(*hero);
        v.hero.killedBy = hero->getDeadMonsterId();
        v.hero.hp = int(hero->getHp());
        v.hero.jumpCount = hero->getJumpCount();
        v.hero.landed = hero->getEndState();
        v.hero.canDoubleJump = hero->getDoubleJump();
        v.hero.shielded = hero->getProtectedState() || hero->getSpeedUpState();
        // Wider than shielded: under --unhurt the hero is invincible without any shield.
        v.hero.unhurtable = v.hero.shielded || hero->getInvincible();
        v.hero.groundY = hero->getMinHeight() * gScaleY;
        v.hero.firstRise = float(hero->getFirstJH());
        v.hero.secondRise = float(hero->getSecondJH());
        v.hero.coins = hero->getMoney();
    }
    if (const MySpriteManager* manager = level->getSpriteManager()) {
        // The lists change only on this thread, between frames.
        for (const MonsterSprite* m : manager->getMonsterSpriteList()) {
            if (!m->isVisible()) continue;
            // The address serves as an identity while the sprite lives; a later sprite may be
            // given the same one.
            v.monsters.push_back({long(reinterpret_cast<std::uintptr_t>(m)), m->getMonsterId(), m->getPosition(), shapeOf(*m), drawnBox(*m)});
        }
        for (const ItemSprite* i : manager->getItemSpriteList()) {
            if (!i->isVisible()) continue;
            v.items.push_back({long(reinterpret_cast<std::uintptr_t>(i)), i->getItemId(), i->getPosition(), shapeOf(*i), drawnBox(*i)});
        }
    }
    return v;
}

}  // namespace host::autoplay
