/*
 * One shared node holds what the screens have in common, and the first call to sharedTools() loads
 * all of it: both language tables, the lottery widget and the shared sheets. A text lookup turns a
 * key into an entry of gLangueValueKey and uses that name to search the table of the current
 * language. The language lives outside the singleton, so it can be set before the tools exist and
 * survives their release.
 */
#include "game/frame/ToolsFun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LangueFile.h"

eng::Singleton<ToolsFun> ToolsFun::m_singleObject;

namespace {
GameLanguage s_language = GameLanguage::Chinese;
const std::string kChineseCode = "CHINES";
const std::string kEnglishCode = "ENGLISH";
}  // namespace

void setGameLanguage(GameLanguage language) {
    s_language = language;
    eng::FileUtils::instance().setLanguageFolder(language == GameLanguage::English ? "english/" : "");
}

GameLanguage gameLanguage() { return s_language; }

const std::string& languageCode() { return s_language == GameLanguage::English ? kEnglishCode : kChineseCode; }

ToolsFun* ToolsFun::sharedTools() {
    // The constructor is private, so the factory is a lambda written inside a member, which may
    // call it.
    return m_singleObject.get([] { return new ToolsFun(); });
}

void ToolsFun::releaseTools() { m_singleObject.release(); }

ToolsFun::ToolsFun() {
    actionTime_ = 1.5f;
    sceneSize_ = eng::Director::instance().getWinSize();
    readLangueValue();
    gambleWidget_ = eng::widgetFromJsonFile("ui/gamebleUi_1/gamebleUi_1.json");
    auto& frames = eng::SpriteFrameCache::instance();
    // Sheets the logo screen has already prefetched are the same list, so both must go through
    // sharedSheets().
    for (const std::string& sheet : sharedSheets()) frames.addSpriteFramesWithFile(sheet);
}

const std::vector<std::string>& ToolsFun::sharedSheets() {
    static const std::vector<std::string> sheets = {"ui/gameOverUI/overui.plist", "ui/store/shopUI1.plist",
                                                    "ui/store/shopUI2.plist", "ui/item/itemsUi.plist"};
    return sheets;
}

bool ToolsFun::floatEquals(float a, float b) {
    double d = std::fabs(a - b);  // difference in float, compared in double
    // The tolerance is absolute: from 128 upwards neighbouring floats are more than 0.00001 apart,
    // so only identical values compare equal there. NaN is equal to nothing.
    return -0.00001 < d && d < 0.00001;
}

float ToolsFun::getAngleByPos(const eng::Vec2& p) const {
    // Degrees from the positive x axis, between -180 and 180: (0, 1) gives 90 and (-1, 0) gives
    // 180.
    return std::atan2(p.y, p.x) * 180.0f / PI;
}

float ToolsFun::getActionTime() const {
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    int level = profile->currentLevel;
    // Only story levels from 4 on shorten the time, by 0.1 s per level: with the initial 1.5,
    // level 4 gives 1.4 and level 10 gives 0.8. The cut is worked out on each call and never
    // stored.
    if (profile->gameMode.load() != 0 || level < 4) return actionTime_;
    return float(double(actionTime_) - double(level - 3) * 0.1);
}

void ToolsFun::subActionTime(float dt) {
    actionTime_ -= dt;
    // The stored time stops at 0.5: taking 0.2 from 0.6 leaves 0.5.
    if (actionTime_ < 0.5f) actionTime_ = 0.5f;
}

void ToolsFun::readLangueValue() {
    readChinesValue();
    readEnglishValue();
}

void ToolsFun::readChinesValue() { readLangueFile("dataXml/langueChineseValue.xml", TIXML_ENCODING_UTF8, chinese_); }

void ToolsFun::readEnglishValue() { readLangueFile("dataXml/langueEnglishValue.xml", TIXML_ENCODING_UNKNOWN, english_); }

std::string ToolsFun::getLangueValue(SK::StringKey key) const {
    // Returned for an index out of range, an empty key entry, or a key found in no table that was
    // searched.
    std::string result = "defaultTest";
    int index = static_cast<int>(key);
    if (index < 0 || index >= int(gLangueValueKey.size())) return result;
    const char* entry = gLangueValueKey[size_t(index)];
    if (!entry || !*entry) return result;
    const std::string k = entry;
    if (languageCode() == "CHINES") {
        if (auto it = chinese_.find(k); it != chinese_.end()) result = it->second;
    } else if (auto it = english_.find(k); it != english_.end()) {
        // English falls back to the Chinese text when its own table lacks the key; Chinese has no
        // fallback to English.
        result = it->second;
    } else if (auto ch = chinese_.find(k); ch != chinese_.end()) {
        result = ch->second;
    }
    return result;
}

std::string gLgeValue(SK::StringKey key) { return ToolsFun::sharedTools()->getLangueValue(key); }

std::string formatInts(const char* pattern, int a, int b) {
    char text[96];
    // Output longer than 95 characters is cut and still terminated.
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

eng::Size sceneSize() { return ToolsFun::sharedTools()->getSceneSize(); }
