#pragma once
// The "ui" list of the state dump: every visible menu item and widget button of a scene.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace eng {
class Scene;
}

namespace host {

struct UiEntry {
    int tag = -1;
    std::string name;   // the widget's name; empty for menu items
    std::string image;  // the normal image's frame or file name
    bool enabled = false;
    eng::Rect rect;     // in design points, origin bottom-left
};

// The shown items and buttons, in drawing order.
std::vector<UiEntry> collectUiEntries(const eng::Scene* scene);

// The same as the dump writes them: {"tag", "name" (or null), "image", "enabled",
// "rect": [x, y, width, height]}.
nlohmann::ordered_json collectUi(const eng::Scene* scene);

// The "texts" list: the strings of the shown text labels (system-font and bitmap-font), in
// drawing order.
nlohmann::ordered_json collectTexts(const eng::Scene* scene);
// The "images" list: the image files the shown sprites draw, as asset names resolved the way the
// textures were loaded (so "english/..." when the language folder supplied one), sorted, once each.
nlohmann::ordered_json collectImages(const eng::Scene* scene);

}  // namespace host
