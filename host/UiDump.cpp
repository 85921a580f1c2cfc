#include "host/UiDump.h"

#include <set>

#include "engine/content/LabelBMFont.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/platform/FileUtils.h"
#include "engine/content/MenuItem.h"
#include "engine/core/Scene.h"
#include "engine/effects/UIWidget.h"
#include "host/NodeCast.h"

namespace host {

namespace {

// `menuOn`: no menu above the node is disabled. An item of a disabled menu counts as disabled,
// as a button that ignores touches does, since a tap on it does nothing.
void walk(const eng::Node* node, std::vector<UiEntry>& out, bool menuOn = true) {
    if (!node->isVisible()) return;
    if (auto* menu = nodeCast<eng::Menu>(node)) menuOn = menuOn && menu->isEnabled();
    if (auto* item = nodeCast<eng::MenuItem>(node)) {
        // A toggle's sub-items are its own business: one entry per item the menu handles.
        const eng::Node* parent = item->getParent();
        eng::Rect r = parent ? parent->nodeToWorldTransform().applyRect(item->rect()) : item->rect();
        out.push_back({item->getTag(), std::string(), item->getNormalImageName(), menuOn && item->isEnabled(), r});
        return;
    }
    if (auto* ui = nodeCast<eng::UILayer>(node)) {
        // The layer knows which of its buttons are shown; a button that ignores touches counts
        // as disabled, since a tap on it does nothing.
        for (const eng::UIButtonInfo& b : ui->shownButtons())
            out.push_back({b.tag, b.name, b.normalImage, b.enabled && b.touchEnabled, b.rect});
    }
    for (const eng::Node* c : node->getChildren()) {
        if (nodeIs<eng::UIWidget>(c)) continue;  // reported by their layer
        walk(c, out, menuOn);
    }
}

// The scene a player sees: the incoming one of a fade.
const eng::Scene* shownScene(const eng::Scene* scene) {
    if (auto* fade = nodeCast<eng::TransitionFade>(scene); fade && fade->getInScene()) return fade->getInScene();
    return scene;
}

template <class Visit>
void eachShownNode(const eng::Node* node, const Visit& visit) {
    if (!node || !node->isVisible()) return;
    visit(node);
    for (const eng::Node* c : node->getChildren()) eachShownNode(c, visit);
}

}  // namespace

std::vector<UiEntry> collectUiEntries(const eng::Scene* scene) {
    std::vector<UiEntry> out;
    if (!scene) return out;
    walk(shownScene(scene), out);
    return out;
}

nlohmann::ordered_json collectTexts(const eng::Scene* scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (!scene) return out;
    eachShownNode(shownScene(scene), [&out](const eng::Node* n) {
        if (auto* ttf = nodeCast<eng::LabelTTF>(n)) out.push_back(ttf->getString());
        else if (auto* bm = nodeCast<eng::LabelBMFont>(n)) out.push_back(bm->getString());
    });
    return out;
}

nlohmann::ordered_json collectImages(const eng::Scene* scene) {
    std::set<std::string> files;
    if (scene) {
        const auto& fu = eng::FileUtils::instance();
        const std::string& root = fu.getAssetRoot();
        eachShownNode(shownScene(scene), [&](const eng::Node* n) {
            const eng::Texture2D* t = nullptr;
            if (auto* s = nodeCast<eng::Sprite>(n)) t = s->getTexture();
            else if (auto* b = nodeCast<eng::SpriteBatchNode>(n)) t = b->getTexture();
            if (!t || t->getPath().empty()) return;
            std::string full = fu.fullPathForFilename(t->getPath());
            if (full.compare(0, root.size(), root) == 0) full.erase(0, root.size());
            files.insert(full);
        });
    }
    return nlohmann::ordered_json(std::vector<std::string>(files.begin(), files.end()));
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
