#include "hosts/desktop/host_session.h"

#include <SDL.h>

#include <chrono>

#include "engine/app/application.h"
#include "engine/app/purchase_report.h"
#include "engine/app/wall_clock.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/event_trace.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/host/store_product.h"
#include "engine/http/http_client.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/settings/settings_store.h"
#include "hosts/desktop/scene_dump.h"
#include "hosts/desktop/services/desktop_host_services.h"

namespace wingbeat {

namespace {

// The view's name for a host-made view; the app keeps a view it finds.
constexpr char kViewName[] = "wingbeat";
// The window's store: asks the player about the store's one product.
int askToBuy() {
    const stage::StoreProduct& product = stage::kStoreProduct;
    const std::string buy = "Buy " + std::to_string(product.plays) + " plays";
    const std::string question = "Buy " + std::to_string(product.plays) + " more plays? " +
                                 product.priceText + ": nothing is charged.";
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
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return 0;
    return chosen;
}

}  // namespace

HostSession::HostSession() = default;

HostSession::~HostSession() {
    finish();
}

ExitCode HostSession::start(const HostOptions& options, stage::Size framePx, HostMode mode) {
    stage::markMainThread();
    stage::FileUtils::shared().setResourceRoot(options.resourceRoot);

    stage::SettingsStore& settings = stage::SettingsStore::shared();
    const std::string dataDir =
        options.dataDir.empty() ? stage::SettingsStore::defaultDirectory() : options.dataDir;
    // A default place that cannot be used leaves the store in memory, which a window run can
    // live with; a folder the user named must work. A folder another copy of the game uses is
    // never shared: progress would be lost to whichever copy saves last.
    if (!dataDir.empty() && !settings.open(dataDir)) {
        if (settings.access() == stage::SettingsAccess::InUse) {
            m_error = "the data folder " + dataDir +
                      " is in use by another running copy of the game: quit that one first, "
                      "or give another --data-dir";
            return kExitFailed;
        }
        if (!options.dataDir.empty()) {
            m_error = "--data-dir " + dataDir + ": the settings store cannot be written there";
            return kExitBadInput;
        }
    }
    m_started = true;

    stage::AudioEngine& sound = stage::AudioEngine::shared();
    if (mode == HostMode::Headless) {
        sound.useSilentBackend();
    } else {
        sound.init();
    }
    sound.setFileResolver(
        [](const std::string& name) { return stage::FileUtils::shared().resolve(name); });

    DesktopHostOptions host;
    host.dataDir = dataDir;
    host.clockSecs = [] { return stage::wallClockSec(); };
    host.opensLinks = mode == HostMode::Window;
    host.purchaseReceiver = [this](std::string resultJson) {
        stage::reportPurchase(std::move(resultJson));
        std::lock_guard<std::mutex> lock(m_storeMutex);
        ++m_resultsDelivered;
        m_storeDelivered.notify_all();
    };
    // Called on the main thread when the game places an order; the answer comes later from the
    // store's thread, so count it as owed.
    host.confirmPurchase = [this, mode] {
        {
            std::lock_guard<std::mutex> lock(m_storeMutex);
            ++m_resultsOwed;
        }
        return mode == HostMode::Headless ? stage::kStoreProduct.plays : askToBuy();
    };
    if (mode == HostMode::Window) {
        host.presentText = [](const std::string& title, const std::string& text) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     nullptr);
        };
    }
    m_services = DesktopHostServices::install(std::move(host));

    stage::HttpClient::shared().setRoute(serverRouteOf(options));

    stage::Engine& engine = stage::Engine::shared();
    stage::TouchDispatcher::shared().installInputPhase();
    engine.setSceneChangeObserver(
        [](stage::Scene* scene) { stage::recordEvent("scene:" + mainLayerClassName(scene)); });
    engine.setView(stage::View::create(kViewName, framePx));

    wingbeatCreateApp();
    m_application = stage::Application::current();
    if (!m_application) {
        m_error = "wingbeatCreateApp() made no application";
        return kExitFailed;
    }
    if (!m_application->launch()) {
        m_error = "the application's launch failed";
        return kExitFailed;
    }
    return kExitOk;
}

void HostSession::reportPurchase(std::string resultJson) {
    {
        std::lock_guard<std::mutex> lock(m_storeMutex);
        ++m_resultsOwed;
    }
    m_services->reportPurchaseFromStore(std::move(resultJson));
}

bool HostSession::waitForStore() {
    std::unique_lock<std::mutex> lock(m_storeMutex);
    return m_storeDelivered.wait_for(lock, std::chrono::duration<double>(kStoreWaitSec),
                                     [this] { return m_resultsDelivered >= m_resultsOwed; });
}

ExitCode HostSession::finish() {
    if (!m_started)
        return kExitOk;
    m_started = false;
    return stage::SettingsStore::shared().close() ? kExitOk : kExitSettingsNotSaved;
}

}  // namespace wingbeat
