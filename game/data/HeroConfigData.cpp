#include "game/data/HeroConfigData.h"

#include <algorithm>
#include <type_traits>

#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFile.h"
#include "engine/platform/Utf8.h"
#include "engine/platform/XmlGate.h"
#include "game/data/Counts.h"
#include "game/data/DataText.h"

namespace {

void clampField(const std::string& name, int& v, int lo, int hi) {
    if (v >= lo && v <= hi) return;
    int c = std::clamp(v, lo, hi);
    eng::logError("HeroConfigData: %s %d is out of range %d..%d, set to %d", name.c_str(), v, lo, hi, c);
    v = c;
}

}  // namespace

eng::Singleton<HeroConfigData> HeroConfigData::s_sharedHeroConfigData;

HeroConfigData* HeroConfigData::sharedHeroConfigData() {
    // Created on the engine thread (when the logo scene ends) before any other thread reads it.
    return s_sharedHeroConfigData.get([] {
        auto* d = new HeroConfigData();
        d->init();
        return d;
    });
}

void HeroConfigData::releaseHeroConfigData() { s_sharedHeroConfigData.release(); }

HeroConfigData::HeroConfigData() = default;

void HeroConfigData::init() { readData(); }

std::string HeroConfigData::filePath() {
    return eng::FileUtils::instance().getWritablePath() + "HeroConfig.xml";
}

std::string HeroConfigData::toXml() const {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    doc.LinkEndChild(new TiXmlComment("personalInfo"));
    auto* e = new TiXmlElement("personalInfo");
    visitFields(*this, [e](const std::string& name, const auto& field, size_t = 0) { e->SetAttribute(name, field); });
    doc.LinkEndChild(e);
    return printSaveXml(doc);
}

const eng::SaveFormat& HeroConfigData::saveFormat() {
    static const eng::SaveFormat format{"HeroConfigData", eng::kXmlChecksumAt, [](std::string_view text) {
                                            HeroConfigData scratch;
                                            return scratch.parseXml(text);
                                        }};
    return format;
}

bool HeroConfigData::writeData() const { return eng::writeSaveFile(filePath(), toXml(), saveFormat()); }

void HeroConfigData::readData() {
    eng::log("HeroConfigData::readPersonalInfoData()");
    const std::string path = filePath();
    const eng::SaveLoad got = eng::loadSaveFile(path, saveFormat(), [&](std::string_view text) { return parseXml(text, path); });
    if (got == eng::SaveLoad::Defaults) writeData();
}

bool HeroConfigData::parseXml(std::string_view text, const std::string& what) {
    auto doc = eng::parseXml(text, what);
    if (!doc) {
        eng::logError("HeroConfigData: %s is not a profile, keeping the current values", what.c_str());
        return false;
    }
    // By position: the file is the one writeData() wrote, so names are not compared. Fields past
    // the last attribute keep their values.
    const TiXmlAttribute* a = doc->RootElement()->FirstAttribute();
    visitFields(*this, [&a](const std::string&, auto& field, size_t maxChars = 0) {
        if (!a) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
            // TinyXML decodes character references without checking them ("&#xD800;"): a text
            // kept as decoded could make the next save unreadable.
            field = cutToChars(eng::replaceInvalidUtf8(a->ValueStr()), maxChars);
        else
            field = dataTextToInt(a->Value());
        a = a->Next();
    });
    clampIndices();
    return true;
}

// Values that index tables elsewhere (store records, level lists, star and state pictures) are
// kept inside those tables, so a hand-edited or damaged file cannot send a reader out of bounds.
void HeroConfigData::clampIndices() {
    // Counts the player owns: never negative, never past the top of the range.
    clampField("scoreRecord", scoreRecord, 0, kCountMax);
    clampField("coinTotal", coinTotal, 0, kCountMax);
    clampField("diamondTotal", diamondTotal, 0, kCountMax);
    clampField("sprint", sprint, 0, kCountMax);
    clampField("protectCover", protectCover, 0, kCountMax);
    clampField("character", character, 0, kCharacterCount - 1);
    clampField("knife", knife, 0, kKnifeCount - 1);
    clampField("currentLevel", currentLevel, 0, kStoryLevelCount - 1);
    clampField("currentChallengeLevelBig", currentChallengeLevelBig, 0, kChallengeBigCount - 1);
    clampField("currentChallengeLevelSmall", currentChallengeLevelSmall, 0, kChallengeSmallCount - 1);
    for (int i = 0; i < kCharacterCount; ++i) {
        clampField("characterLevel" + std::to_string(i), characterLevel[i], -1, kCharacterLevelCount - 1);
        clampField("characterState" + std::to_string(i), characterState[i], 0, 2);
    }
    for (int i = 0; i < kStoryLevelCount; ++i) {
        clampField("levelState" + std::to_string(i), levelState[i], 0, 2);
        clampField("levelStar" + std::to_string(i), levelStar[i], 0, 3);
    }
    for (int j = 0; j < kChallengeBigCount; ++j)
        for (int k = 0; k < kChallengeSmallCount; ++k)
            clampField("levelChallengeState" + std::to_string(j) + std::to_string(k), levelChallengeState[j][k], 0, 2);
    // A selected character that is not owned is kept: the store keeps the browsed choice, and
    // heroRecordIndex() is the one place that needs an owned one.
}

int HeroConfigData::heroRecordIndex() const {
    int c = character;
    if (characterLevel[c] < 0) {
        // The lowest owned character plays; with none owned, the first record.
        c = 0;
        while (c < kCharacterCount && characterLevel[c] < 0) ++c;
        if (c == kCharacterCount) return 0;
        eng::log("HeroConfigData: character %d is not owned, character %d plays", character, c);
    }
    return c * kCharacterLevelCount + characterLevel[c];
}
