// HostSession: the desktop's side of the runtime, shared by the window and the headless runner.
//
// start() hands the options to stage::HostRuntime (which brings the game up in the one launch
// order) and, at the point the runtime asks for them, installs the desktop's native host
// services (links open only in a window a person plays) and routes the game's requests to the
// --server (none: no request leaves the process). stop() is the runtime's final flush.
//
// Purchases: the host's store answers on a thread of its own and hands each result to the
// purchase channel (engine/host/purchase_channel.h) there. A scripted run must not depend on that
// thread's timing, so it calls waitForStore() between ticks: it returns once every order placed
// and every scripted result is in the channel, so the game takes it at the start of the next
// tick.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app/host_runtime.h"
#include "engine/host/purchase_channel.h"
#include "hosts/desktop/host_options.h"

namespace wingbeat {

class DesktopHostServices;
struct DesktopHostOptions;

// Automatic: the store says yes (3 plays) by itself, as scripted runs need. AskThePlayer: a
// message box asks, in a window a person plays.
enum class StoreAnswers { Automatic, AskThePlayer };

// How a desktop mode runs the game.
struct SessionSetup {
    stage::Size framePx;
    stage::SdlRenderer* frameTarget = nullptr;  // borrowed, as in stage::HostConfig
    stage::SoundOutput sound = stage::SoundOutput::Silent;
    StoreAnswers store = StoreAnswers::Automatic;
    // Scripted: the run's ticks do not depend on the machine (lockstep with the image decoder,
    // the wall clock from --clock or the start's whole second). Events are recorded for --trace.
    bool scripted = false;
    // Message boxes for the leaderboard and tips (a window); otherwise they go to stdout.
    bool presentsInMessageBoxes = false;
    // "requestUrl" starts the link opener; otherwise the link is only traced as a host: event.
    bool opensLinks = false;
    // Changes the host services' options last, before they are installed: a host whose
    // player-facing services are its own (a browser page's dialogs and share sheet). May be
    // empty.
    std::function<void(DesktopHostOptions&)> adaptHostServices;
};

class HostSession {
  public:
    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // kExitOk, or (with the reason in error()) kExitBadInput when the --data-dir folder cannot
    // hold the settings store, kExitFailed when another copy of the game uses the data folder
    // or the game does not start.
    ExitCode start(const HostOptions& options, const SessionSetup& setup);
    // The final flush: kExitOk, or kExitSettingsNotSaved when values were lost (the store
    // logged the one line that says why).
    ExitCode stop();

    stage::HostRuntime& runtime() { return m_runtime; }

    // Reports `result` as the store's answer, from the store's thread (a script's purchase).
    void reportPurchase(stage::PurchaseResult result);
    // Blocks until the store has handed every result to the game; false when it has not within
    // kStoreWaitSec.
    bool waitForStore();
    // How long waitForStore waits for the store's thread, seconds.
    static constexpr double kStoreWaitSec = 10;

    const std::string& error() const { return m_error; }

  private:
    void startServices(const HostOptions& options, const std::string& dataDir,
                       const SessionSetup& setup);

    std::string m_error;
    // Results the store owes the game, and those it has handed over (its thread counts these).
    std::mutex m_storeMutex;
    std::condition_variable m_storeDelivered;
    long m_resultsOwed = 0;
    long m_resultsDelivered = 0;
    // Declared before the services: the runtime's final flush runs after their thread stopped.
    stage::HostRuntime m_runtime;
    std::unique_ptr<DesktopHostServices> m_services;
};

}  // namespace wingbeat
