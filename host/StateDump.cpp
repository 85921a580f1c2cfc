#include "host/StateDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/UserDefault.h"
#include "game/frame/StateDump.h"
#include "host/UiDump.h"

namespace host {

std::string className(const eng::Node* node) {
    if (!node) return "null";
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(mangled);
}

const eng::Node* screenOf(const eng::Scene* scene) {
    if (!scene) return nullptr;
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene); fade && fade->getInScene())
        scene = fade->getInScene();
    for (const eng::Node* c : scene->getChildren())
        if (dynamic_cast<const eng::Layer*>(c)) return c;
    return scene;
}

namespace {

nlohmann::ordered_json overlaysOf(const eng::Scene* scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const eng::Node* screen = screenOf(scene);
    if (!screen || screen == scene || !screen->getParent()) return out;
    // A screen may open a box of the game's own inside itself (the main menu's about box):
    // shown game layers among its children count, in drawing order, before the layers above it.
    for (const eng::Node* c : screen->getChildren())
        if (c->isVisible() && dynamic_cast<const eng::Layer*>(c) && className(c).rfind("eng::", 0) != 0)
            out.push_back(className(c));
    bool above = false;
    for (const eng::Node* c : screen->getParent()->getChildren()) {
        if (c == screen) {
            above = true;
            continue;
        }
        if (above && dynamic_cast<const eng::Layer*>(c)) out.push_back(className(c));
    }
    return out;
}

}  // namespace

nlohmann::ordered_json collectState() {
    auto& director = eng::Director::instance();
    nlohmann::ordered_json d;
    d["frame"] = director.getTotalFrames();
    d["time"] = director.getTotalTime();

    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (eng::Scene* s : director.sceneStack()) scenes.push_back(className(screenOf(s)));
    d["scenes"] = scenes;
    eng::Scene* top = director.sceneStack().empty() ? nullptr : director.sceneStack().back();
    d["top"] = top ? nlohmann::ordered_json(className(screenOf(top))) : nlohmann::ordered_json(nullptr);
    d["overlays"] = overlaysOf(top);

    addGameStateToDump(d);

    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [key, value] : eng::UserDefault::instance().values()) {
        if (const bool* b = std::get_if<bool>(&value)) stored[key] = *b;
        else stored[key] = std::get<int>(value);
    }
    d["stored"] = stored;
    d["messages"] = eng::MessageBridge::instance().sentMessages();
    d["sounds"] = eng::Audio::instance().playedEffects();
    const std::string& music = eng::Audio::instance().currentMusic();
    d["music"] = music.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(music);
    d["ui"] = collectUi(director.getRunningScene());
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
