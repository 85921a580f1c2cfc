// UI layouts: any text read as a layout JSON; there is always a root, and the tree it builds can
// be walked and searched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/effects/UIWidget.h"
#include "fuzz/EngineFuzzSupport.h"

namespace {
size_t countNodes(const eng::Node* n, int depth) {
    FUZZ_CHECK(depth < 1000);
    size_t c = 1;
    for (const eng::Node* child : n->getChildren()) c += countNodes(child, depth + 1);
    return c;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::UIWidget* root = eng::widgetFromJsonText(text, "fuzz", fuzzEmptyDir());
    FUZZ_CHECK(root != nullptr);
    (void)countNodes(root, 0);
    (void)eng::UIWidget::seekWidgetByName(root, "button");
    endIteration();
    return 0;
}
