/*
 * Turns the parsed options and a mode's setup into a runtime configuration, and installs the host
 * services from a callback the runtime runs during its start. Purchases pass through two counters
 * under one mutex: a result is counted as owed before the store is asked for it, and as delivered
 * once it is in the purchase channel. Waiting for the store means waiting until the second has
 * caught up with the first. The services exist only after that callback has run, so start() must
 * succeed before a purchase is reported or waited for.
 */
#include "hosts/desktop/host_session.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

#include "engine/app/wall_clock.h"
#include "engine/host/purchase_channel.h"
#include "engine/host/store_product.h"
#include "engine/http/http_client.h"
#include "engine/settings/settings_store.h"
#include "hosts/desktop/services/desktop_host_services.h"

namespace wingbeat {

namespace {

// The window's store: asks the player about the store's one product.
int askToBuy() {
    const stage::StoreProduct& product = stage::kStoreProduct;
    const std::string buy = "Buy " + std::to_string(product.plays) + " plays";
    const std::string question = "Buy " + std::to_string(product.plays) + " more plays? " +
                                 product.priceText + ": nothing is charged.";
    // The button ids are the answer itself: Cancel yields 0, and with a product of 3 plays the
    // other button yields 3, returned as it is. The buttons only point into `buy`, which must
    // outlive the box.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, product.plays, buy.c_str()},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                 nullptr,
                                 "Wingbeat store",
                                 question.c_str(),
                                 2,
                                 buttons,
                                 nullptr};
    int chosen = 0;
    // A box that cannot be shown counts as Cancel, so nothing is bought.
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return 0;
    return chosen;
}

}  // namespace

// Defined here, where DesktopHostServices is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
HostSession::HostSession() = default;

HostSession::~HostSession() = default;

ExitCode HostSession::start(const HostOptions& options, const SessionSetup& setup) {
    const std::string dataDir =
        options.dataDir.empty() ? stage::SettingsStore::defaultDirectory() : options.dataDir;

    stage::HostConfig config;
    config.resourceRoot = options.resourceRoot;
    config.dataDir = dataDir;
    // A default place that cannot be written leaves the store in memory, which a window run can
    // live with; a folder the user named must work.
    config.settingsPlace =
        options.dataDir.empty() ? stage::SettingsPlace::BestEffort : stage::SettingsPlace::Required;
    config.framePx = setup.framePx;
    config.sound = setup.sound;
    config.frameTarget = setup.frameTarget;
    // A given --clock wins in a window run too. Otherwise a scripted run drops the fraction, so
    // 1700000000.75 starts at 1700000000, and an unscripted run leaves the field unset.
    if (options.clockSec) {
        config.scriptedClockStartSec = *options.clockSec;
    } else if (setup.scripted) {
        config.scriptedClockStartSec = std::floor(stage::wallClockSec());
    }
    config.pacing = setup.scripted ? stage::WorkerPacing::Lockstep : stage::WorkerPacing::Free;
    config.recordEvents = !options.tracePath.empty();
    // `options` is captured by reference and must still be alive when the runtime calls this; the
    // folder and the setup are copied.
    config.startHostServices = [this, &options, dataDir, setup] {
        startServices(options, dataDir, setup);
    };

    switch (m_runtime.start(std::move(config))) {
        case stage::StartResult::Started:
            return kExitOk;
        case stage::StartResult::SettingsInUse:
            // Never shared: progress would be lost to whichever copy saves last.
            m_error = m_runtime.error() + ": quit that one first, or give another --data-dir";
            return kExitFailed;
        case stage::StartResult::SettingsUnwritable:
            m_error = "--data-dir " + dataDir + ": the settings store cannot be written there";
            return kExitBadInput;
        default:
            m_error = m_runtime.error();
            return kExitFailed;
    }
}

void HostSession::startServices(const HostOptions& options, const std::string& dataDir,
                                const SessionSetup& setup) {
    DesktopHostOptions host;
    host.dataDir = dataDir;
    host.clockSecs = [] { return stage::wallClockSec(); };
    host.opensLinks = setup.opensLinks;
    // Delivery comes before the count: a waiter woken by the count may run the next tick at once,
    // and the result must already be in the channel by then.
    host.purchaseReceiver = [this](const stage::PurchaseResult& result) {
        stage::deliverPurchase(result);
        std::lock_guard<std::mutex> lock(m_storeMutex);
        ++m_resultsDelivered;
        m_storeDelivered.notify_all();
    };
    // Called on the main thread when the game places an order; the answer comes later from the
    // store's thread, so count it as owed.
    const StoreAnswers answers = setup.store;
    // The lock ends before the question is asked. A message box blocks for as long as the player
    // thinks, and holding the mutex that long would stall the receiver above.
    host.confirmPurchase = [this, answers] {
        {
            std::lock_guard<std::mutex> lock(m_storeMutex);
            ++m_resultsOwed;
        }
        return answers == StoreAnswers::Automatic ? stage::kStoreProduct.plays : askToBuy();
    };
    if (setup.presentsInMessageBoxes) {
        host.presentText = [](const std::string& title, const std::string& text) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     nullptr);
        };
    }
    // Runs after every field above is set, so it can replace any of them, and before `host` is
    // moved away.
    if (setup.adaptHostServices)
        setup.adaptHostServices(host);
    m_services = DesktopHostServices::install(std::move(host));
    // Without a --server no request leaves the process.
    stage::HttpClient::shared().setRoute(serverRouteOf(options));
}

// Counting first keeps the delivered count from running ahead of the owed one when the store's
// thread answers at once.
void HostSession::reportPurchase(stage::PurchaseResult result) {
    {
        std::lock_guard<std::mutex> lock(m_storeMutex);
        ++m_resultsOwed;
    }
    m_services->reportPurchaseFromStore(result);
}

bool HostSession::waitForStore() {
    // One deadline serves both waits below, so together they take kStoreWaitSec at most, not twice
    // that. The steady clock keeps changes of the system time out of it.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kStoreWaitSec));
    // Where the store's work runs on the main loop this delivers the results owed.
    if (!m_services->waitForStore(deadline))
        return false;
    // Locked only now, because the receiver takes this same mutex and may run on this thread
    // inside the call above. With nothing owed, 0 >= 0 holds and it returns at once; with 2 owed
    // and 1 delivered it sleeps on.
    std::unique_lock<std::mutex> lock(m_storeMutex);
    return m_storeDelivered.wait_until(lock, deadline,
                                       [this] { return m_resultsDelivered >= m_resultsOwed; });
}

ExitCode HostSession::stop() {
    return m_runtime.stop() ? kExitOk : kExitSettingsNotSaved;
}

}  // namespace wingbeat
