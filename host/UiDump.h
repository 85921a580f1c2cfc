#pragma once
// The "ui" list of the state dump: every visible menu item and widget button of a scene.
#include <nlohmann/json.hpp>

namespace eng {
class Scene;
}

namespace host {

// Each entry: {"tag", "name" (widget name or null), "image" (the normal image's frame or file
// name), "enabled", "rect": [x, y, width, height] in design points, origin bottom-left}, in
// drawing order.
nlohmann::ordered_json collectUi(const eng::Scene* scene);

}  // namespace host
