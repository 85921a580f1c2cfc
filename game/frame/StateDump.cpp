#include "game/frame/StateDump.h"

#include <filesystem>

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

// The saved fields by their saved names, as the record's own visitor lists them.
template <class Record>
nlohmann::ordered_json fieldsJson(const Record& r) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    Record::visitFields(r, [&out](const std::string& name, const auto& field, size_t = 0) { out[name] = field; });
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
        dump["profile"] = fieldsJson(*d);
    } else {
        dump["game_mode"] = 0;
        dump["profile"] = nullptr;
    }
    if (SettingData::s_sharedSettingData || exists(SettingData::filePath())) {
        const SettingData* s = SettingData::sharedSettingData();
        dump["settings"] = fieldsJson(*s);
    } else {
        dump["settings"] = nullptr;
    }
}
