#pragma once
// One run of a level: builds the scrolling map, the hero, the jump button and the HUD, runs the
// per-frame step and owns the run's life cycle (pause, continue with a count-down, restart,
// leave). It is itself the swipe layer: the trails are drawn over the map. Two parts carry state
// of their own: the HUD is a LevelHud node (LevelHud.h), the spawning state a LevelSpawner
// (LevelSpawner.h); the controller keeps their operations and forwards them.
//
// Where the bodies are: LevelLayer.cpp (building, the per-frame step, pause, resume, leaving),
// LevelHud.cpp (the HUD, the score tick, speed-ups), LevelSpawn.cpp (events and spawning),
// LevelEffects.cpp (effects, counters, collision thread, death and revive), LevelEnd.cpp (the
// end-of-run sequence, story and tip screens, results).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "game/SpriteObject/DrawLines.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"
#include "game/data/LevelData.h"
#include "game/level/LevelSpawner.h"
#include "game/menus/LevelOverlayHooks.h"

namespace eng {
class Menu;
class MenuItemSprite;
class ParticleSystem;
class RenderTexture;
}
class ItemSprite;
class LevelHud;
class LevelPause;
class MapNode;
class MySpriteManager;
class TouchSprite;
struct LevelEvent;

class LevelLayer : public DrawLines,
                   public eng::Describable,
                   public HeroLevelHooks,
                   public SpriteLevelHooks,
                   public LevelOverlayHooks {
public:
    // What the run is doing, as the state dump reports it.
    enum class RunState { Created, Running, Paused, Countdown, ReviveOffer, Dying, End, Results };
    // The tip screen's menu, a child of the controller.
    static constexpr int kTipMenuTag = 11218;
    // The story screen's menu and the mission banner (our own tags, to find them again).
    static constexpr int kStoryMenuTag = 11219;
    static constexpr int kBannerTag = 11220;

    const char* describeName() const override { return "LevelLayer"; }

    // --- building, the per-frame step and the run's life cycle (LevelLayer.cpp) -------------
    static LevelLayer* create();
    static LevelLayer* sharedLevelLayer() { return s_shared.get(); }
    LevelLayer();
    ~LevelLayer() override;
    bool init() override;

    void setLevelStart();
    void levelLayerUpdate(float dt);
    void pauseLevel(eng::Ref* sender);
    void resumeLevel(LevelPause* pauseLayer) override;
    void retryLevel() override;
    void quitLevel() override;
    void keyBackClicked() override;
    // Action call-back of short-lived effects: removes the node with clean-up.
    void removeNode(eng::Node* node);
    // The HUD node; null before init().
    LevelHud* getHud() const { return hud_; }

    MapNode* getMapNode() const { return map_.get(); }
    HeroSprite* getHeroSprite() const override { return hero_; }
    // Created by setLevelStart; null before.
    MySpriteManager* getSpriteManager() const { return spriteManager_.get(); }
    TouchSprite* getJumpButton() const { return jumpButton_; }
    eng::Vec2 getPlayerPos() const;

    // --- what the hero, the monsters and the items ask (LevelLayer.cpp unless named) -------
    // The sprint ended: speedUpEnd(1) (LevelHud.cpp).
    void heroSprintEnded() override;
    void shakeMap(float duration, float amplitude, float period) override;
    void setLevelTouchEnabled(bool enabled) override { setTouchEnabled(enabled); }
    void setSpriteTouchEnabled(bool enabled) override;
    // The cover ran out: every monster on the screen is cleared (LevelHud.cpp).
    void protectedStateEnd() override;
    // What monsters and items ask of their level.
    HeroSprite* getHero() override { return hero_; }
    float getMapSpeed() override;
    // The jump button's visibility (hidden while the tank is on the screen).
    void setSpriteTouchVisible(bool visible) override;
    void setAddMoneyPause(bool paused) override { spawner_.setAddMoneyPause(paused); }
    bool getAddMoneyPauseState() const { return spawner_.getAddMoneyPause(); }
    void addOneCountMonsterAppear() override { ++countMonsterAppear_; }
    int getCountMonsterAppear() const { return countMonsterAppear_; }
    void addOneCountKillJet() override { ++countKillJet_; }
    int getCountKillJet() const { return countKillJet_; }

    // --- effects and counters (LevelEffects.cpp) ------------------------------------------
    void addOneCountMonsterKill() override;
    void addOneCountCoinGet() override;
    // Hits the hero took (the hero reports them).
    void addOneCountDead() override;
    // The run counters as the state dump lists them: appeared, killed, coins_got,
    // coins_shot, hits, jets_killed.
    nlohmann::ordered_json dumpCounters() const;
    void addMonsterDeadEffect(int type, eng::Vec2 pos, int byCut) override;
    void addExpEffect(eng::Vec2 pos) override;
    void drawEx(eng::Vec2 pos, bool flag) override;
    void drawHeroEx() override;
    void addItemEffect(int itemId, eng::Vec2 pos) override;

    // --- the HUD and scoring (LevelHud.cpp; the HUD's own operations go to LevelHud) -------
    // Builds the LevelHud node.
    void initUI();
    // LevelHud::updateUI: score (type 1, endless only), hearts (type 2), coins (any other).
    void updateUI(float dt, int type, int value, eng::Vec2 pos) override;
    // Map speed, hero and score rate times `factor`.
    void speedUpBegin(float factor) override;
    // The cover from a pick-up: heroProtected(null).
    void drawProtectedState() override;
    void updateProgressBar();
    // The endless score tick: one point every gComputTime / rate seconds.
    void computeScore(float dt);
    void resetComputeRate(float factor);
    // Every 0.5 s: the swipe kills since the last tick make a combo.
    void doubleHitsTimer(float dt);
    void drawDoubleHits(int count, eng::Vec2 pos);
    // ceil(n³ × 0.65) for 2 ... 7 hits (more count as 7); 0 below 2.
    static int comboBonus(int hits);
    // Map speed, hero and score rate back to normal; the add-monster pause is lifted.
    void speedUpEnd(float dt);
    void showAddSpeedTip(bool low);
    // The cover button (sender) or a cover picked up (null): nothing while the count label
    // shows less than 1; only the button spends a cover.
    void heroProtected(eng::Ref* sender);
    void setProEnable(eng::Node* node);
    // Swipes, the jump button and the HUD menu at once.
    void setAllTouchNodeEnabled(bool enabled);
    // The sprint offer: a button with the profile's sprint count and a 5 s bar.
    void initUserItemInf();
    void addProgressBar(eng::Node* button, eng::Vec2 pos);
    void useSpeedUp(eng::Ref* sender);
    void useSpeedUpTimeOut(eng::Node* node);
    int heartsShown() const;
    int coverCountShown() const;
    bool sprintOfferShown() const;
    eng::MenuItemSprite* getCoverButton() const;
    eng::Menu* getHudMenu() const;
    // The state dump's "hud": coins, score, record, hearts_shown, progress, cover_count,
    // cover_enabled, sprint_offer.
    nlohmann::ordered_json dumpHud() const;

    // --- the event track and a boss's verdict (LevelEffects.cpp) ---------------------------
    void pauseMapEventMove() override;
    void resumeMapEventMove() override;
    // A boss decided the run: the pass state, and when failed every schedule stops.
    void showGameOver(bool passed) override;

    // --- the end of a run: story, tip and results screens (LevelEnd.cpp) ------------------
    // The end-of-run sequence, once per run: the records of a pass, then a story picture, the
    // unlock screen, a mission banner or (a failed endless run) the results at once.
    void showGameStory(int level) override;
    bool getStoryShown() const { return storyShown_; }
    // A story screen takes taps from now on, under a blinking "tap to continue".
    void showGameStortTouchEnd(eng::Node* item);
    // The player tapped the story screen: it goes and the results open.
    void touchStoryScnen(eng::Ref* sender);
    // The tip screen of an "addTips" event: the event track waits until it is tapped away.
    void showGameTipsAndRank(const LevelEvent& event);
    void showTouchTip(eng::Node* item);
    void touchTipScene(eng::Ref* sender);
    // The tipsId of the tip on the screen, -1 for none.
    int getTipShown() const { return tipShown_; }
    // Opens the results screen over the frozen level; once per run.
    void gameOver(float dt);
    void showGameO(eng::Node*) { gameOver(0); }
    // The stars a story pass earns with `hp` hit points left: 0 ... 3.
    static int storyStarsOf(float hp);
    void setCurlFirstPass(bool first) override { firstPass_ = first; }
    bool getCurlFirstPass() const override { return firstPass_; }
    int getStoryStars() const override;

    // --- death, revive and the collision thread (LevelEffects.cpp) ------------------------
    // The hero's last hit point is gone; handled once per life.
    void gameOverDelay() override;
    bool getDeathHandled() const { return deathHandled_; }
    // The revive was paid: the hero comes back with full hit points and the level goes on.
    void heroRevive(int tag) override;
    void heroReviveSuccess(eng::Node* node);
    // The player gave up: the collision thread stops and the hero's death plays out.
    void showHeroDeadEffect(float dt) override;
    // Revive allowed: true until the first revive.
    bool getReviveState() const { return reviveAllowed_; }
    void setReviveState(bool allowed) { reviveAllowed_ = allowed; }
    // The collision thread: started with the run and on resume, stopped on pause, on leaving
    // and before the manager and the hero go.
    void startCollision();
    void stopCollision();
    // THREAD_STATE of the manager's thread (1 without a manager).
    int getThreadState() const;

    // --- events and spawning (LevelSpawn.cpp; the spawning state is LevelSpawner's) ---------
    // The per-frame spawning step: one due event of the track, or the endless walk every 2 s;
    // then the pass check of a story or challenge run.
    void addMonsters(float dt);
    void parseEvent(const LevelEvent& event);
    void createMonsterByEvent(const LevelEvent& event);
    // A column of items, 50 points apart upwards.
    void createItemByEvent(const LevelEvent& event);
    // One step of the endless walk through LevelData's sprite-type sequence.
    void addMonstersByIndex();
    // A random group of the table `type` selects; null (logged) when that table is empty.
    const MonsterOrder* getMonsterDataByType(int type);
    // A group as "randCreateSprite" and the endless walk spawn it: "createMonsters" unless the
    // add-monster pause is on, "createItems" unless the add-money pause is on.
    void spawnGroup(const MonsterOrder* group);
    void createMonstersById(const CreateMInf& inf);
    void createItems(int type);
    ItemSprite* createItem(int id, int action, eng::Vec2 pos);
    void itemRunAction(ItemSprite* item, int action);
    void itemNodeSeqAction(eng::Node* node);
    void setItemToPlayer(eng::Node* node);
    // Warning signs for the bosses (ids 9-11) of a group.
    void addMonsterTips(const MonsterOrder& group);
    // Where the warning sign of a boss entering as `inf` goes.
    eng::Vec2 getTipPos(const CreateMInf& inf, int a, int b) const;
    // Counts spawned groups; every 36th raises the map speed and shortens the action time.
    void addAllOrders(int n);
    int getAllOrders() const { return spawner_.getAllOrders(); }
    // The coin shower of a dying monster of `type`.
    void shootMoney(int type, eng::Vec2 pos) override;
    void shootMoneyByType(int kind, int count, eng::Vec2 pos) override;

    // Refused (ignored) while the hero sprints.
    void setAddMPause(bool paused) override;
    bool getAddMPause() const { return spawner_.getAddMonsterPause(); }
    // Fixed once the end of the run has been recorded: a late report (the hero's death playing
    // out, a closing boss) would have the results contradict the saved records.
    void setGameOverPassState(bool passed) override {
        if (!storyShown_) passState_ = passed;
    }
    bool getGameOverPassState() const override { return passState_; }
    // The group tables and the endless sequence come from `data` (by default the game's own,
    // LevelData::sharedLevelData()); it must outlive the controller.
    void useLevelData(LevelData* data);
    int getSpawnIndex() const { return spawner_.getSpawnIndex(); }
    void setSpawnIndex(int index) { spawner_.setSpawnIndex(index); }

    // Where an item of entry side `mType` at (x, y) starts: 0 left of the screen (-x, y),
    // 1 right (W + x, y), 2 above (x, H + y), 3 below (x, -y), any other (W + 80, H × r / 100)
    // with r a draw of 0 ... 99.
    static eng::Vec2 placeByType(int mType, float x, float y);
    // The group table (0 easy ... 6 fence) a group type selects: 0, 3 easy; 1 middle; 2 hard;
    // 4 tank-and-plane; 5 soldier-M6; any other fence. The teaching table is never drawn from.
    static int orderTableOf(int type);
    // The z-order counter of monsters created by events (process-wide, starting at 2000):
    // ground units (2-5) stack downwards from it, anything else resets it.
    static int nextMonsterZOrder(int mId);
    static int getMonsterZOrder() { return s_monsterZOrder; }
    static void setMonsterZOrder(int z) { s_monsterZOrder = z; }
    // The number of coins a dying monster of `type` sheds, from the draws r (0 ... 9) and
    // q (0 ... 99).
    static int moneyCountOf(int type, int r, int q);
    // The jump button's centre in scene points, while it is shown and takes touches.
    std::optional<eng::Vec2> getJumpButtonPoint() const;
    RunState getRunState() const { return runState_; }
    // As the state dump names it: "loading", "running", "paused", "countdown", "revive_offer",
    // "dying".
    static const char* runStateName(RunState s);
    // The count-down has ended: the level runs again.
    void countDownOver() override { runState_ = RunState::Running; }

    // The event track of the current mode and level: "levelData/level%d.tmx",
    // "levelData/level%d-%d.tmx" (challenge, numbered from 1) or "endLessMode".
    static std::string trackNameFor(int mode, int currentLevel, int challengeBig, int challengeSmall);
    // The hero id of a profile character: 0 → 1, 1 → 4, 2 → 3, 3 → 2, other v → v + 1.
    static int heroIdOf(int character);

private:
    // The steps retry and quit share: stop everything and take the controller out of its scene.
    void leaveLevel();
    // The boss warning sign at `pos`, a child of `parent` at z-order `z` (LevelSpawn.cpp).
    void showBossWarning(eng::Node* parent, eng::Vec2 pos, int z);
    // The sprite manager's per-frame checks: marked monsters, cuts along every live trail,
    // marked items.
    void detectContacts();
    // LevelHud::hideSprintOffer (LevelHud.cpp).
    void hideSprintOffer(bool removeBackground);
    // A still picture of the level's scene, the window's size, for the overlays to show.
    eng::RenderTexture* snapshotLevel();
    // A monster of `inf` created on the map at `z` (an id the tables do not hold is reported by
    // the manager and skipped; LevelSpawn.cpp).
    void placeMonster(const CreateMInf& inf, int z);

    static eng::CurrentInstance<LevelLayer> s_shared;
    static int s_monsterZOrder;

    eng::RefPtr<MapNode> map_;
    HeroSprite* hero_ = nullptr;  // the one reference is ours
    TouchSprite* jumpButton_ = nullptr;
    eng::ParticleSystem* coinParticle_ = nullptr;
    RunState runState_ = RunState::Created;

    std::unique_ptr<MySpriteManager> spriteManager_;

    LevelSpawner spawner_{*this};
    bool passState_ = false;
    int countMonsterAppear_ = 0;
    int countKillJet_ = 0;
    int countMonsterKill_ = 0;
    int countCoinGet_ = 0;
    int countCoinShot_ = 0;
    int countDead_ = 0;
    bool deathHandled_ = false;
    bool reviveAllowed_ = true;

    // A child of ours; null before init().
    LevelHud* hud_ = nullptr;
    bool storyShown_ = false;
    bool firstPass_ = false;
    bool resultsShown_ = false;
    int tipShown_ = -1;
};
