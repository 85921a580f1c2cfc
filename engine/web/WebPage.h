#pragma once
// The web backend's face to the page around the game (engine/web/page.js): where saves live and
// how they are committed, and what the page says about itself. Only the web host includes this.
#include <string>

namespace eng::web {

// The folder of saves: IndexedDB mounted by the page before the program starts.
constexpr const char* kDataDir = "/data";

// Every atomic save is handed to IndexedDB at once (FileUtils' commit hook).
void commitSavesToPage();
// False when the browser refused storage (private mode): the game plays, nothing is kept.
bool pageStorageKept();
// The page's overlay message ("progress will not be kept"), shown over the game.
void showPageMessage(const std::string& text);

}  // namespace eng::web
