#include "host/AutoplayView.h"

#include "engine/core/Describable.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/menus/GameOver.h"
#include "game/menus/LevelSelectBase.h"
#include "host/StateDump.h"
#include "host/UiDump.h"

namespace host::autoplay {

namespace {

// The collision circles are the shapes of things as the player sees them, around their position.
std::vector<Circle> shapeOf(const MySprite& s) {
    std::vector<Circle> out;
    const eng::Vec2 at = s.getPosition();
    for (const BoundRadius& c : s.getBoundRadius())
        out.push_back({MySpriteManager::getRotateCenterPosOnLayer(s, c.centre) - at, c.radius});
    return out;
}

}  // namespace

View lookAtGame() {
    View v;
    auto& director = eng::Director::instance();
    v.time = director.getTotalTime();
    const auto& stack = director.sceneStack();
    const eng::Node* screen = screenOf(stack.empty() ? nullptr : stack.back());
    if (const auto* d = dynamic_cast<const eng::Describable*>(screen)) v.screen = d->describeName();
    if (const auto* select = dynamic_cast<const LevelSelectBase*>(screen)) v.centredCard = select->carousel().selected();
    for (UiEntry& e : collectUiEntries(director.getRunningScene()))
        v.buttons.push_back({e.tag, std::move(e.image), e.rect, e.enabled});
    const HeroConfigData* profile = HeroConfigData::s_sharedHeroConfigData.peek();
    if (profile) v.diamonds = profile->diamondTotal;

    const LevelLayer* level = LevelLayer::sharedLevelLayer();
    if (!level || !profile) return v;
    v.inLevel = true;
    v.levelState = LevelLayer::runStateName(level->getRunState());
    v.mode = profile->gameMode.load();
    v.level = v.mode == 1 ? profile->currentChallengeLevelBig : profile->currentLevel;
    v.small = profile->currentChallengeLevelSmall;
    v.ended = level->getStoryShown();
    v.passed = level->getGameOverPassState();
    v.jumpButton = level->getJumpButtonPoint();
    if (const GameOver* results = GameOver::current()) v.results = View::Results{results->stars(), results->coins()};
    if (const HeroSprite* hero = level->getHeroSprite()) {
        v.hero.pos = hero->getPosition();
        v.hero.circles = shapeOf(*hero);
        v.hero.hp = int(hero->getHp());
        v.hero.jumpCount = hero->getJumpCount();
        v.hero.landed = hero->getEndState();
        v.hero.canDoubleJump = hero->getDoubleJump();
        v.hero.shielded = hero->getProtectedState() || hero->getSpeedUpState();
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
            v.monsters.push_back({long(reinterpret_cast<std::uintptr_t>(m)), m->getMonsterId(), m->getPosition(), shapeOf(*m)});
        }
        for (const ItemSprite* i : manager->getItemSpriteList()) {
            if (!i->isVisible()) continue;
            v.items.push_back({long(reinterpret_cast<std::uintptr_t>(i)), i->getItemId(), i->getPosition(), shapeOf(*i)});
        }
    }
    return v;
}

}  // namespace host::autoplay
