// The level's events given their meaning (LevelLayer): monsters, item columns and random groups
// from the event track, boss warnings and coin showers. Then LevelSpawner: the endless walk
// through the group sequence, the group draws and the speed steps. All on the engine thread.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StateReset.h"
#include "engine/content/Animation.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"
#include "game/level/LevelSpawner.h"
#include "game/level/MapEvents.h"
#include "game/level/MapNode.h"

// Both the initial value and the reset hook use this constant, so after an application reset the
// counter starts where it did at launch.
static constexpr int kFirstMonsterZOrder = 2000;
int LevelLayer::s_monsterZOrder = kFirstMonsterZOrder;
static const eng::ResetHook kResetMonsterZOrder(eng::ResetScope::Application, eng::reset_order::kCaches,
                                                [] { LevelLayer::setMonsterZOrder(kFirstMonsterZOrder); });

namespace {

// Seconds of accumulated frame time that must be exceeded before the endless walk takes its next
// step.
constexpr float kEndlessSpawnInterval = 2.0f;
// The two warning heights are never compared with each other: group signs are children of the
// layer, event signs are children of the map.
constexpr int kGroupBossWarningZ = 555555;
constexpr int kEventBossWarningZ = 5555;
constexpr int kSpeedStep = 15;
constexpr float kActionTimeStep = 0.06f;
constexpr int kMaxItemId = 30;

// These ids share the descending z-order counter in nextMonsterZOrder.
bool isGroundUnit(int id) { return id >= 2 && id <= 5; }
// A subset of the ground units, left out of both spawning paths while the hero has fences
// disabled.
bool isFence(int id) { return id == 2 || id == 5; }
// Spawning one of these ids puts up a warning sign and sets the add-monster pause, which holds
// back further random monster groups.
bool isWarnedBoss(int id) { return id >= 9 && id <= 11; }

}  // namespace

// --- pure rules --------------------------------------------------------------------------------

eng::Vec2 LevelLayer::placeByType(int mType, float x, float y) {
    // x and y are distances beyond the chosen edge, so positive values put the point off screen.
    // On a 1280-point-wide scene, side 1 with (100, 300) gives (1380, 300).
    const eng::Size s = sceneSize();
    switch (mType) {
        case 0: return {-x, y};
        case 1: return {s.width + x, y};
        case 2: return {x, s.height + y};
        case 3: return {x, -y};
        default: {
            // The caller's x and y are ignored here. A draw of 25 on a scene 720 points high gives
            // a height of 180, and the top edge itself is never reached.
            const long r = eng::random48() % 100;
            return {s.width + 80, s.height * float(r) / 100};
        }
    }
}

// The result indexes orders_, so these numbers must match the order in which
// LevelSpawner::useLevelData fills it. Every input maps to 0-3, 5 or 6, which keeps the lookup
// within the array.
int LevelLayer::orderTableOf(int type) {
    switch (type) {
        case 0:
        case 3: return 0;
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        case 5: return 5;
        default: return 6;
    }
}

int LevelLayer::nextMonsterZOrder(int mId) {
    // A reference, so each change below is also the starting point of the next call. From 2000,
    // two soldiers in a row get 1999 and 1998, the later one drawn behind the earlier. After id 8
    // leaves 2001, the next ground unit gets 2000.
    int& z = s_monsterZOrder;
    if (isGroundUnit(mId)) {
        // Keeps ground units at a positive z-order however long the run of them is: a counter that
        // would reach 0 goes back to 2.
        if (--z <= 0) z = 2;
    } else {
        z = 2000;
    }
    if (isWarnedBoss(mId) || mId == 23) z = 2000;
    else if (mId == 8) z = 2001;
    else if (mId == 14) z = 2003;
    return z;
}

int LevelLayer::moneyCountOf(int type, int r, int q) {
    switch (type) {
        case 0: return 0;
        // Both branches land in 55 to 59: r = 4 gives 59, r = 5 gives 55.
        case 9: return r <= 4 ? 50 + r + 5 : 50 + r;
        // Yields 57 to 63: r = 6 gives 63, while r = 7 falls to 57.
        case 10: return r <= 6 ? 50 + r + 7 : 50 + r;
        // Yields 8 to 15, because the draws 8 and 9 are used as they are.
        case 11: return r <= 7 ? r + 8 : r;
        // Out of a hundred draws, 20 give six coins, 30 give four and 50 give three.
        default: return q < 20 ? 6 : q < 50 ? 4 : 3;
    }
}

// a is the sign's inset from the left or right edge and b its inset for bosses entering from above
// or below. The boss's own coordinate is kept along the edge. With a = 100 on a 1280-point-wide
// scene, the sign stands at x = 100 or x = 1180.
eng::Vec2 LevelLayer::getTipPos(const CreateMInf& inf, int a, int b) const {
    const eng::Size s = sceneSize();
    eng::Vec2 p;
    switch (inf.mType) {
        case 0: p = {float(int(s.width * float(a) / 1280)), inf.posY}; break;
        case 1: p = {float(int(s.width - float(a))), inf.posY}; break;
        case 2: p = {inf.posX, float(int(gScaleY * float(620 - b)))}; break;
        case 3: p = {inf.posX, float(b)}; break;
        default: return {0, 0};
    }
    if (inf.aId == 5 && inf.mType == 1) {
        // Flies in on a slant towards (data8, data9): the sign goes where that line meets the edge.
        const eng::Vec2 d = eng::Vec2(float(inf.data8) * s.width / 1280, float(inf.data9)) -
                            eng::Vec2(s.width + inf.posX, inf.posY);
        // The angle comes back in degrees, hence the conversion before the tangent. posX is how
        // far beyond the right edge the flight starts, so the tangent times posX is the height
        // change up to the edge: 45 degrees and posX 200 move the sign up by 200.
        const double angle = double(ToolsFun::sharedTools()->getAngleByPos(d));
        p.y = float(double(inf.posY) + std::tan(angle * double(PI) / 180) * double(inf.posX));
    }
    return p;
}

// --- the per-frame step ------------------------------------------------------------------------

void LevelLayer::addMonsters(float dt) {
    if (!map_) return;
    // Mode 2 is the endless run. It leaves here before the event track and the pass check, so it
    // is never passed by this method.
    if (HeroConfigData::sharedHeroConfigData()->gameMode.load() == 2) {
        spawner_.endlessStep(dt);
        return;
    }
    // At most one event is handled per call, and the pass check waits for a call in which none is
    // due.
    if (const LevelEvent* event = map_->getMapEvent()) {
        parseEvent(*event);
        return;
    }
    // A pass needs a spent track and an empty monster list. The storyShown_ test keeps later
    // frames from starting the end sequence again.
    if (storyShown_ || !map_->eventParseOver() || !spriteManager_ || !spriteManager_->getMonsterSpriteList().empty())
        return;
    // A track that could not be read would "pass" at once: such a run never counts.
    if (map_->getTrackFailed()) return;
    // A hero whose death is under way (offer, slide) has not passed; the death ends the run.
    if (deathHandled_) return;
    // Has to come before showGameStory: the setter ignores new values once storyShown_ is set.
    setGameOverPassState(true);
    eng::log("LevelLayer: track \"%s\" is spent and no monster is left: the run is passed",
             map_->getTrackName().c_str());
    showGameStory(HeroConfigData::sharedHeroConfigData()->currentLevel);
}

void LevelLayer::parseEvent(const LevelEvent& event) {
    const std::string& name = event.name;
    // Compares the first 13 characters only, so any name beginning with "createMonster" is
    // accepted. The other names must match exactly, and an unknown one is ignored.
    if (name.compare(0, 13, "createMonster") == 0) {
        createMonsterByEvent(event);
    } else if (name == "randCreateSprite") {
        // Draws a type from 0 to 4. Types 0 and 3 both mean the easy table, so it comes up two
        // times in five and the middle, hard and tank-and-plane tables once each. The soldier and
        // fence tables are not reached from here.
        spawnGroup(getMonsterDataByType(int(eng::random48() % 5)));
    } else if (name == "createItem") {
        createItemByEvent(event);
    } else if (name == "createItems") {
        createItems(3);
    } else if (name == "addTips") {
        showGameTipsAndRank(event);
    } else if (name == "createLevel6Boss") {
        // The doctor returns only for a player who brought down all six jets.
        if (countKillJet_ == 6) createMonsterByEvent(event);
    } else if (name == "showUseSpeedUPUI") {
        initUserItemInf();
    }
}

// --- monsters ----------------------------------------------------------------------------------

void LevelLayer::createMonsterByEvent(const LevelEvent& event) {
    CreateMInf inf;
    // A missing id becomes -1 because 0 is a monster id in its own right.
    inf.mId = event.getInt("mId", -1);
    inf.aId = event.getInt("aId");
    inf.pId = event.getInt("pId");
    inf.posX = float(event.getInt("posX"));
    inf.posY = float(event.getInt("posY"));
    inf.mType = event.getInt("mType");
    inf.data8 = event.getInt("data8");
    inf.data9 = event.getInt("data9");
    inf.data10 = event.getInt("data10");
    inf.data11 = event.getInt("data11");
    if (!spriteManager_ || !map_) return;
    // Returning before nextMonsterZOrder means a skipped fence does not use up a z-order.
    if (hero_ && hero_->getFenceDisabled() && isFence(inf.mId)) return;
    if (isWarnedBoss(inf.mId)) {
        // Goes straight to the spawner, since setAddMPause ignores requests while the hero
        // sprints. Monsters placed by track events are not held back by this pause.
        spawner_.setAddMonsterPause(true);
        showBossWarning(map_.get(), getTipPos(inf, 100, 100), kEventBossWarningZ);
    }
    placeMonster(inf, nextMonsterZOrder(inf.mId));
}

// Callers must have checked spriteManager_ and map_ already; neither is tested here.
void LevelLayer::placeMonster(const CreateMInf& inf, int z) {
    // An id the tables do not hold is reported by the manager ("data get error!") and skipped.
    MonsterSprite* monster = spriteManager_->createMonsterById(inf.mId);
    if (!monster) return;
    map_->addChild(monster, z);
    monster->setMinf(inf);
}

void LevelLayer::createMonstersById(const CreateMInf& inf) {
    if (!spriteManager_ || !map_) return;
    if (hero_ && hero_->getFenceDisabled() && isFence(inf.mId)) return;
    // The group's warning has been shown by addMonsterTips.
    if (isWarnedBoss(inf.mId)) spawner_.setAddMonsterPause(true);
    // Group monsters get a fixed z-order and leave the event counter alone: id 0 stands at 4, the
    // rest at 2.
    placeMonster(inf, inf.mId == 0 ? 4 : 2);
}

// --- boss warnings -----------------------------------------------------------------------------

void LevelLayer::addMonsterTips(const MonsterOrder& group) {
    // One sign for each boss in the group, so two bosses give two signs and two alert sounds.
    for (const CreateMInf* inf : group.spawns)
        if (inf && isWarnedBoss(inf->mId)) showBossWarning(this, getTipPos(*inf, 100, 100), kGroupBossWarningZ);
}

void LevelLayer::showBossWarning(eng::Node* parent, eng::Vec2 pos, int z) {
    // Played before the frame lookup, so the alert is heard even when the sign cannot be created.
    eng::Audio::instance().playEffect("music/alert.mp3");
    eng::Sprite* sign = eng::Sprite::createWithSpriteFrameName("ganTanHao01.png");
    if (!sign) {
        eng::logError("LevelLayer: no warning frame \"ganTanHao01.png\"; the boss comes unannounced");
        return;
    }
    sign->setScale(1.0f);
    sign->setPosition(pos);
    parent->addChild(sign, z);
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= 2; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ganTanHao0%d.png", i);
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(name)) frames.push_back(f);
    }
    // Two frames of 0.1 s repeated ten times keep the sign up for about two seconds, after which
    // removeNode takes it away.
    auto* blink = eng::Repeat::create(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.1f)), 10);
    sign->runAction(eng::Sequence::create(blink, eng::CallFuncN::create(this, &LevelLayer::removeNode)));
}

// --- items -------------------------------------------------------------------------------------

void LevelLayer::createItemByEvent(const LevelEvent& event) {
    const int id = event.getInt("mId", -1);
    // Worked out once for the whole column, so a random entry side gives all its items the same
    // starting height.
    const eng::Vec2 at = placeByType(event.getInt("mType"), float(event.getInt("posX")), float(event.getInt("posY")));
    // The track reader refuses longer columns; events from elsewhere are held to the same bound.
    const int count = std::clamp(event.getInt("data8"), 0, kMaxItemColumn);
    // Three items from (1380, 300) are requested at heights 300, 350 and 400. A count of zero or
    // less creates nothing.
    for (int i = 0; i < count; ++i) createItem(id, 1, at + eng::Vec2(0, 50.0f * float(i)));
}

void LevelLayer::createItems(int type) {
    // A request made during the pause is dropped, not postponed.
    if (spawner_.getAddMoneyPause()) return;
    if (const MonsterOrder* group = spawner_.getMonsterDataByType(type)) spawner_.spawnItemGroup(*group);
}

ItemSprite* LevelLayer::createItem(int id, int action, eng::Vec2 pos) {
    // Null is returned for an id above the limit, before init has built the map, before the sprite
    // manager exists, or when the manager has no such item.
    if (id > kMaxItemId || !spriteManager_ || !map_) return nullptr;
    ItemSprite* item = spriteManager_->createItemById(id);
    if (!item) return nullptr;
    if (item->getItemId() == 0) map_->addMoneyItem(item);
    else map_->addChild(item, 2);
    item->setPosition(pos);
    // itemNodeSeqAction reads this value back later to decide whether the item drifts.
    item->setActionid(action);
    if (id != 0) {
        // Power-ups drop in from just beyond the top right corner, trailing light.
        const float width = eng::Director::instance().getWinSize().width;
        item->setPosition(width + float(eng::random48() % 200), 480);
        item->startStreak();
    }
    itemRunAction(item, action);
    return item;
}

// Ids 0 and 4 obey the money magnet, the others the item magnet. The magnet state is read once, at
// creation, so this method does not redirect items already under way.
void LevelLayer::itemRunAction(ItemSprite* item, int action) {
    if (!item) return;
    const int id = item->getItemId();
    if (id != 0 && id != 4) {
        if (hero_ && hero_->getItemMagnetState()) {
            item->startMoveToPlayer();
        } else {
            item->setMoveType(-1);
            item->runAction(eng::CallFuncN::create(this, &LevelLayer::itemNodeSeqAction));
        }
        return;
    }
    if (action == 1) {
        if (hero_ && hero_->getMoneyMagnetState()) item->startMoveToPlayer();
        else item->setMoveType(1);
    } else if (action == 2) {
        // Action 2 sends the item to the player with or without a magnet. For ids 0 and 4, other
        // action values start no movement here.
        item->startMoveToPlayer();
    }
}

void LevelLayer::itemNodeSeqAction(eng::Node* node) {
    auto* item = dynamic_cast<ItemSprite*>(node);
    if (!item || item->getActionId() != 1) return;
    // Drifts left across the screen, bobbing up and down.
    auto* bob = eng::EaseSineInOut::create(eng::MoveBy::create(1, eng::Vec2(0, 200)));
    // Each two-second round moves the item 800 points left while it rises 200 and sinks 200, so
    // its height is unchanged at the end and the rounds join without a jump. It repeats until the
    // item or its actions are removed.
    auto* drift = eng::Spawn::create(eng::MoveBy::create(2, eng::Vec2(-800, 0)), eng::Sequence::create(bob, bob->reverse()));
    item->runAction(eng::RepeatForever::create(drift));
}

void LevelLayer::setItemToPlayer(eng::Node* node) {
    if (auto* item = dynamic_cast<ItemSprite*>(node)) item->startMoveToPlayer();
}

void LevelLayer::shootMoney(int type, eng::Vec2 pos) {
    const int r = int(eng::random48() % 100) / 10;
    int q = 0;
    // The second draw is made only for types whose coin count depends on it; the others consume a
    // single random number.
    if (type != 0 && type != 9 && type != 10 && type != 11) q = int(eng::random48() % 100);
    shootMoneyByType(0, moneyCountOf(type, r, q), pos);
}

void LevelLayer::shootMoneyByType(int kind, int count, eng::Vec2 pos) {
    if (kind != 0 || !spriteManager_ || !map_) return;
    for (int i = 0; i < count; ++i) {
        ItemSprite* coin = spriteManager_->createItemById(0);
        // A failed creation ends the whole shower, and only coins really created are counted.
        if (!coin) return;
        countCoinShot_ = addCount(countCoinShot_, 1);
        coin->setPosition(pos);
        map_->addMoneyItem(coin);
        coin->setMoveType(-2);
        // One draw sets the sideways motion of both phases. With b = 100 the coin moves 100 points
        // in 0.3 s and then 500 in 1.5 s, the same speed, so its path does not kink at the top.
        // Values below 200 throw it right, values above 200 left.
        const float b = float(eng::random48() % 400);
        auto* burst = eng::Spawn::create(eng::EaseOut::create(eng::MoveBy::create(0.3f, eng::Vec2(0, 200)), 2),
                                         eng::MoveBy::create(0.3f, eng::Vec2(200 - b, 0)));
        auto* fall = eng::Spawn::create(eng::EaseIn::create(eng::MoveBy::create(1.5f, eng::Vec2(0, -1000)), 2),
                                        eng::MoveBy::create(1.5f, eng::Vec2(1000 - 5 * b, 0)));
        coin->runAction(eng::Sequence::create(burst, eng::CallFuncN::create(this, &LevelLayer::setItemToPlayer), fall,
                                              eng::MoveBy::create(6, eng::Vec2(-4000, 0))));
    }
}


// --- LevelLayer: the spawning operations, forwarded ----------------------------------------------

const MonsterOrder* LevelLayer::getMonsterDataByType(int type) { return spawner_.getMonsterDataByType(type); }
void LevelLayer::spawnGroup(const MonsterOrder* group) { spawner_.spawnGroup(group); }
void LevelLayer::addMonstersByIndex() { spawner_.addMonstersByIndex(); }
void LevelLayer::addAllOrders(int n) { spawner_.addAllOrders(n); }
void LevelLayer::useLevelData(LevelData* data) { spawner_.useLevelData(data); }

// --- LevelSpawner ------------------------------------------------------------------------------

void LevelSpawner::useLevelData(LevelData* data) {
    // Null keeps the tables already in use.
    if (!data) return;
    levelData_ = data;
    // The positions must agree with orderTableOf. Slot 4 is filled, but no group type maps to it.
    orders_[0] = data->getEasyLevelDataInf();
    orders_[1] = data->getMiddleLevelDataInf();
    orders_[2] = data->getHardLevelDataInf();
    orders_[3] = data->getTankPlaneLevelDataInf();
    orders_[4] = data->getTeachingLevelDataInf();
    orders_[5] = data->getSolderM6DataInf();
    orders_[6] = data->getFenceDataInf();
}

void LevelSpawner::endlessStep(float dt) {
    spawnTimer_ += dt;
    if (spawnTimer_ > kEndlessSpawnInterval) {
        // The remainder is discarded, so one long frame causes one step and no burst of catch-up
        // spawns.
        spawnTimer_ = 0;
        addMonstersByIndex();
        // Advances even when the group was held back by a pause, so that entry is skipped and not
        // retried afterwards.
        ++spawnIndex_;
    }
}

const MonsterOrder* LevelSpawner::getMonsterDataByType(int type) {
    const int table = LevelLayer::orderTableOf(type);
    const std::vector<MonsterOrder*>* list = orders_[table];
    if (!list || list->empty()) {
        eng::logError("LevelLayer: group table %d (type %d) is empty; no group spawned",
                      table, type);
        return nullptr;
    }
    // The empty-table test above also keeps this modulo from dividing by zero.
    return (*list)[size_t(eng::random48() % long(list->size()))];
}

void LevelSpawner::spawnGroup(const MonsterOrder* group) {
    if (!group) return;
    if (group->name == "createMonsters") {
        // Tested once, before the warnings and the count. A boss inside the group sets the pause
        // during the loop, yet the rest of its group still appears.
        if (addMonsterPause_) return;
        level_.addMonsterTips(*group);
        addAllOrders(1);
        for (const CreateMInf* inf : group->spawns)
            if (inf) level_.createMonstersById(*inf);
    } else if (group->name == "createItems") {
        if (!addMoneyPause_) spawnItemGroup(*group);
    }
}

void LevelSpawner::spawnItemGroup(const MonsterOrder& group) {
    // Item groups count towards the next speed step just as monster groups do.
    addAllOrders(1);
    for (const CreateMInf* inf : group.spawns)
        if (inf) level_.createItem(inf->mId, 1, LevelLayer::placeByType(inf->mType, inf->posX, inf->posY));
}

void LevelSpawner::addMonstersByIndex() {
    // Without a call to useLevelData the sequence still comes from the shared data, but the group
    // tables remain those in orders_.
    LevelData* data = levelData_ ? levelData_ : LevelData::sharedLevelData();
    const std::vector<int>& types = data->getSpriteType();
    if (spawnIndex_ >= 0 && spawnIndex_ < int(types.size())) {
        spawnGroup(getMonsterDataByType(types[size_t(spawnIndex_)]));
    } else {
        // One empty step; endlessStep moves on to the entry after the role-begin index.
        spawnIndex_ = data->getRoleBeginIndex();
    }
}

void LevelSpawner::addAllOrders(int n) {
    allOrders_ += n;
    const HeroSprite* hero = level_.getHeroSprite();
    // The limit must be exceeded: with a length of 35, the 36th group triggers the step. Without a
    // hero the count keeps growing and the step waits.
    if (!hero || allOrders_ <= hero->getSpeedUpLength()) return;
    allOrders_ = 0;
    if (MapNode* map = level_.getMapNode()) map->addMapInitSpeed(kSpeedStep);
    // Applied even when there is no map to speed up.
    ToolsFun::sharedTools()->subActionTime(kActionTimeStep);
}

