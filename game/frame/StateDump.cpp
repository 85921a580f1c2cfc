#include "game/frame/StateDump.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "engine/platform/XmlGate.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/frame/GlobalState.h"

namespace {

// The singletons write their file when they are first created, so an existing file is the sign
// that asking for them has no side effect (it only reads what the game reads anyway).
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

nlohmann::ordered_json profileJson(const HeroConfigData& d) {
    // The saved text is the one list of saved names; texts stay strings, the rest are numbers.
    static const std::set<std::string> kTexts = {"userId", "loginTime", "url"};
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    auto doc = eng::parseXml(d.toXml(), "profile dump");
    if (!doc || !doc->RootElement()) return nullptr;
    for (const TiXmlAttribute* a = doc->RootElement()->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name(), value = a->Value();
        int n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (!kTexts.count(name) && ec == std::errc() && end == value.data() + value.size()) out[name] = n;
        else out[name] = value;
    }
    return out;
}

}  // namespace

void addGameStateToDump(nlohmann::ordered_json& dump) {
    dump["current_layer"] = CURRENT_LAYER;
    dump["map_id"] = gMapId;
    // The live record first: it is what the game holds, also when its file could not be written.
    if (HeroConfigData::s_sharedHeroConfigData || exists(HeroConfigData::filePath())) {
        const HeroConfigData* d = HeroConfigData::sharedHeroConfigData();
        dump["game_mode"] = d->gameMode.load();
        dump["profile"] = profileJson(*d);
    } else {
        dump["game_mode"] = 0;
        dump["profile"] = nullptr;
    }
    if (SettingData::s_sharedSettingData || exists(SettingData::filePath())) {
        const SettingData* s = SettingData::sharedSettingData();
        dump["settings"] = {{"musicEnabled", s->musicEnabled}, {"effectEnabled", s->effectEnabled}};
    } else {
        dump["settings"] = nullptr;
    }
}
