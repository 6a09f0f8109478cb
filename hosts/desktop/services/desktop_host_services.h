// DesktopHostServices: the host methods of the game's Java host, answered natively for the
// desktop executable (window and headless runs) by filling the bridge's NativeHostTable.
//
//   links        "requestUrl" opens plain http(s) links with xdg-open, started without a shell
//                (or the host's own opener: a browser's share sheet), when the host opens links
//                (a window); otherwise (headless runs) nothing is started and the call stays
//                what the bridge records in the event trace
//   leaderboard  "addScore" keeps the best ten in DATA_DIR/leaderboard.txt; "showLeaderboard"
//                presents them
//   clock        "getInGameTimeSecs": whole seconds of the host clock since install
//   share data   "loadConfig": the "shareData" object of the host configuration file
//   store        "createProductOrder": a sandbox store; the player confirms (at once, or later
//                in a page's dialog), the result goes to the purchase channel from the store's
//                own thread
//   the rest     ads are logged and never shown; the device id is made once and kept in
//                DATA_DIR/device_id; "isZH" follows the locale; no encryption plugin
//
// Install once, before the game first calls its host, and keep the object while the game runs;
// destroying it removes its entries (later host calls take their defaults).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/purchase_channel.h"

namespace wingbeat {

// host_config.json in the folder of the running executable, or in an installation's
// PREFIX/share/wingbeat.
std::filesystem::path defaultHostConfigPath();

struct DesktopHostOptions {
    // Folder of the host's own files (leaderboard, device id); created when first written.
    std::filesystem::path dataDir;
    // The host configuration file (JSON).
    std::filesystem::path configFile = defaultHostConfigPath();
    // The host clock, seconds since the epoch. Default: the system clock; the headless runner
    // passes its --clock.
    std::function<double()> clockSecs;
    // Shows a titled text to the player (the leaderboard, tip dialogs). Main thread. Default:
    // prints to stdout (headless runs); the window sets a message box.
    std::function<void(const std::string& title, const std::string& text)> presentText;
    // Asks the player whether to buy; answers the plays bought, 0 for no. Called on the thread
    // that placed the order (the main thread). Default: the store product's plays
    // (engine/host/store_product.h), the headless runs' automatic yes.
    std::function<int()> confirmPurchase;
    // Offers the store's product to a player who answers later (a page's dialog): `answer`
    // takes the plays bought, 0 for no, once, on the main thread, while the services exist.
    // Default: answers confirmPurchase() at once.
    std::function<void(std::function<void(int plays)> answer)> offerProduct;
    // Receives each purchase result on the store's thread and hands it to the purchase channel
    // (engine/host/purchase_channel.h). Default: straight into the channel.
    std::function<void(const stage::PurchaseResult& result)> purchaseReceiver;
    // True: links go to openLink (a window, where a player clicked). False (the default, and
    // headless runs): no link is opened and no program is ever started.
    bool opensLinks = false;
    // Opens a link that passed isOpenableWebLink. Default: the system's opener (xdg-open),
    // started through startProgram.
    std::function<void(const std::string& url)> openLink;
    // Starts a program from an argument vector, without a shell. Default: a ProgramLauncher,
    // which reaps every child it starts.
    std::function<bool(const std::vector<std::string>& argv)> startProgram;
    // The locale whose language "isZH" reports. Default: LC_ALL, LC_MESSAGES or LANG.
    std::string locale;
};

class DesktopHostServices {
  public:
    // Fills the native host table; the returned object owns the services behind the entries.
    static std::unique_ptr<DesktopHostServices> install(DesktopHostOptions options);
    // Removes the entries this object installed and stops the store's thread.
    ~DesktopHostServices();
    DesktopHostServices(const DesktopHostServices&) = delete;
    DesktopHostServices& operator=(const DesktopHostServices&) = delete;

    // Hands a purchase result to the store's thread, which reports it like one of its own
    // orders (the headless runner's "purchase" input line). Any thread.
    void reportPurchaseFromStore(stage::PurchaseResult result);
    // Waits until the store has handed every result so far to the purchase receiver, at most
    // until `deadline`; true when it has (purchase_reporter.h).
    bool waitForStore(std::chrono::steady_clock::time_point deadline);

  private:
    struct State;
    explicit DesktopHostServices(DesktopHostOptions options);
    void fillTable();
    std::unique_ptr<State> m_state;
};

}  // namespace wingbeat
