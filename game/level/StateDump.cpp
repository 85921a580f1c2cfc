#include "game/level/StateDump.h"

#include <cmath>
#include <filesystem>

#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "engine/core/Director.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapEvents.h"
#include "game/level/MapNode.h"
#include "game/menus/GameOver.h"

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

double round2(double v) { return std::round(v * 100.0) / 100.0; }

const char* modeName(int mode) {
    switch (mode) {
        case 0: return "story";
        case 1: return "challenge";
        case 2: return "endless";
        default: return "unknown";
    }
}

nlohmann::ordered_json mapJson(const MapNode* map) {
    if (!map) return nullptr;
    nlohmann::ordered_json out;
    out["id"] = map->getMapIndex();
    out["speed"] = round2(map->getMapSpeed());
    nlohmann::ordered_json bases = nlohmann::ordered_json::array(), xs = nlohmann::ordered_json::array();
    for (int i = 0; i < map->getLayerCount(); ++i) {
        bases.push_back(map->getLayer(i).baseSpeed);
        xs.push_back(round2(map->getLayer(i).node->getPositionX()));
    }
    out["base_speeds"] = bases;
    out["layer_x"] = xs;
    // Null in endless mode, which has no track.
    out["track"] = map->getTrack() ? map->getTrack()->dumpState() : nlohmann::ordered_json(nullptr);
    if (out["track"].is_object()) out["track"]["percent"] = round2(out["track"]["percent"].get<double>());
    return out;
}

// An actor's position in the dump's precision (a null actor stays null).
void roundPosition(nlohmann::ordered_json& actor) {
    for (const char* key : {"x", "y"})
        if (actor.contains(key)) actor[key] = round2(actor[key].get<double>());
}

nlohmann::ordered_json actorsJson(nlohmann::ordered_json list) {
    for (auto& a : list) roundPosition(a);
    return list;
}

// The level being entered or run; null outside a level.
nlohmann::ordered_json levelJson() {
    const LevelLayer* level = LevelLayer::sharedLevelLayer();
    const LoadingLayer* loading = LoadingLayer::current();
    if (!level && !(loading && loading->getParent())) return nullptr;
    const HeroConfigData* d = HeroConfigData::sharedHeroConfigData();
    const int mode = d->gameMode.load();
    nlohmann::ordered_json out;
    out["state"] = level ? LevelLayer::runStateName(level->getRunState()) : "loading";
    out["mode"] = modeName(mode);
    if (mode == 0) out["level"] = d->currentLevel;
    else if (mode == 1) out["level"] = {d->currentChallengeLevelBig, d->currentChallengeLevelSmall};
    else out["level"] = nullptr;
    const HeroSprite* heroSprite = level ? level->getHeroSprite() : nullptr;
    out["hero"] = heroSprite ? heroSprite->dumpState() : nlohmann::ordered_json(nullptr);
    roundPosition(out["hero"]);
    out["map"] = mapJson(level ? level->getMapNode() : nullptr);
    const MySpriteManager* manager = level ? level->getSpriteManager() : nullptr;
    out["monsters"] = manager ? actorsJson(manager->dumpMonsters()) : nlohmann::ordered_json::array();
    out["items"] = manager ? actorsJson(manager->dumpItems()) : nlohmann::ordered_json::array();
    nlohmann::ordered_json trails = nlohmann::ordered_json::array();
    if (level)
        for (const TrailState& t : level->getTrailStates())
            trails.push_back({{"touch", t.touch}, {"live", t.live}, {"points", t.points}});
    out["trails"] = trails;
    // Null until the run has a sprite manager.
    out["thread_state"] = manager ? nlohmann::ordered_json(manager->getThreadState()) : nlohmann::ordered_json(nullptr);
    auto& director = eng::Director::instance();
    out["time_scale"] = round2(director.getScheduler().getTimeScale());
    out["director_paused"] = director.isPaused();
    out["all_orders"] = level ? level->getAllOrders() : 0;
    out["add_monster_pause"] = level && level->getAddMPause();
    out["add_money_pause"] = level && level->getAddMoneyPauseState();
    out["spawn_index"] = level ? level->getSpawnIndex() : 0;
    out["monster_z"] = LevelLayer::getMonsterZOrder();
    out["passed"] = level && level->getGameOverPassState();
    // The end-of-run sequence has started (a pass, a boss deciding the run, the hero's end).
    out["ended"] = level && level->getStoryShown();
    out["double_hits"] = manager ? manager->getDoubleHits() : 0;
    out["counters"] = level ? level->dumpCounters() : nlohmann::ordered_json(nullptr);
    out["hud"] = level ? level->dumpHud() : nlohmann::ordered_json(nullptr);
    if (out["hud"].is_object()) out["hud"]["progress"] = round2(out["hud"]["progress"].get<double>());
    out["revive_allowed"] = level && level->getReviveState();
    out["death_handled"] = level && level->getDeathHandled();
    // The tip on the screen (its tipsId), null for none.
    out["tip"] = level && level->getTipShown() >= 0 ? nlohmann::ordered_json(level->getTipShown())
                                                    : nlohmann::ordered_json(nullptr);
    out["first_pass"] = level && level->getCurlFirstPass();
    // What the results screen booked, while it is up.
    if (const GameOver* results = GameOver::current(); results && level) {
        out["results"] = {{"coins", results->coins()},
                          {"run_coins_shown", results->runCoinsShown()},
                          {"reward", results->reward()},
                          {"diamond", results->diamond()},
                          {"stars", results->stars()}};
    } else {
        out["results"] = nullptr;
    }
    return out;
}

}  // namespace

void addGameStateToDump(nlohmann::ordered_json& dump) {
    dump["current_layer"] = CURRENT_LAYER;
    dump["map_id"] = gMapId;
    // The live record first: it is what the game holds, also when its file could not be written.
    if (HeroConfigData::s_sharedHeroConfigData.peek() || exists(HeroConfigData::filePath())) {
        const HeroConfigData* d = HeroConfigData::sharedHeroConfigData();
        dump["game_mode"] = d->gameMode.load();
        dump["profile"] = fieldsJson(*d);
    } else {
        dump["game_mode"] = 0;
        dump["profile"] = nullptr;
    }
    if (SettingData::s_sharedSettingData.peek() || exists(SettingData::filePath())) {
        const SettingData* s = SettingData::sharedSettingData();
        dump["settings"] = fieldsJson(*s);
    } else {
        dump["settings"] = nullptr;
    }
    dump["level"] = levelJson();
}
