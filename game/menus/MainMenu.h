#pragma once
// The hub screen: the three modes, the lottery, the sound switches, more games and the about box.
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class Menu;
class MenuItem;
}  // namespace eng

// Tags of the main menu's items.
enum MainMenuTag {
    MAIN_MENU_TAG = 1234,
    MAIN_STORY = 100,
    MAIN_CHALLENGE = 101,
    MAIN_ENDLESS = 102,
    MAIN_MUSIC = 104,
    MAIN_EFFECT = 105,
    MAIN_GAMBLE = 106,
    MAIN_ABOUT = 108,
    MAIN_MORE_GAMES = 109,
};
// The off marker on the music and effect items.
inline constexpr int kSoundOffMarkerTag = 10086;

class MainMenu : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "MainMenu"; }
    static MainMenu* create();
    MainMenu();
    bool init();

    void menuCall(eng::Ref* sender);
    void goStory();
    void goChallenge();
    void goEndless();
    void goGamble(eng::Ref* sender);
    void backFromGamble();
    void setMusic();
    void setEffect();
    void about();
    void moreGames();

    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override;

private:
    eng::MenuItem* addItem(int tag, const char* normal, const char* selected, bool frames);

    eng::Menu* menu_ = nullptr;
    eng::MenuItem* musicItem_ = nullptr;
    eng::MenuItem* effectItem_ = nullptr;
};
