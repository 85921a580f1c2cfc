/*
 * Lets a test put actors into play without a level and then read back what they reported. SetUp
 * loads the frames, places the hero and points the hooks at him before the manager receives their
 * address. spawn takes monsters from that manager, and run alternates manager and engine steps.
 * Reports end up in plain counters, in the calls log, or in both, and a test changes hero or
 * mapSpeed on the hooks to change what the actors are told.
 */
#pragma once
// A level-like stage for monster and item tests: the actor stage with the monster sheets loaded,
// a hero on the map, a sprite manager and recording level hooks standing in for the controller.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/SpriteFrameCache.h"
#include "game/SpriteObject/ActorTestSupport.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/frame/GlobalState.h"

// Counts what the actors report and logs the rest as "name arg…" lines, in call order.
struct RecordingSpriteHooks : SpriteLevelHooks {
    HeroSprite* hero = nullptr;
    float mapSpeed = 0;
    int touchVisibleOff = 0, touchVisibleOn = 0;
    int moneyPauseOn = 0;
    int appeared = 0, killed = 0, jets = 0, coinsGot = 0;
    // Running sums of the values passed to updateUI, so a negative value lowers them.
    int coins = 0, score = 0;
    // Reports that only raise a counter, such as addOneCountMonsterKill or setSpriteTouchVisible,
    // leave no line here.
    std::vector<std::string> calls;

    HeroSprite* getHero() override { return hero; }
    float getMapSpeed() override { return mapSpeed; }
    void setSpriteTouchVisible(bool visible) override { ++(visible ? touchVisibleOn : touchVisibleOff); }
    // The bool adds 1 or 0, so the counter rises only when the pause is switched on; switching it
    // off still logs "setAddMoneyPause 0".
    void setAddMoneyPause(bool paused) override {
        moneyPauseOn += paused;
        log("setAddMoneyPause", paused);
    }
    void setAddMPause(bool paused) override { log("setAddMPause", paused); }
    void addOneCountMonsterAppear() override { ++appeared; }
    void addOneCountMonsterKill() override { ++killed; }
    void addOneCountKillJet() override { ++jets; }
    void addOneCountCoinGet() override { ++coinsGot; }
    // Type 2 reaches only the log. Positions lose their fraction: type 1, value 50 at (12.7, 30)
    // adds 50 to score and logs "updateUI 1 50 12 30".
    void updateUI(float, int type, int value, eng::Vec2 pos) override {
        if (type == 1) score += value;
        else if (type != 2) coins += value;
        log("updateUI", type, value, int(pos.x), int(pos.y));
    }
    void shootMoney(int id, eng::Vec2) override { log("shootMoney", id); }
    void shootMoneyByType(int type, int count, eng::Vec2) override { log("shootMoneyByType", type, count); }
    void pauseMapEventMove() override { log("pauseMapEventMove"); }
    void resumeMapEventMove() override { log("resumeMapEventMove"); }
    void showGameOver(bool passed) override { log("showGameOver", passed); }
    void setGameOverPassState(bool passed) override { log("setGameOverPassState", passed); }
    void showGameStory(int level) override { log("showGameStory", level); }
    void addMonsterDeadEffect(int type, eng::Vec2, int byCut) override { log("addMonsterDeadEffect", type, byCut); }
    void addExpEffect(eng::Vec2) override { log("addExpEffect"); }
    void drawEx(eng::Vec2, bool flag) override { log("drawEx", flag); }
    void drawHeroEx() override { log("drawHeroEx"); }
    void addItemEffect(int id, eng::Vec2) override { log("addItemEffect", id); }
    void addCutSpark(eng::Vec2) override { log("addCutSpark"); }
    void showCombo(int count, eng::Vec2) override { log("showCombo", count); }
    // The factor is cut to a whole number, so 2.5 logs "speedUpBegin 2".
    void speedUpBegin(float f) override { log("speedUpBegin", int(f)); }
    void drawProtectedState() override { log("drawProtectedState"); }

    // Compares whole lines, arguments included: count("drawEx") does not find "drawEx 1".
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    // Appends each argument after a space. A bool is promoted to int, so true is written as 1;
    // with no arguments the line is the bare name.
    template <class... A>
    void log(const char* name, A... args) {
        std::string line = name;
        ((line += " " + std::to_string(args)), ...);
        calls.push_back(line);
    }
};

class SpriteStage : public ActorStage {
public:
    void SetUp() override {
        ActorStage::SetUp();
        auto& frames = eng::SpriteFrameCache::instance();
        for (const char* sheet : {"monsters/monsterImages.plist", "monsters/monster3.plist", "monsters/monster5.plist",
                                  "monsters/monster6.plist", "monsters/monster9.plist", "monsters/monster10.plist",
                                  "monsters/monster11.plist",
                                  "ui/mainUi/ganTanHao.plist", "monsters/mDeffect9.plist", "monsters/mDead9Effect.plist",
                                  "monsters/mDeadEffect1.plist"})
            frames.addSpriteFramesWithFile(sheet);
        hero_ = HeroSprite::createHeroById(1);
        hero_->setPosition(350 * gScaleY, hero_->getMinHeight() * gScaleY);
        map_->addChild(hero_, 2001);
        // Gives up the reference held since creation. The map's reference keeps the hero alive, so
        // hero_ is a borrowed pointer.
        hero_->release();
        hooks_.hero = hero_;
        manager_ = std::make_unique<MySpriteManager>(&hooks_);
    }
    // The manager goes first, while the stage its actors were added to still stands.
    void TearDown() override {
        manager_.reset();
        ActorStage::TearDown();
    }

    static CreateMInf info(int mId, int aId, int side, float posX = 0, float posY = 0, int data8 = 0, int data9 = 0) {
        CreateMInf inf;
        inf.mId = mId;
        inf.aId = aId;
        inf.mType = side;
        inf.posX = posX;
        inf.posY = posY;
        inf.data8 = data8;
        inf.data9 = data9;
        return inf;
    }
    // Created, added to the map and started, as the level does; `at` is where the creator put
    // it first (entry side 100 keeps it).
    MonsterSprite* spawn(int id, const CreateMInf& inf, const eng::Vec2* at = nullptr) {
        MonsterSprite* m = manager_->createMonsterById(id);
        // A null is handed to the test before the map is touched, so a test of an unknown id can
        // check for it.
        if (!m) return nullptr;
        map_->addChild(m, 2);
        // Must come before setMinf, which otherwise would start the monster from a position not
        // yet set.
        if (at) m->setPosition(*at);
        m->setMinf(inf);
        return m;
    }
    MonsterSprite* spawnAt(int id, const CreateMInf& inf, eng::Vec2 at) { return spawn(id, inf, &at); }
    // Frames as the map steps them: the manager moves its actors, then the engine runs.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // A fixed step of 1/60 s for each engine frame: run(60) advances the manager by about
            // one second.
            manager_->updateMySprite(1.0f / 60);
            frames(1);
        }
    }

    // Declared before manager_, which holds its address: members are destroyed in reverse order,
    // so the hooks outlive the manager.
    RecordingSpriteHooks hooks_;
    HeroSprite* hero_ = nullptr;
    std::unique_ptr<MySpriteManager> manager_;
};
