#include "host/UiDump.h"

#include "engine/content/MenuItem.h"
#include "engine/core/Scene.h"
#include "engine/effects/UIWidget.h"

namespace host {

namespace {

nlohmann::ordered_json rectJson(const eng::Rect& r) {
    return nlohmann::ordered_json::array({r.origin.x, r.origin.y, r.size.width, r.size.height});
}

void walk(const eng::Node* node, nlohmann::ordered_json& out) {
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node)) {
        // A toggle's sub-items are its own business: one entry per item the menu handles.
        const eng::Node* parent = item->getParent();
        eng::Rect r = parent ? parent->nodeToWorldTransform().applyRect(item->rect()) : item->rect();
        out.push_back({{"tag", item->getTag()},
                       {"name", nullptr},
                       {"image", item->getNormalImageName()},
                       {"enabled", item->isEnabled()},
                       {"rect", rectJson(r)}});
        return;
    }
    if (auto* ui = dynamic_cast<const eng::UILayer*>(node)) {
        // The layer knows which of its buttons are shown; a button that ignores touches counts
        // as disabled, since a tap on it does nothing.
        for (const eng::UIButtonInfo& b : ui->shownButtons())
            out.push_back({{"tag", b.tag},
                           {"name", b.name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(b.name)},
                           {"image", b.normalImage},
                           {"enabled", b.enabled && b.touchEnabled},
                           {"rect", rectJson(b.rect)}});
    }
    for (const eng::Node* c : node->getChildren()) {
        if (dynamic_cast<const eng::UIWidget*>(c)) continue;  // reported by their layer
        walk(c, out);
    }
}

}  // namespace

nlohmann::ordered_json collectUi(const eng::Scene* scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (!scene) return out;
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene); fade && fade->getInScene())
        scene = fade->getInScene();
    walk(scene, out);
    return out;
}

}  // namespace host
