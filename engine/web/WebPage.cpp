#include "engine/web/WebPage.h"

#include <emscripten.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace eng::web {

void commitSavesToPage() {
    setCommitHook([](const std::string& path) {
        // page.js runs one sync at a time and another after it when saves came in meanwhile, so
        // the last save is always the one IndexedDB ends with.
        EM_ASM({ Module.kwafePage.commit(UTF8ToString($0)); }, path.c_str());
    });
}

bool pageStorageKept() { return EM_ASM_INT({ return Module.kwafePage.storageKept ? 1 : 0; }) != 0; }

void showPageMessage(const std::string& text) {
    EM_ASM({ Module.kwafePage.message(UTF8ToString($0)); }, text.c_str());
}

}  // namespace eng::web
