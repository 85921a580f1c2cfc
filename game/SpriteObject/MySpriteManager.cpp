/*
 * Creates and tears down a level's monsters and items, finds their contacts with the hero once per
 * drawn frame, and turns those contacts into score, damage, rewards and removal. Once
 * spriteCollisiion has registered the draw hooks, beginCollisionPass copies the actors into value
 * shapes before drawing, contactPass computes marks from them here or in threadLoop, and
 * finishCollisionPass writes the marks back as dead states and dead types. The det... methods read
 * those states on a later step, collect the actors to drop in a local list and remove them after
 * their walk. Dead type is the message between these steps: 0 means gone from the play area, 3
 * cleared from the screen, and -1 is set on collected items and on cut monsters. The lists belong
 * to the engine thread, while the collision thread works on copied buffers.
 */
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

// Both locks are process-wide, so all managers share them although each has its own buffers. Code
// here takes one, releases it, then takes the other; holding both at once would introduce a lock
// order that every user has to follow.
std::mutex gSpriteMutex;
std::mutex gItemMutex;

namespace {

using eng::Vec2;

// Integer parts of 1440 and 880 design units in scene points (960 and 586).
int widthBound() { return static_cast<int>(1440 * gScaleY); }
int heightBound() { return static_cast<int>(880 * gScaleY); }

float diagonal(const eng::Size& s) { return std::sqrt(s.width * s.width + s.height * s.height); }

// Read once, when a manager starts its passes. Storing a new value leaves a manager that is
// already running where it is until it is stopped and started again.
std::atomic<ContactPass> s_defaultContactPass{ContactPass::Thread};

template <class T>
bool removeFrom(std::vector<T*>& list, ActorTable<T>& ids, T* actor) {
    // A null pointer or an actor that is not listed gives false before anything is called on it;
    // the search only compares addresses.
    if (!actor) return false;
    auto it = std::find(list.begin(), list.end(), actor);
    if (it == list.end()) return false;
    list.erase(it);
    // The id has to be read while the manager's reference still keeps the actor alive. Once it is
    // out of the table, a mark that still carries it finds nothing in applyMarks.
    ids.remove(actor->getActorId());
    // Out of the list first: nothing that walks the list sees an actor being torn down.
    actor->removeFromParentAndCleanup(true);
    actor->release();
    return true;
}

// Out of the list, then out of the scene (with clean-up), for all of them; only then the
// references go, so no clean-up sees a half-released neighbour. One not in the list is left alone.
template <class T>
void takeOut(std::vector<T*>& list, ActorTable<T>& ids, const std::vector<T*>& gone) {
    // Holds the actors whose reference is still owed. An actor named twice in `gone` is released
    // once, because the second search no longer finds it in the list.
    std::vector<T*> taken;
    for (T* actor : gone) {
        auto it = std::find(list.begin(), list.end(), actor);
        if (it == list.end()) continue;
        list.erase(it);
        ids.remove(actor->getActorId());
        actor->removeFromParentAndCleanup(true);
        taken.push_back(actor);
    }
    for (T* actor : taken) actor->release();
}

template <class T>
void dropAll(std::vector<T*>& list, ActorTable<T>& ids) {
    // Swapping empties the member list in one step, so any code run by the clean-up calls below
    // sees no actors instead of a half-cleared list.
    std::vector<T*> taken;
    taken.swap(list);
    for (T* actor : taken) {
        ids.remove(actor->getActorId());
        actor->removeFromParentAndCleanup(true);
        actor->release();
    }
}

// The shared buffers, each half under its own lock, taken one after the other for the copy.
void copySnapshot(const ContactSnapshot& from, ContactSnapshot& to) {
    {
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        to.hero = from.hero;
        to.sprintArea = from.sprintArea;
        to.monsterKeepArea = from.monsterKeepArea;
        to.itemKeepArea = from.itemKeepArea;
        to.monsters = from.monsters;
        // The monsters' and the hero's spans are indices into `circles`, so both must be copied
        // under the same lock; spans from one pass with circles from another would point at the
        // wrong entries. `items` and `itemCircles` are paired in the same way below.
        to.circles = from.circles;
    }
    std::lock_guard<std::mutex> lock(gItemMutex);
    to.items = from.items;
    to.itemCircles = from.itemCircles;
}

// Serves both directions: the collision thread publishes its own marks with it, and
// finishCollisionPass fetches them. The old contents of `to` are replaced.
void copyMarks(const ContactMarks& from, ContactMarks& to) {
    {
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        to.monsters = from.monsters;
    }
    std::lock_guard<std::mutex> lock(gItemMutex);
    to.items = from.items;
}

// A sprite's circles where they lie in its parent, appended to `list`.
CircleSpan addCircles(std::vector<ContactCircle>& list, const MySprite& sprite) {
    // A span is a start index and a count, not a pointer, so it survives growth and copying of the
    // vector. With 3 circles already in the list, a sprite with 2 gets first = 3 and count = 2; a
    // sprite with none gets count 0.
    CircleSpan span{static_cast<std::uint32_t>(list.size()), 0};
    for (const BoundRadius& b : sprite.getBoundRadius())
        list.push_back({MySpriteManager::getRotateCenterPosOnLayer(sprite, b.centre), b.radius});
    span.count = static_cast<std::uint32_t>(list.size()) - span.first;
    return span;
}

HeroShape heroShape(ContactSnapshot& s, const HeroSprite& h) {
    HeroShape out;
    // Set only here, so it tells a hero who was copied from a snapshot taken while the level had
    // none.
    out.present = true;
    out.position = h.getPosition();
    out.diagonal = diagonal(h.getContentSize());
    // The hero's circles go into the pool the monsters use, which is why this function needs the
    // snapshot itself and not just the hero. The returned span is valid only with that snapshot.
    out.circles = addCircles(s.circles, h);
    out.speedUp = h.getSpeedUpState();
    out.dead = h.getDeadState();
    out.shielded = h.getProtectedState();
    out.invincible = h.getInvincible();
    out.coinMagnet = h.getMoneyMagnetState();
    out.itemMagnet = h.getItemMagnetState();
    return out;
}

MonsterShape monsterShape(ContactSnapshot& s, const MonsterSprite& m) {
    MonsterShape out;
    out.id = m.getActorId();
    out.position = m.getPosition();
    out.diagonal = diagonal(m.getContentSize());
    // Computed afresh: the node's cached transform is only brought up to date by drawing.
    out.box = m.computeBoundingBox();
    out.circles = addCircles(s.circles, m);
    out.collides = m.getDectCollision();
    out.dead = m.getDeadState();
    return out;
}

ItemShape itemShape(ContactSnapshot& s, const ItemSprite& i) {
    ItemShape out;
    out.id = i.getActorId();
    out.itemId = i.getItemId();
    out.box = i.computeBoundingBox();
    out.circles = addCircles(s.itemCircles, i);
    return out;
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
    // Levels without a case, such as 1 or anything above 6, have no closing monster, so
    // computeGameOver does nothing for them.
    default: return false;
    }
}

void playEffect(const char* name) { eng::Audio::instance().playEffect(name); }

}  // namespace

MySpriteManager::MySpriteManager(SpriteLevelHooks* hooks)
    : hooks_(hooks), tools_(ToolsFun::sharedTools()), scene_(ToolsFun::sharedTools()->getSceneSize()) {}

// Stopping also removes the draw hooks, whose call-backs capture `this` and must not outlive the
// manager.
MySpriteManager::~MySpriteManager() {
    // A running pass reads only its snapshot, but the thread goes before the manager does.
    setThreadState(THREAD_STOP);
    dropAll(items_, itemIds_);
    dropAll(monsters_, monsterIds_);
}

MonsterSprite* MySpriteManager::createMonsterById(int id) {
    const MonsterData* def = DataInitial::initialDataSource()->getMDataById(id);
    // DataInitial reports an unknown id ("data get error!"); nothing is created.
    if (!def) return nullptr;
    auto* monster = new MonsterSprite();
    monster->setSpriteManager(this);
    monster->initMonsterData(def, hooks_);
    // The table's id is what snapshots and marks carry in place of a pointer, and what removal
    // later frees, so it is assigned before the monster enters the list.
    monster->setActorId(monsterIds_.add(monster));
    monsters_.push_back(monster);
    if (hooks_) hooks_->addOneCountMonsterAppear();
    return monster;
}

ItemSprite* MySpriteManager::createItemById(int id) {
    const ItemData* def = DataInitial::initialDataSource()->getItemDataById(id);
    // DataInitial reports an unknown id ("data get error!"); nothing is created.
    if (!def) return nullptr;
    auto* item = new ItemSprite();
    item->initItemData(def, hooks_);
    item->setActorId(itemIds_.add(item));
    items_.push_back(item);
    return item;
}

void MySpriteManager::updateMySprite(float dt) {
    // Both walks use iterators, so nothing called from them may add to or remove from the list
    // being walked.
    for (MonsterSprite* m : monsters_) m->updateMonsterPosWithMap(dt);
    for (ItemSprite* i : items_) i->updateItemPosWithMap(dt);
}

// Do not call this for a monster from inside one of the index walks below: erasing shifts later
// entries down by one and the walk would skip the next actor. The walks collect into `gone` for
// that reason.
bool MySpriteManager::removeMonster(MonsterSprite* monster) { return removeFrom(monsters_, monsterIds_, monster); }

bool MySpriteManager::removeItem(ItemSprite* item) { return removeFrom(items_, itemIds_, item); }

// --- the contact pass ----------------------------------------------------------------------

void MySpriteManager::setDefaultContactPass(ContactPass where) { s_defaultContactPass.store(where); }

ContactPass MySpriteManager::defaultContactPass() { return s_defaultContactPass.load(); }

void MySpriteManager::spriteCollisiion() {
    // A held manager counts as started, so calling this does not lift the hold; only
    // setThreadState(THREAD_RUN) does.
    if (started_) return;
    started_ = true;
    where_ = defaultContactPass();
    // Must come before the thread is created. The state is THREAD_STOP until now, and threadLoop
    // would see that and end at once.
    threadState_.store(THREAD_RUN);
    if (where_ == ContactPass::Thread) thread_ = std::thread(&MySpriteManager::threadLoop, this);
    eng::Director::instance().addDrawHook(this, [this] { beginCollisionPass(); }, [this] { finishCollisionPass(); });
}

void MySpriteManager::setThreadState(int state) {
    if (state < THREAD_RUN || state > THREAD_HOLD) {
        eng::logError("MySpriteManager: thread state %d unknown; ignored", state);
        return;
    }
    {
        // The state is atomic, yet it is stored under the mutex: otherwise the change could fall
        // between the waiting thread's check and its sleep, and the notification would be lost.
        // The lock is released before stopThread, which joins a thread that needs the same mutex.
        std::lock_guard<std::mutex> lock(passMutex_);
        threadState_.store(state);
    }
    passCv_.notify_all();
    if (state == THREAD_STOP) stopThread();
}

void MySpriteManager::stopThread() {
    // The hooks go first so that no further pass can be opened while the thread is being ended.
    // Clearing passOpen_ then makes a later finishCollisionPass return instead of waiting for
    // marks that will never come.
    eng::Director::instance().removeDrawHook(this);
    started_ = false;
    // A pass begun and not finished is dropped with its marks.
    passOpen_ = handedOver_ = false;
    // Not joinable when the passes were inline or never started; there is no request to settle in
    // either case.
    if (!thread_.joinable()) return;
    thread_.join();
    std::lock_guard<std::mutex> lock(passMutex_);
    // The thread may have ended with a request unanswered. Evening the counts keeps a thread
    // started later from taking that old request for a new one.
    passDone_ = passRequested_;
}

void MySpriteManager::beginCollisionPass() {
    if (!started_ || passOpen_) return;
    passOpen_ = true;
    ++passCount_;
    // Cleared before the held check, so finishing a held pass applies an empty set and not the
    // previous frame's marks.
    marks_.clear();
    // Held: the pass marks nothing.
    if (threadState_.load() != THREAD_RUN) return;
    takeSnapshot(snapshot_);
    if (where_ == ContactPass::Inline) {
        contactPass(snapshot_, marks_);
        return;
    }
    // The shared copy must be complete before the request is counted, since the thread starts
    // reading it as soon as it sees the new count.
    copySnapshot(snapshot_, sharedSnapshot_);
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        ++passRequested_;
    }
    handedOver_ = true;
    passCv_.notify_all();
}

void MySpriteManager::finishCollisionPass() {
    if (!passOpen_) return;
    passOpen_ = false;
    if (handedOver_) {
        handedOver_ = false;
        {
            std::unique_lock<std::mutex> lock(passMutex_);
            // Blocks the engine thread until the pass is answered. A hold set after the hand-over
            // does not cancel it: the thread looks only for a stop, so the pass completes and its
            // marks are applied.
            passCv_.wait(lock, [this] { return passDone_ == passRequested_; });
        }
        copyMarks(sharedMarks_, marks_);
    }
    applyMarks(marks_);
}

void MySpriteManager::threadLoop() {
    // The thread's own copies: it computes on them with no lock held.
    ContactSnapshot snapshot;
    ContactMarks marks;
    std::unique_lock<std::mutex> lock(passMutex_);
    for (;;) {
        passCv_.wait(lock, [this] { return passRequested_ != passDone_ || threadState_.load() == THREAD_STOP; });
        // A stop wins over a waiting request, which is then left unanswered for stopThread to
        // settle.
        if (threadState_.load() == THREAD_STOP) break;
        // Remembers which request this round answers. The mutex is free during the computation, so
        // setThreadState can get in; the count is published only after the marks are in the shared
        // buffer.
        const unsigned long asked = passRequested_;
        lock.unlock();
        copySnapshot(sharedSnapshot_, snapshot);
        contactPass(snapshot, marks);
        copyMarks(marks, sharedMarks_);
        lock.lock();
        passDone_ = asked;
        passCv_.notify_all();
    }
}

void MySpriteManager::collisionPass() {
    // Local buffers keep this call apart from the per-frame pass: it changes neither the pass
    // count nor a pass that is already open, and it ignores the hold state.
    ContactSnapshot snapshot;
    ContactMarks marks;
    takeSnapshot(snapshot);
    contactPass(snapshot, marks);
    applyMarks(marks);
}

void MySpriteManager::takeSnapshot(ContactSnapshot& out) const {
    out.clear();
    out.sprintArea = sprintArea();
    out.monsterKeepArea = monsterKeepArea();
    out.itemKeepArea = itemKeepArea();
    // The hero's circles, if there is one, come first in the pool, followed by each monster's in
    // list order; items fill their own pool. All of this reads live actors, so it belongs on the
    // engine thread.
    if (const HeroSprite* h = hero()) out.hero = heroShape(out, *h);
    for (const MonsterSprite* m : monsters_) out.monsters.push_back(monsterShape(out, *m));
    for (const ItemSprite* i : items_) out.items.push_back(itemShape(out, *i));
}

void MySpriteManager::applyMarks(const ContactMarks& marks) {
    for (const MarkedActor& a : marks.monsters) {
        // Looked up by id because the actor may have been removed since the snapshot was taken; a
        // stored pointer could dangle.
        MonsterSprite* m = monsterIds_.find(a.id);
        if (!m) continue;
        m->setDeadState(true);
        // Other marks leave the dead type as it stands, and detMonsterWithHero treats anything but
        // 0 and 3 as a run into the hero.
        if (a.mark == ContactMark::Left) m->setDeadType(0);
    }
    for (const MarkedActor& a : marks.items) {
        ItemSprite* i = itemIds_.find(a.id);
        if (!i) continue;
        i->setDeadState(true);
        // detItemWithHero pays out only for -1, so an item that left the area with 0 is removed
        // without a reward.
        i->setDeadType(a.mark == ContactMark::Left ? 0 : -1);
    }
}

// --- acting on the marks -------------------------------------------------------------------

void MySpriteManager::detMonsterWithHero() {
    HeroSprite* h = hero();
    const int level = HeroConfigData::sharedHeroConfigData()->currentLevel;
    // Removal waits until the walk is over, which keeps the indices steady and the monsters alive
    // while hooks and effects still use them.
    std::vector<MonsterSprite*> gone;
    // Indexing: the walk's calls may append to the lists.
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
                    // Has to precede computeGameOver, which pauses the map events again if this
                    // monster closes the level; the other order would undo that pause.
                    hooks_->resumeMapEventMove();
                    computeGameOver(level, id);
                }
            }
            gone.push_back(m);
            continue;
        }
        const bool overpowered = h && (h->getProtectedState() || h->getSpeedUpState());
        const bool cleared = m->getDeadType() == 3;
        // A monster that hits a shielded or sprinting hero, or that a screen clear finished, earns
        // score and a coin burst; a plain collision earns nothing.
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
                // With collision off, detMonsterWithTouchPos passes over this monster too, so it
                // can no longer be cut. Resetting the dead state keeps the next frame from
                // handling the same hit again.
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
        // Without a hero, or with an invincible one, the monster is still removed and paid for as
        // decided above, but there is no impact effect and no loss of health.
        if (!h || h->getInvincible()) continue;
        if ((id == 0 || id == 14) && hooks_) hooks_->drawEx(paid ? m->getPosition() : doubleHitsPos_, paid);
        m->addDeadEffect(0);
        playEffect("music/collosion.mp3");
        if (hooks_) hooks_->drawHeroEx();
        if (cleared) continue;
        // Lets death happen once. If two monsters hit a hero with 1 health in the same walk, the
        // first brings it to 0 and is recorded as the killer, and the second finds no health left
        // and changes nothing.
        if (h->getHp() > 0) {
            h->subHp(1);
            if (h->getHp() <= 0) {
                h->setDeadState(true);
                h->heroDeadEffect();
                h->setDeadMonsterId(id);
            }
        }
    }
    takeOut(monsters_, monsterIds_, gone);
}

void MySpriteManager::detMonsterWithTouchPos(const eng::Vec2& point) {
    HeroSprite* h = hero();
    // Without a hero a cut still does 1 point of damage.
    const float damage = h ? h->getAddDamage() : 1.0f;
    std::vector<MonsterSprite*> gone;
    for (size_t k = 0; k < monsters_.size(); ++k) {
        MonsterSprite* m = monsters_[k];
        // Monsters already dead are left for detMonsterWithHero, so they are not paid for twice.
        // The walk goes on after a hit, so one touch point can cut several overlapping monsters.
        if (!m->cutEnabled() || m->getDeadState() || !m->getDectCollision() || !detTouchPosWithSprite(point, *m))
            continue;
        const int id = m->getMonsterId();
        m->subHp(damage);
        m->curTouchEffect();
        if (id != 11 && h) h->ShootEffect(point, id);
        // The tolerant comparison counts a tiny positive remainder from float subtraction as zero,
        // so such a monster dies with this cut and does not need another.
        if (m->getHp() > 0 && !tools_->floatEquals(m->getHp(), 0)) continue;
        m->setDeadState(true);
        m->setDeadType(-1);
        monsterDeadOp(m);
        m->addDeadEffect(1);
        // Id 0 gives no score, combo step or kill count when cut. Id 14 gives all three and still
        // hurts the hero below.
        if (id != 0) {
            if (hooks_) hooks_->updateUI(0, 1, m->getScore(), m->getPosition());
            ++doubleHits_;
            if (hooks_) hooks_->addOneCountMonsterKill();
        }
        if (id == 10 && hooks_) hooks_->addOneCountKillJet();
        // Set before the bomb branch, which may draw its explosion here. It also moves for id 0,
        // although that cut does not raise doubleHits_.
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
    takeOut(monsters_, monsterIds_, gone);
}

void MySpriteManager::detItemWithHero() {
    std::vector<ItemSprite*> gone;
    for (size_t k = 0; k < items_.size(); ++k) {
        ItemSprite* i = items_[k];
        if (!i->getDeadState()) continue;
        // Queued before the type and id are examined, so an item that left the area or has an id
        // without a case below is removed as well.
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
            // Only marks monsters and never touches the item list being walked. In the per-frame
            // order detMonsterWithHero has already run, so the cleared monsters are paid for and
            // removed on the next frame.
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
    takeOut(items_, itemIds_, gone);
}

void MySpriteManager::clearAllEnemy() {
    for (MonsterSprite* m : monsters_) {
        // Skipping the dead keeps a dead type that was set earlier from being overwritten with 3.
        if (!m->isVisible() || m->getDeadState()) continue;
        m->subHp(50);
        // A monster with exactly 50 health ends at 0 and is finished; one with 80 keeps 30 and
        // stays alive and unmarked.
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
    // A circle at the image centre does not move with rotation, and dividing by r below would give
    // NaN.
    if (r == 0) return sprite.getPosition();
    float theta = static_cast<float>(std::asin(static_cast<double>(dy / r)));
    // The arcsine covers only the right half-plane, so an offset to the left is mirrored across
    // the vertical axis.
    if (dx < 0) theta = 3.1415925f - theta;
    // Rotation is in degrees clockwise, while the angle runs counter-clockwise, hence the
    // subtraction from 360. Example: a 100 by 100 sprite at (200, 300) turned by 90, with a circle
    // at (80, 50), has r = 30 and theta = 0; adding 270 degrees gives the offset (0, -30), so the
    // result is (200, 270).
    theta = theta + (360 - sprite.getRotation()) * 3.1415925f / 180;
    const Vec2 p = sprite.getPosition();
    return Vec2(static_cast<float>(r * std::cos(static_cast<double>(theta))) + p.x,
                static_cast<float>(r * std::sin(static_cast<double>(theta))) + p.y);
}

eng::Rect MySpriteManager::sprintArea() const {
    // Insets the scene by 150 design units on each side; 300 is both insets together. At a scale
    // of 2/3 the margin is 100 points.
    return eng::Rect(150 * gScaleY, 150 * gScaleY, scene_.width - 300 * gScaleY, scene_.height - 300 * gScaleY);
}

// The single contacts are the pass's own tests, on a snapshot of the two actors alone.
bool MySpriteManager::detTwoSpriteCln(const MonsterSprite& m, const HeroSprite& h) const {
    // The shapes' circle spans index into this snapshot, so the same one must be passed to the
    // test. The keep areas are not filled in, so it cannot be used to decide whether the monster
    // has left the level.
    ContactSnapshot s;
    s.sprintArea = sprintArea();
    s.hero = heroShape(s, h);
    const MonsterShape shape = monsterShape(s, m);
    return monsterMeetsHero(s, shape);
}

bool MySpriteManager::detItemSpriteCln(const ItemSprite& item, const HeroSprite& h) const {
    ContactSnapshot s;
    s.hero = heroShape(s, h);
    const ItemShape shape = itemShape(s, item);
    return itemMeetsHero(s, shape);
}

bool MySpriteManager::detTouchPosWithSprite(const eng::Vec2& point, const MySprite& sprite) const {
    // Any one circle is enough, and a sprite without circles can never be cut. At a scale of 2/3
    // the margin is about 23.3 points, so a circle of radius 20 is hit up to about 43.3 points
    // from its centre.
    for (const BoundRadius& c : sprite.getBoundRadius())
        if ((point - getRotateCenterPosOnLayer(sprite, c.centre)).length() <= c.radius + 35 * gScaleY) return true;
    return false;
}

eng::Rect MySpriteManager::monsterKeepArea() {
    // The height is measured with the width bound too: monsters may climb far above the screen.
    const float w = static_cast<float>(widthBound());
    // At a scale of 2/3 the width bound is 960, giving about 1106.7 by 1093.3 points from (-53.3,
    // -186.7): x runs to about 1053.3 and y to about 906.7.
    return eng::Rect(-80 * gScaleY, -280 * gScaleY, w + 220 * gScaleY, w + 200 * gScaleY);
}

eng::Rect MySpriteManager::itemKeepArea() {
    // The offsets are scaled but the 200 is added in points. At a scale of 2/3 this is 1160 by 786
    // from (-40, -40), reaching x = 1120 and y = 746.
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
    // Made an array explicitly so that a level without monsters dumps as an empty list; a
    // default-built value would be null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MonsterSprite* m : monsters_) list.push_back(m->dumpState());
    return list;
}

nlohmann::ordered_json MySpriteManager::dumpItems() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ItemSprite* i : items_) list.push_back(i->dumpState());
    return list;
}
