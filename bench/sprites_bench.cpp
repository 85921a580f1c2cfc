// Frame cost of a busy level's actors: 40 monsters of every ordinary kind on their patterns
// (ground units with their fire, aimed, drifting, thrown and Bézier flyers) and 50 coins, half
// scrolling with the map and half homing in on the hero, moved by the sprite manager and the
// engine's actions and drawn into the null device at 1/60 s. A monster that leaves the play area
// is replaced by a fresh one of its kind, and a coin that is collected or gone comes back at the
// right edge, so the load stays level while it is measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

namespace {

struct BenchHooks : QuietSpriteLevelHooks {
    BenchHooks() { mapSpeed = 360; }
};

struct Kind {
    int id, action, side;
};
// Entry side 100: thrown from a point the creator picks.
constexpr Kind kKinds[] = {{0, 1, 1},  {1, 9, 2},  {2, 4, 1},  {3, 4, 1},  {4, 4, 1},  {5, 4, 1},  {6, 1, 1},
                           {7, 5, 1},  {8, 8, 1},  {12, 7, 1}, {13, 16, 1}, {14, 13, 1}, {16, 11, 1}, {0, 12, 100}};

void BM_ActorsFrame(benchmark::State& state) {
    eng::ScratchDir scratch("kwafe-sprites-bench");
    eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
    eng::FileUtils::instance().setWritablePath(scratch.str());
    auto& d = eng::Director::instance();
    d.reset();
    d.setRenderDevice(std::make_unique<eng::NullRenderDevice>());
    eng::seedRandom(42);
    HeroConfigData::sharedHeroConfigData()->gameMode = 0;
    ToolsFun::sharedTools();
    for (const char* sheet : {"heroSprites/heroItem1B.plist", "monsters/monsterImages.plist", "monsters/monster3.plist",
                              "monsters/monster5.plist", "monsters/monster6.plist"})
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);

    eng::Scene* scene = eng::Scene::create();
    eng::Node* map = eng::Node::create();
    scene->addChild(map);
    d.runWithScene(scene);
    d.step(1.0f / 60);

    BenchHooks hooks;
    HeroSprite* hero = HeroSprite::createHeroById(1);
    hero->setPosition(350 * gScaleY, hero->getMinHeight() * gScaleY);
    map->addChild(hero, 2001);
    hero->release();
    hooks.hero = hero;
    {
        MySpriteManager manager(&hooks);
        long spawned = 0;
        auto spawn = [&](const Kind& k) {
            MonsterSprite* m = manager.createMonsterById(k.id);
            if (!m) return;
            map->addChild(m, 2);
            CreateMInf inf;
            inf.mId = k.id;
            inf.aId = k.action;
            inf.mType = k.side;
            inf.posX = static_cast<float>(40 + spawned % 7 * 30);
            inf.posY = static_cast<float>(200 + spawned % 5 * 60);
            inf.data8 = 300;
            inf.data9 = 150;
            if (k.side == 100) m->setPosition(500, 300);
            m->setMinf(inf);
            ++spawned;
        };
        for (int i = 0; i < 40; ++i) spawn(kKinds[i % std::size(kKinds)]);
        for (int i = 0; i < 50; ++i) {
            ItemSprite* coin = manager.createItemById(0);
            map->addChild(coin, 2);
            coin->setPosition(static_cast<float>(420 + i * 9), static_cast<float>(100 + i % 5 * 40));
            if (i % 2) coin->startMoveToPlayer();
        }

        auto oneFrame = [&] {
            manager.updateMySprite(1.0f / 60);
            d.step(1.0f / 60);
            // Keep the load level: replace what has left, bring collected coins back.
            for (size_t i = 0; i < manager.getMonsterSpriteList().size(); ++i) {
                MonsterSprite* m = manager.getMonsterSpriteList()[i];
                if (!MySpriteManager::outsideMonsterKeepArea(*m)) continue;
                Kind k{m->getMonsterId(), m->getMInf()->aId, m->getMInf()->mType};
                if (m->getMonsterId() == 0 && m->getMInf()->aId == 12) k.side = 100;
                manager.removeMonster(m);
                spawn(k);
                --i;
            }
            for (ItemSprite* coin : manager.getItemSpriteList())
                if (coin->getPosition() == hero->getPosition() || MySpriteManager::outsideItemKeepArea(*coin))
                    coin->setPosition(840, coin->getPositionY());
        };
        for (int i = 0; i < 120; ++i) oneFrame();
        const long before = spawned;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) oneFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > 0) state.counters["x_realtime"] = double(state.iterations()) / 60.0 / seconds;
        state.counters["respawns_per_frame"] = double(spawned - before) / double(state.iterations());
        state.counters["monsters"] = double(manager.getMonsterSpriteList().size());
        state.counters["items"] = double(manager.getItemSpriteList().size());
    }
    d.reset();
    ToolsFun::releaseTools();
}
BENCHMARK(BM_ActorsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
