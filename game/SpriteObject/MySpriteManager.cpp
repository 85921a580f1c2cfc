#include "game/SpriteObject/MySpriteManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/data/DataInitial.h"
#include "game/frame/GlobalState.h"

std::mutex gSpriteMutex;
std::mutex gItemMutex;

namespace {

// Integer parts of 1440 and 880 design units in scene points (960 and 586).
int widthBound() { return static_cast<int>(1440 * gScaleY); }
int heightBound() { return static_cast<int>(880 * gScaleY); }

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

}  // namespace

MySpriteManager::MySpriteManager(SpriteLevelHooks* hooks) : hooks_(hooks) {}

MySpriteManager::~MySpriteManager() {
    dropAll(items_, gItemMutex);
    dropAll(monsters_, gSpriteMutex);
}

MonsterSprite* MySpriteManager::createMonsterById(int id) {
    const MonsterData* def = DataInitial::initialDataSource()->getMDataById(id);
    if (!def) {
        eng::logError("MySpriteManager: monster %d has no definition; none created", id);
        return nullptr;
    }
    auto* monster = new MonsterSprite();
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
    if (!def) {
        eng::logError("MySpriteManager: item %d has no definition; none created", id);
        return nullptr;
    }
    auto* item = new ItemSprite();
    item->initItemData(def, hooks_);
    std::lock_guard<std::mutex> lock(gItemMutex);
    items_.push_back(item);
    return item;
}

void MySpriteManager::updateMySprite(float dt) {
    {
        std::lock_guard<std::mutex> lock(gSpriteMutex);
        for (MonsterSprite* m : monsters_) m->updateMonsterPosWithMap(dt);
    }
    std::lock_guard<std::mutex> lock(gItemMutex);
    for (ItemSprite* i : items_) i->updateItemPosWithMap(dt);
}

bool MySpriteManager::removeMonster(MonsterSprite* monster) { return removeFrom(monsters_, gSpriteMutex, monster); }
bool MySpriteManager::removeItem(ItemSprite* item) { return removeFrom(items_, gItemMutex, item); }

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
    return !monster.boundingBox().intersectsRect(monsterKeepArea());
}

bool MySpriteManager::outsideItemKeepArea(const ItemSprite& item) {
    return !item.boundingBox().intersectsRect(itemKeepArea());
}

nlohmann::ordered_json MySpriteManager::dumpMonsters() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::lock_guard<std::mutex> lock(gSpriteMutex);
    for (const MonsterSprite* m : monsters_) list.push_back(m->dumpState());
    return list;
}

nlohmann::ordered_json MySpriteManager::dumpItems() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::lock_guard<std::mutex> lock(gItemMutex);
    for (const ItemSprite* i : items_) list.push_back(i->dumpState());
    return list;
}
