#pragma once
// The player's profile, kept in "HeroConfig.xml" in the writable directory and written back whole
// by writeData() whenever a screen changes it. gameMode is run-time only and never saved.
#include <atomic>
#include <string>
#include <string_view>

#include "engine/base/Singleton.h"
#include "engine/platform/SaveFile.h"
#include "game/data/StoreConfigData.h"

inline constexpr int kStoryLevelCount = 8;
inline constexpr int kChallengeBigCount = 8;
inline constexpr int kChallengeSmallCount = 4;
inline constexpr size_t kUserIdChars = 19;
inline constexpr size_t kLoginTimeChars = 19;
inline constexpr size_t kUrlChars = 99;

class HeroConfigData {
public:
    // Created with the defaults on the first call, then init() reads the file (or writes it).
    static HeroConfigData* sharedHeroConfigData();
    // Deletes the singleton (the application's end; tests); the next call reads the file again.
    static void releaseHeroConfigData();
    static eng::Singleton<HeroConfigData> s_sharedHeroConfigData;

    // The defaults; touches no file.
    HeroConfigData();

    void init();
    // Loads the file; writes one with the current (default) values when there is none.
    void readData();
    // Writes the whole record, atomically: a crash never leaves a torn or empty profile.
    bool writeData() const;

    // The file's text for the current values, and reading such a text (by attribute position).
    // parseXml returns false (logged, values untouched) when the text is not a document.
    std::string toXml() const;
    bool parseXml(std::string_view text, const std::string& what = "HeroConfig.xml");

    static std::string filePath();  // writable directory + "HeroConfig.xml"
    // How the file is told good: its checksum and a parse into scratch values.
    static const eng::SaveFormat& saveFormat();

    // The hero's record in the character-level table (character * 5 + its level): the selected
    // character's when it is owned, else the lowest owned character's (logged). The selection
    // itself may name a character that is only browsed in the store.
    int heroRecordIndex() const;
    // The story level being played: currentLevel in story mode, −1 in the other modes (where
    // currentLevel still holds the last story level chosen).
    int storyLevelInPlay() const { return gameMode.load() == 0 ? currentLevel : -1; }

    // Saved fields, in file order.
    std::string userId = "-1";
    std::string loginTime = "-1";
    std::string url = "false";
    int scoreRecord = 0;
    int coinTotal = 3000;
    int diamondTotal = 0;
    int character = 0;
    int knife = 0;
    int sprint = 0;
    int protectCover = 2;
    int currentLevel = 0;
    int currentChallengeLevelBig = 0;
    int currentChallengeLevelSmall = 0;
    int characterLevel[kCharacterCount] = {0, 0, -1, -1};
    int levelState[kStoryLevelCount] = {1, 0, 0, 0, 0, 0, 0, 0};  // 0 locked, 1 open, 2 passed
    int levelStar[kStoryLevelCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    int characterState[kCharacterCount] = {2, 2, 0, 0};  // 0 unavailable, 1 for sale, 2 owned
    int levelChallengeState[kChallengeBigCount][kChallengeSmallCount] = {{1, 0, 0, 0}};

    // Run-time only: 0 story, 1 challenge, 2 endless. Read by the loading thread.
    std::atomic<int> gameMode{0};

    // Calls visit(name, field) for every saved field of d (a HeroConfigData, const or not), in
    // file order; the name is the saved one (a literal or a std::string) and the texts come with
    // their longest length in characters as a third argument. The file's writer and reader and
    // the state dump all go through it, so a field added here is in all three.
    template <class Self, class Visitor>
    static void visitFields(Self& d, Visitor&& visit);

private:
    void clampIndices();
};

template <class Self, class Visitor>
void HeroConfigData::visitFields(Self& d, Visitor&& visit) {
    using std::to_string;
    visit("userId", d.userId, kUserIdChars);
    visit("loginTime", d.loginTime, kLoginTimeChars);
    visit("url", d.url, kUrlChars);
    visit("scoreRecord", d.scoreRecord);
    visit("coinTotal", d.coinTotal);
    visit("diamondTotal", d.diamondTotal);
    visit("character", d.character);
    visit("knife", d.knife);
    visit("sprint", d.sprint);
    visit("protectCover", d.protectCover);
    visit("currentLevel", d.currentLevel);
    visit("currentChallengeLevelBig", d.currentChallengeLevelBig);
    visit("currentChallengeLevelSmall", d.currentChallengeLevelSmall);
    for (int i = 0; i < kCharacterCount; ++i) visit("characterLevel" + to_string(i), d.characterLevel[i]);
    for (int i = 0; i < kStoryLevelCount; ++i) visit("levelState" + to_string(i), d.levelState[i]);
    for (int i = 0; i < kStoryLevelCount; ++i) visit("levelStar" + to_string(i), d.levelStar[i]);
    for (int i = 0; i < kCharacterCount; ++i) visit("characterState" + to_string(i), d.characterState[i]);
    for (int j = 0; j < kChallengeBigCount; ++j)
        for (int k = 0; k < kChallengeSmallCount; ++k)
            visit("levelChallengeState" + to_string(j) + to_string(k), d.levelChallengeState[j][k]);
}
