#include "host/UiDump.h"

#include "engine/core/Scene.h"

namespace host {

nlohmann::ordered_json collectUi(const eng::Scene*) {
    // Filled in once the engine's menu items and widget buttons exist.
    return nlohmann::ordered_json::array();
}

}  // namespace host
