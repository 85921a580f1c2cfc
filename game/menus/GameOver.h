#pragma once
// The results screen, pushed over the frozen level when a run has ended: what the run earned
// (its coins, the level's reward, the first-pass diamond, the stars), booked into the profile and
// saved once; then retry (the same level again) or choose level (the level list, the next level
// open after a pass).
#include "engine/base/Singleton.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class LabelAtlas;
class Menu;
class MenuItemSprite;
}  // namespace eng
class LevelOverlayHooks;

// The level rewards in coins, by row (story level 0-7, then four rows per challenge big level)
// and column (stars in story mode; 1 for a passed challenge, 0 for a failed one).
inline constexpr int kRewardRows = 40;
extern const int gLevelRewardMoney[kRewardRows * 4];

class GameOver : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "GameOver"; }
    // The run shown is `level`'s (none: nothing is earned).
    static GameOver* create(LevelOverlayHooks* level);
    bool init(LevelOverlayHooks* level);
    ~GameOver() override;

    void showPerformance();
    // Stars of the run: 0 unless a story run was passed, else its hit points capped at 3.
    int getLevelSart() const;
    void retry(eng::Ref* sender);
    void choiceLevel(eng::Ref* sender);
    void keyBackClicked() override;

    // The reward of a run: story row currentLevel; challenge row 8 + 4 × big + small; endless 0.
    // Out-of-range positions are logged and earn nothing.
    static int rewardFor(int mode, int storyLevel, int big, int small, int column);
    // The portrait of hero `heroId` (0-6), the inverse of the character-to-hero mapping.
    static int portraitOf(int heroId);

    // What the screen shows, as booked.
    int coins() const { return coins_; }
    int runCoinsShown() const { return runCoinsShown_; }
    int reward() const { return reward_; }
    int diamond() const { return diamond_; }
    int stars() const { return stars_; }
    eng::MenuItemSprite* getRetryItem() const { return retryItem_; }
    eng::MenuItemSprite* getChoiceItem() const { return choiceItem_; }
    // The results screen on stage, if any.
    static GameOver* current() { return s_current.get(); }

private:
    // Pops back to the level's scene; false when a button has already done so.
    bool leave();

    static eng::CurrentInstance<GameOver> s_current;
    LevelOverlayHooks* level_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::LabelAtlas* coinTotalLabel_ = nullptr;
    eng::LabelAtlas* diamondTotalLabel_ = nullptr;
    eng::MenuItemSprite* retryItem_ = nullptr;
    eng::MenuItemSprite* choiceItem_ = nullptr;
    int coins_ = 0;
    int runCoinsShown_ = 0;
    int reward_ = 0;
    int diamond_ = 0;
    int stars_ = 0;
    bool passed_ = false;
    bool left_ = false;
};
