// The browser host's answers to the game's host calls: the desktop host's services (the local
// leaderboard in the data folder, the host clock, the share data, the device id, ads logged and
// never shown), with the page doing what a desktop does with programs and message boxes:
//
//   "requestUrl"          the game's share link goes to the page's shareLink (share sheet, or
//                         copied), after the same check of the link as on the desktop
//   "showLeaderboard",    the page's dialog
//   "showTipDialog"
//   "createProductOrder"  the page's store dialog offers the one store product
//                         (engine/host/store_product.h); the answer is reported like a
//                         desktop order (a scripted run's store says yes by itself)
//   "isZH"                the browser's language
//
// No program is ever started.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hosts/desktop/services/desktop_host_services.h"
#include "hosts/web/services/page_calls.h"

namespace wingbeat {

struct WebHostOptions {
    // The host's own files (leaderboard, device id): inside the folder the page keeps in
    // IndexedDB, so they persist with the settings.
    std::filesystem::path dataDir;
    // host_config.json as packaged with the content.
    std::filesystem::path configFile;
    // Receives each purchase result, as DesktopHostOptions::purchaseReceiver.
    std::function<void(std::string resultJson)> purchaseReceiver;
    // True: the store's dialog asks the player. False: the store says yes by itself (the
    // product's plays), as a scripted run needs.
    bool storeAsksThePlayer = true;
    PageCalls page;
};

// Fills the bridge's native host table; keep the object while the game runs.
std::unique_ptr<DesktopHostServices> installWebHostServices(WebHostOptions options);

}  // namespace wingbeat
