#include "game/SpriteObject/MySpriteManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/data/DataInitial.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

std::mutex gSpriteMutex;
std::mutex gItemMutex;

namespace {

using eng::Vec2;

// Integer parts of 1440 and 880 design units in scene points (960 and 586).
int widthBound() { return static_cast<int>(1440 * gScaleY); }
int heightBound() { return static_cast<int>(880 * gScaleY); }

float diagonal(const eng::Size& s) { return std::sqrt(s.width * s.width + s.height * s.height); }
float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

template <class T>
bool removeFrom(std::vector<T*>& list, std::mutex& mutex, T* actor) {
    if (!actor) return false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = std::find(list.begin(), list.end(), actor);
        if (it == list.end()) return false;
        list.erase(it);
    }
    // Out of the list first: nothing that reads the list sees an actor being torn down.
    actor->removeFromParentAndCleanup(true);
    actor->release();
    return true;
}

template <class T>
void dropAll(std::vector<T*>& list, std::mutex& mutex) {
    std::vector<T*> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(list);
    }
    for (T* actor : taken) {
        actor->removeFromParentAndCleanup(true);
        actor->release();
    }
}

// The monsters whose run ends a story level when they are gone, by level.
bool endsStoryLevel(int level, int id) {
    switch (level) {
    case 0: return id == 20;
    case 2: return id == 21;
    case 3: return id == 23;
    case 4: return id == 22;
    case 5: return id == 21 || id == 10;
    case 6: return id == 20;
    default: return false;
    }
}

void playEffect(const char* name) { eng::Audio::instance().playEffect(name); }

}  // namespace

MySpriteManager::MySpriteManager(SpriteLevelHooks* hooks)
    : hooks_(hooks), tools_(ToolsFun::sharedTools()), scene_(ToolsFun::sharedTools()->getSceneSize()) {}

MySpriteManager::~MySpriteManager() {
    // The thread reads the lists and the hero: it ends before either goes.
    setThreadState(THREAD_STOP);
    dropAll(items_, gItemMutex);
    dropAll(monsters_, gSpriteMutex);
}

MonsterSprite* MySpriteManager::createMonsterById(int id) {
    const MonsterData* def = DataInitial::initialDataSource()->getMDataById(id);
    // DataInitial reports an unknown id ("data get error!"); nothing is created.
    if (!def) return nullptr;
    finishCollisionPass();
    auto* monster = new MonsterSprite();
    monster->setSpriteManager(this);
    monster->initMonsterData(def, hooks_);
    {
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        monsters_.push_back(monster);
    }
    if (hooks_) hooks_->addOneCountMonsterAppear();
    return monster;
}

ItemSprite* MySpriteManager::createItemById(int id) {
    const ItemData* def = DataInitial::initialDataSource()->getItemDataById(id);
    // DataInitial reports an unknown id ("data get error!"); nothing is created.
    if (!def) return nullptr;
    finishCollisionPass();
    auto* item = new ItemSprite();
    item->initItemData(def, hooks_);
    std::lock_guard<std::mutex> lock(gItemMutex);
    items_.push_back(item);
    return item;
}

void MySpriteManager::updateMySprite(float dt) {
    finishCollisionPass();
    {
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        for (MonsterSprite* m : monsters_) m->updateMonsterPosWithMap(dt);
    }
    std::lock_guard<std::mutex> lock(gItemMutex);
    for (ItemSprite* i : items_) i->updateItemPosWithMap(dt);
}

bool MySpriteManager::removeMonster(MonsterSprite* monster) {
    finishCollisionPass();
    return removeFrom(monsters_, gSpriteMutex, monster);
}

bool MySpriteManager::removeItem(ItemSprite* item) {
    finishCollisionPass();
    return removeFrom(items_, gItemMutex, item);
}

// --- the collision thread ------------------------------------------------------------------

void MySpriteManager::spriteCollisiion() {
    if (thread_.joinable()) return;
    threadState_.store(THREAD_RUN);
    thread_ = std::thread(&MySpriteManager::threadLoop, this);
    eng::Director::instance().addDrawHook(this, [this] { beginCollisionPass(); }, [this] { finishCollisionPass(); });
}

void MySpriteManager::setThreadState(int state) {
    if (state < THREAD_RUN || state > THREAD_HOLD) {
        eng::logError("MySpriteManager: thread state %d unknown; ignored", state);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        threadState_.store(state);
    }
    passCv_.notify_all();
    if (state == THREAD_STOP) joinThread();
}

void MySpriteManager::joinThread() {
    eng::Director::instance().removeDrawHook(this);
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        threadState_.store(THREAD_STOP);
    }
    passCv_.notify_all();
    thread_.join();
    // A pass asked for and never made counts as made: nobody waits for it any more.
    std::lock_guard<std::mutex> lock(passMutex_);
    passDone_ = passRequested_;
}

unsigned long MySpriteManager::getPassCount() const {
    std::lock_guard<std::mutex> lock(passMutex_);
    return passCount_;
}

void MySpriteManager::beginCollisionPass() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        if (passRequested_ != passDone_) return;  // one at a time
        passHero_ = hero();
        ++passRequested_;
    }
    passCv_.notify_all();
}

void MySpriteManager::finishCollisionPass() {
    if (!thread_.joinable()) return;
    std::unique_lock<std::mutex> lock(passMutex_);
    passCv_.wait(lock, [this] { return passDone_ == passRequested_; });
}

void MySpriteManager::threadLoop() {
    std::unique_lock<std::mutex> lock(passMutex_);
    for (;;) {
        passCv_.wait(lock, [this] { return passRequested_ != passDone_ || threadState_.load() == THREAD_STOP; });
        if (threadState_.load() == THREAD_STOP) break;
        const unsigned long asked = passRequested_;
        const bool marking = threadState_.load() == THREAD_RUN;
        lock.unlock();
        if (marking) markActors(passHero_);
        lock.lock();
        passDone_ = asked;
        ++passCount_;
        passCv_.notify_all();
    }
    passDone_ = passRequested_;
    passCv_.notify_all();
}

void MySpriteManager::collisionPass() { markActors(hero()); }

void MySpriteManager::markActors(HeroSprite* hero) {
    {
        const eng::Rect keep = monsterKeepArea();
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        for (MonsterSprite* m : monsters_) {
            if (m->getDectCollision() && !m->getDeadState() && hero && detTwoSpriteCln(*m, *hero)) {
                m->setDeadState(true);
            } else if (!m->computeBoundingBox().intersectsRect(keep)) {
                m->setDeadState(true);
                m->setDeadType(0);
            }
        }
    }
    const eng::Rect keep = itemKeepArea();
    std::lock_guard<std::mutex> lock(gItemMutex);
    for (ItemSprite* i : items_) {
        const bool drawn = hero && ((hero->getMoneyMagnetState() && i->getItemId() == 0) ||
                                    (hero->getItemMagnetState() && i->getItemId() != 0));
        if (hero && detItemSpriteCln(*i, *hero)) {
            i->setDeadState(true);
            i->setDeadType(-1);
        } else if (!drawn && !i->computeBoundingBox().intersectsRect(keep)) {
            i->setDeadState(true);
            i->setDeadType(0);
        }
    }
}

// --- acting on the marks -------------------------------------------------------------------

void MySpriteManager::removeMonstersLocked(const std::vector<MonsterSprite*>& gone) {
    for (MonsterSprite* m : gone) {
        auto it = std::find(monsters_.begin(), monsters_.end(), m);
        if (it == monsters_.end()) continue;
        monsters_.erase(it);
        m->removeFromParentAndCleanup(true);
    }
    for (MonsterSprite* m : gone) m->release();
}

void MySpriteManager::detMonsterWithHero() {
    finishCollisionPass();
    HeroSprite* h = hero();
    const int level = HeroConfigData::sharedHeroConfigData()->currentLevel;
    std::vector<MonsterSprite*> gone;
    std::lock_guard<std::mutex> lock(gSpriteMutex);
    // Indexing: the walk's calls may append coins, never monsters, but stay safe either way.
    for (size_t k = 0; k < monsters_.size(); ++k) {
        MonsterSprite* m = monsters_[k];
        if (!m->getDeadState()) continue;
        const int id = m->getMonsterId();
        if (m->getDeadType() == 0) {
            if (hooks_) {
                // Bombs, mines and ground units that got past count as beaten.
                if (id == 14 || id == 0 || (id >= 2 && id <= 5)) {
                    hooks_->updateUI(0, 1, m->getScore(), Vec2(100, m->getPositionY()));
                    hooks_->addOneCountMonsterKill();
                }
                if (id == 11) hooks_->setAddMoneyPause(false);
                if (id == 9 || id == 10 || (id >= 20 && id <= 24)) {
                    hooks_->setAddMPause(false);
                    hooks_->resumeMapEventMove();
                    computeGameOver(level, id);
                }
            }
            gone.push_back(m);
            continue;
        }
        const bool overpowered = h && (h->getProtectedState() || h->getSpeedUpState());
        const bool cleared = m->getDeadType() == 3;
        const bool paid = overpowered || cleared;
        if (id == 11) {
            if (paid) {
                if (hooks_) hooks_->updateUI(0, 1, m->getScore(), m->getPosition());
                monsterDeadOp(m);
                m->addDeadEffect(1);
                gone.push_back(m);
                if (hooks_) hooks_->addOneCountMonsterKill();
            } else {
                // The tank takes its toll once and rolls on through the hero.
                m->setDeadState(false);
                m->setDectCollision(false);
            }
        } else {
            gone.push_back(m);
        }
        if (paid) {
            // Paid for every id, so a cleared tank is counted and paid a second time here.
            if (hooks_) hooks_->updateUI(0, 1, m->getScore(), m->getPosition());
            monsterDeadOp(m);
            if (hooks_) {
                hooks_->addOneCountMonsterKill();
                if (id == 10) hooks_->addOneCountKillJet();
            }
        }
        if (!h || h->getInvincible()) continue;
        if ((id == 0 || id == 14) && hooks_) hooks_->drawEx(paid ? m->getPosition() : doubleHitsPos_, paid);
        m->addDeadEffect(0);
        playEffect("music/collosion.mp3");
        if (hooks_) hooks_->drawHeroEx();
        if (cleared) continue;
        if (h->getHp() > 0) {
            h->subHp(1);
            if (h->getHp() <= 0) {
                h->setDeadState(true);
                h->heroDeadEffect();
                h->setDeadMonsterId(id);
            }
        }
    }
    removeMonstersLocked(gone);
}

void MySpriteManager::detMonsterWithTouchPos(const eng::Vec2& point) {
    finishCollisionPass();
    HeroSprite* h = hero();
    const float damage = h ? h->getAddDamage() : 1.0f;
    std::vector<MonsterSprite*> gone;
    std::lock_guard<std::mutex> lock(gSpriteMutex);
    for (size_t k = 0; k < monsters_.size(); ++k) {
        MonsterSprite* m = monsters_[k];
        if (!m->cutEnabled() || m->getDeadState() || !m->getDectCollision() || !detTouchPosWithSprite(point, *m))
            continue;
        const int id = m->getMonsterId();
        m->subHp(damage);
        m->curTouchEffect();
        if (hooks_) hooks_->addCutSpark(point);
        if (id != 11 && h) h->ShootEffect(point, id);
        if (m->getHp() > 0 && !tools_->floatEquals(m->getHp(), 0)) continue;
        m->setDeadState(true);
        m->setDeadType(-1);
        monsterDeadOp(m);
        m->addDeadEffect(1);
        if (id != 0) {
            if (hooks_) hooks_->updateUI(0, 1, m->getScore(), m->getPosition());
            ++doubleHits_;
            if (hooks_) hooks_->addOneCountMonsterKill();
            if (hooks_ && doubleHits_ >= 2) hooks_->showCombo(doubleHits_, point);
        }
        if (id == 10 && hooks_) hooks_->addOneCountKillJet();
        doubleHitsPos_ = point;
        if (id == 0 || id == 14) {
            // Cutting a bomb or a mine hurts the hero.
            const bool overpowered = h && (h->getProtectedState() || h->getSpeedUpState());
            if (hooks_) hooks_->drawEx(overpowered ? m->getPosition() : doubleHitsPos_, overpowered);
            if (h && h->getHp() > 0) {
                h->subHp(1);
                if (h->getHp() <= 0) {
                    h->heroDeadEffect();
                    h->setDeadMonsterId(0);
                    h->setDeadState(true);
                }
            }
        }
        gone.push_back(m);
    }
    removeMonstersLocked(gone);
}

void MySpriteManager::detItemWithHero() {
    finishCollisionPass();
    std::vector<ItemSprite*> gone;
    {
        std::lock_guard<std::mutex> lock(gItemMutex);
        for (size_t k = 0; k < items_.size(); ++k) {
            ItemSprite* i = items_[k];
            if (!i->getDeadState()) continue;
            gone.push_back(i);
            if (i->getDeadType() != -1) continue;
            switch (i->getItemId()) {
            case 0:
                if (hooks_) hooks_->updateUI(0, 3, i->getItemValue(), i->getPosition());
                playEffect("music/coinGet.mp3");
                if (hooks_) {
                    hooks_->addItemEffect(0, i->getPosition());
                    hooks_->addOneCountCoinGet();
                }
                break;
            case 1:
                if (hooks_) hooks_->speedUpBegin(2);
                playEffect("music/getProp.mp3");
                clearAllEnemy();
                break;
            case 2:
                if (hooks_) hooks_->drawProtectedState();
                playEffect("music/getProp.mp3");
                break;
            case 3:
                playEffect("music/getProp.mp3");
                clearAllEnemy();
                break;
            default: break;
            }
        }
        for (ItemSprite* i : gone) {
            auto it = std::find(items_.begin(), items_.end(), i);
            if (it != items_.end()) items_.erase(it);
            i->removeFromParentAndCleanup(true);
        }
    }
    for (ItemSprite* i : gone) i->release();
}

void MySpriteManager::clearAllEnemy() {
    finishCollisionPass();
    std::lock_guard<std::mutex> lock(gSpriteMutex);
    for (MonsterSprite* m : monsters_) {
        if (!m->isVisible() || m->getDeadState()) continue;
        m->subHp(50);
        if (m->getHp() < 0 || tools_->floatEquals(m->getHp(), 0)) {
            m->setDeadState(true);
            m->setDeadType(3);
        }
    }
}

void MySpriteManager::computeGameOver(int level, int monsterId) {
    if (HeroConfigData::sharedHeroConfigData()->gameMode.load() != 0) return;
    if (!endsStoryLevel(level, monsterId) || !hooks_) return;
    hooks_->pauseMapEventMove();
    hooks_->showGameOver(false);
}

void MySpriteManager::monsterDeadOp(MonsterSprite* monster) {
    if (monster && hooks_) hooks_->shootMoney(monster->getMonsterId(), monster->getPosition());
}

// --- geometry ------------------------------------------------------------------------------

eng::Vec2 MySpriteManager::getRotateCenterPosOnLayer(const eng::Node& sprite, const eng::Vec2& c) {
    const eng::Size s = sprite.getContentSize();
    const float dx = c.x - s.width / 2;
    const float dy = c.y - s.height / 2;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r == 0) return sprite.getPosition();
    float theta = static_cast<float>(std::asin(static_cast<double>(dy / r)));
    if (dx < 0) theta = 3.1415925f - theta;
    theta = theta + (360 - sprite.getRotation()) * 3.1415925f / 180;
    const Vec2 p = sprite.getPosition();
    return Vec2(static_cast<float>(r * std::cos(static_cast<double>(theta))) + p.x,
                static_cast<float>(r * std::sin(static_cast<double>(theta))) + p.y);
}

eng::Rect MySpriteManager::sprintArea() const {
    return eng::Rect(150 * gScaleY, 150 * gScaleY, scene_.width - 300 * gScaleY, scene_.height - 300 * gScaleY);
}

bool MySpriteManager::detTwoSpriteCln(const MonsterSprite& m, const HeroSprite& h) const {
    if (h.getSpeedUpState() && m.computeBoundingBox().intersectsRect(sprintArea())) return true;
    if (h.getDeadState()) return false;
    // A cover replaces the hero's circles by one around its position.
    const bool shielded = h.getProtectedState();
    if (!shielded && h.getInvincible()) return false;
    const float heroSize = shielded ? 400.0f : diagonal(h.getContentSize());
    if (distance(m.getPosition(), h.getPosition()) > (diagonal(m.getContentSize()) + heroSize) * 0.5f) return false;
    const float coverRadius = 180 * gScaleY;
    for (const BoundRadius& a : m.getBoundRadius()) {
        const Vec2 cm = getRotateCenterPosOnLayer(m, a.centre);
        if (shielded) {
            if (distance(cm, h.getPosition()) < a.radius + coverRadius) return true;
            continue;
        }
        for (const BoundRadius& b : h.getBoundRadius())
            if (distance(cm, getRotateCenterPosOnLayer(h, b.centre)) < a.radius + b.radius) return true;
    }
    return false;
}

bool MySpriteManager::detItemSpriteCln(const ItemSprite& item, const HeroSprite& h) const {
    for (const BoundRadius& c : item.getBoundRadius()) {
        const float d = distance(getRotateCenterPosOnLayer(item, c.centre), h.getPosition());
        const float reach = 80 * gScaleY + c.radius;
        if (d < reach || tools_->floatEquals(d, reach)) return true;
    }
    return false;
}

bool MySpriteManager::detTouchPosWithSprite(const eng::Vec2& point, const MySprite& sprite) const {
    for (const BoundRadius& c : sprite.getBoundRadius())
        if (distance(point, getRotateCenterPosOnLayer(sprite, c.centre)) <= c.radius + 35 * gScaleY) return true;
    return false;
}

eng::Rect MySpriteManager::monsterKeepArea() {
    // The height is measured with the width bound too: monsters may climb far above the screen.
    const float w = static_cast<float>(widthBound());
    return eng::Rect(-80 * gScaleY, -280 * gScaleY, w + 220 * gScaleY, w + 200 * gScaleY);
}

eng::Rect MySpriteManager::itemKeepArea() {
    return eng::Rect(-60 * gScaleY, -60 * gScaleY, static_cast<float>(widthBound() + 200),
                     static_cast<float>(heightBound() + 200));
}

bool MySpriteManager::outsideMonsterKeepArea(const MonsterSprite& monster) {
    return !monster.computeBoundingBox().intersectsRect(monsterKeepArea());
}

bool MySpriteManager::outsideItemKeepArea(const ItemSprite& item) {
    return !item.computeBoundingBox().intersectsRect(itemKeepArea());
}

nlohmann::ordered_json MySpriteManager::dumpMonsters() const {
    const_cast<MySpriteManager*>(this)->finishCollisionPass();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::lock_guard<std::mutex> lock(gSpriteMutex);
    for (const MonsterSprite* m : monsters_) list.push_back(m->dumpState());
    return list;
}

nlohmann::ordered_json MySpriteManager::dumpItems() const {
    const_cast<MySpriteManager*>(this)->finishCollisionPass();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::lock_guard<std::mutex> lock(gItemMutex);
    for (const ItemSprite* i : items_) list.push_back(i->dumpState());
    return list;
}
