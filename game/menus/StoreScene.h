#pragma once
// The store between choosing a level and playing it: characters (buy, upgrade, browse), knives,
// consumable sprints and protective covers, the coin and diamond totals, start and back.
#include <string>

#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "game/frame/StringKey.h"

namespace eng {
class LabelAtlas;
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace eng

// What a sprint or a protective cover costs, in coins.
inline constexpr int kConsumablePrice = 1500;

class StoreScene : public eng::Layer, public eng::Describable {
public:
    const char* describeName() const override { return "StoreScene"; }
    static eng::Scene* scene();
    static StoreScene* create();
    bool init();

    void setCharacter();
    void setKnife();
    void setCoinAndDiamond();
    void setConsumables();

    void characterChangeLeft(eng::Ref* sender);
    void characterChangeRight(eng::Ref* sender);
    void characterUpgrade(eng::Ref* sender);
    void knifeUpgrade(eng::Ref* sender);
    void buySprint(eng::Ref* sender);
    void buyProtectCover(eng::Ref* sender);
    void start(eng::Ref* sender);
    void toReturn(eng::Ref* sender);
    void keyBackClicked() override;

    // The character panel's twelve labels: [0..5] current level, [6..11] next level; rows are
    // level, double jump, hit points, magnet percent, cover seconds, sprint seconds.
    eng::LabelTTF* characterLabel(int i) const { return charLabels_[i]; }
    // [0] current percent, [1] current damage percent, [2] next percent, [3] next damage percent.
    eng::LabelTTF* knifeLabel(int i) const { return knifeLabels_[i]; }
    eng::MenuItem* getStartItem() const { return startItem_; }
    eng::MenuItem* getLeftArrow() const { return leftArrow_; }
    eng::MenuItem* getRightArrow() const { return rightArrow_; }
    eng::MenuItem* getBuyItem() const { return buyItem_; }
    eng::MenuItem* getUpgradeItem() const { return upgradeItem_; }
    eng::MenuItem* getKnifeUpgradeItem() const { return knifeUpgradeItem_; }
    eng::MenuItem* getBuySprintItem() const { return buySprintItem_; }
    eng::MenuItem* getBuyCoverItem() const { return buyCoverItem_; }
    eng::LabelAtlas* getCharacterPrice() const { return charPrice_; }
    eng::LabelAtlas* getKnifePrice() const { return knifePrice_; }
    eng::Sprite* getCharacterCard() const { return charCard_; }
    eng::Sprite* getCharacterIcon() const { return charIcon_; }
    eng::Sprite* getNamePlate() const { return charName_; }
    eng::Sprite* getKnifePicture() const { return knifeSprite_; }
    eng::Sprite* getKnifeIcon() const { return knifeIcon_; }
    eng::Sprite* getKnifeNameCurrent() const { return knifeNameCurrent_; }
    eng::Sprite* getKnifeNameNext() const { return knifeNameNext_; }

private:
    // The three panels init() builds; false when a part they cannot do without is missing.
    bool buildCharacterPanel(eng::Size win);
    bool buildKnifePanel(eng::Size win);
    bool buildConsumablesShelf(eng::Size win);
    // A new message box with the text of key, over the store.
    void showMessage(SK::StringKey key);
    // Takes cost from the diamonds or the coins; false (nothing taken) when they do not reach it.
    static bool pay(bool diamonds, int cost);

    eng::LabelAtlas* coinLabel_ = nullptr;
    eng::LabelAtlas* diamondLabel_ = nullptr;

    eng::Sprite* charCard_ = nullptr;
    eng::MenuItem* leftArrow_ = nullptr;
    eng::MenuItem* rightArrow_ = nullptr;
    eng::MenuItem* upgradeItem_ = nullptr;
    eng::MenuItem* buyItem_ = nullptr;
    eng::LabelAtlas* charPrice_ = nullptr;
    eng::Sprite* charIcon_ = nullptr;
    eng::Sprite* charName_ = nullptr;
    eng::LabelTTF* charLabels_[12] = {};

    eng::Sprite* knifeSprite_ = nullptr;
    eng::MenuItem* knifeUpgradeItem_ = nullptr;
    eng::LabelAtlas* knifePrice_ = nullptr;
    eng::Sprite* knifeIcon_ = nullptr;
    eng::Sprite* knifeNameCurrent_ = nullptr;
    eng::Sprite* knifeNameNext_ = nullptr;
    eng::LabelTTF* knifeLabels_[4] = {};

    eng::MenuItem* startItem_ = nullptr;
    eng::MenuItem* buySprintItem_ = nullptr;
    eng::MenuItem* buyCoverItem_ = nullptr;
    eng::LabelAtlas* coverCount_ = nullptr;
    eng::LabelAtlas* sprintCount_ = nullptr;
};
