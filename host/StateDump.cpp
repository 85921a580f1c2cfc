#include "host/StateDump.h"

#include "engine/base/Log.h"
#include "engine/core/Describable.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/UserDefault.h"
#include "game/level/StateDump.h"
#include "host/Autoplay.h"
#include "host/NodeCast.h"
#include "host/UiDump.h"

namespace host {

namespace {

const autoplay::Player* s_player = nullptr;

// Screens and boxes are the layers that describe themselves: the engine's own layers (menus,
// colour layers, widget layers) are neither, nor is a describable node that is no layer.
const eng::Describable* describedLayer(const eng::Node* node) {
    return nodeIs<eng::Layer>(node) ? nodeCast<eng::Describable>(node) : nullptr;
}

class JsonStateWriter : public eng::StateWriter {
public:
    explicit JsonStateWriter(nlohmann::ordered_json& out) : out_(out) {}
    void field(std::string_view key, int value) override { out_[std::string(key)] = value; }
    void field(std::string_view key, double value) override { out_[std::string(key)] = value; }
    void field(std::string_view key, bool value) override { out_[std::string(key)] = value; }
    void field(std::string_view key, std::string_view text) override { out_[std::string(key)] = text; }
    using eng::StateWriter::field;

private:
    nlohmann::ordered_json& out_;
};

nlohmann::ordered_json nameOf(const eng::Node* node) {
    const eng::Describable* d = dynamic_cast<const eng::Describable*>(node);
    return d ? nlohmann::ordered_json(d->describeName()) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json fieldsOf(const eng::Node* node) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const eng::Describable* d = dynamic_cast<const eng::Describable*>(node)) {
        JsonStateWriter writer(out);
        d->describe(writer);
    }
    return out;
}

nlohmann::ordered_json overlaysOf(const eng::Scene* scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const eng::Node* screen = screenOf(scene);
    if (!screen || !screen->getParent()) return out;
    // A screen may open a box of the game's own inside itself (the main menu's about box):
    // shown boxes among its children count, in drawing order, before the layers above it.
    for (const eng::Node* c : screen->getChildren())
        if (const eng::Describable* d = describedLayer(c); d && c->isVisible()) out.push_back(d->describeName());
    bool above = false;
    for (const eng::Node* c : screen->getParent()->getChildren()) {
        if (c == screen) {
            above = true;
            continue;
        }
        if (const eng::Describable* d = describedLayer(c); d && above) out.push_back(d->describeName());
    }
    return out;
}

}  // namespace

void setDumpedPlayer(const autoplay::Player* player) { s_player = player; }

Screen describedScreenOf(const eng::Scene* scene) {
    if (!scene) return {};
    if (auto* fade = nodeCast<eng::TransitionFade>(scene); fade && fade->getInScene())
        scene = fade->getInScene();
    for (const eng::Node* c : scene->getChildren())
        if (const eng::Describable* d = describedLayer(c)) return {c, d};
    return {};
}

const eng::Node* screenOf(const eng::Scene* scene) { return describedScreenOf(scene).node; }

nlohmann::ordered_json collectState() {
    auto& director = eng::Director::instance();
    nlohmann::ordered_json d;
    d["frame"] = director.getTotalFrames();
    d["time"] = director.getTotalTime();

    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (eng::Scene* s : director.sceneStack()) scenes.push_back(nameOf(screenOf(s)));
    d["scenes"] = scenes;
    eng::Scene* top = director.sceneStack().empty() ? nullptr : director.sceneStack().back();
    d["top"] = nameOf(screenOf(top));
    d["overlays"] = overlaysOf(top);
    // Only screens that have fields of their own add the key, so the other dumps stay as they were.
    if (nlohmann::ordered_json fields = fieldsOf(screenOf(top)); !fields.empty()) d["screen"] = std::move(fields);

    addGameStateToDump(d);

    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [key, value] : eng::UserDefault::instance().values()) {
        if (const bool* b = std::get_if<bool>(&value)) stored[key] = *b;
        else stored[key] = std::get<int>(value);
    }
    d["stored"] = stored;
    // The histories come from the run's recorder (the host installs one whenever it dumps).
    const eng::Recorder* recorder = eng::Recorder::active();
    d["messages"] = recorder ? nlohmann::ordered_json(recorder->messages()) : nlohmann::ordered_json::array();
    d["sounds"] = recorder ? nlohmann::ordered_json(recorder->effects()) : nlohmann::ordered_json::array();
    // A full history keeps its start; these count the later entries that were not kept.
    d["messages_dropped"] = recorder ? recorder->messagesDropped() : 0;
    d["sounds_dropped"] = recorder ? recorder->effectsDropped() : 0;
    const std::string& music = eng::Audio::instance().currentMusic();
    d["music"] = music.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(music);
    d["ui"] = collectUi(director.getRunningScene());
    d["texts"] = collectTexts(director.getRunningScene());
    d["images"] = collectImages(director.getRunningScene());
    if (s_player) d["autoplay"] = s_player->dumpState();
    return d;
}

bool writeStateDump(const std::string& path) {
    const std::string text = collectState().dump(2) + "\n";
    if (!eng::writeFileAtomically(path, text)) {
        eng::logError("kwafe: cannot write the state dump %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace host
