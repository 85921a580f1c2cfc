#include "host/UiDump.h"

#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/core/Scene.h"
#include "engine/effects/UIWidget.h"

namespace host {

namespace {

// `menuOn`: no menu above the node is disabled. An item of a disabled menu counts as disabled,
// as a button that ignores touches does, since a tap on it does nothing.
void walk(const eng::Node* node, std::vector<UiEntry>& out, bool menuOn = true) {
    if (!node->isVisible()) return;
    if (auto* menu = dynamic_cast<const eng::Menu*>(node)) menuOn = menuOn && menu->isEnabled();
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node)) {
        // A toggle's sub-items are its own business: one entry per item the menu handles.
        const eng::Node* parent = item->getParent();
        eng::Rect r = parent ? parent->nodeToWorldTransform().applyRect(item->rect()) : item->rect();
        out.push_back({item->getTag(), std::string(), item->getNormalImageName(), menuOn && item->isEnabled(), r});
        return;
    }
    if (auto* ui = dynamic_cast<const eng::UILayer*>(node)) {
        // The layer knows which of its buttons are shown; a button that ignores touches counts
        // as disabled, since a tap on it does nothing.
        for (const eng::UIButtonInfo& b : ui->shownButtons())
            out.push_back({b.tag, b.name, b.normalImage, b.enabled && b.touchEnabled, b.rect});
    }
    for (const eng::Node* c : node->getChildren()) {
        if (dynamic_cast<const eng::UIWidget*>(c)) continue;  // reported by their layer
        walk(c, out, menuOn);
    }
}

}  // namespace

std::vector<UiEntry> collectUiEntries(const eng::Scene* scene) {
    std::vector<UiEntry> out;
    if (!scene) return out;
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene); fade && fade->getInScene())
        scene = fade->getInScene();
    walk(scene, out);
    return out;
}

nlohmann::ordered_json collectUi(const eng::Scene* scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const UiEntry& e : collectUiEntries(scene)) {
        const eng::Rect& r = e.rect;
        out.push_back({{"tag", e.tag},
                       {"name", e.name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(e.name)},
                       {"image", e.image},
                       {"enabled", e.enabled},
                       {"rect", nlohmann::ordered_json::array({r.origin.x, r.origin.y, r.size.width, r.size.height})}});
    }
    return out;
}

}  // namespace host
