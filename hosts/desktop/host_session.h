// HostSession: what both desktop modes (window and headless) set up around the application,
// and tear down when the run ends.
//
// start(): marks the main thread, points the file utilities at the resource root, opens the
// settings store (--data-dir, or its default place), opens the audio (silent when headless),
// installs the native host services (links open only in a window), routes the game's requests
// to the --server (none: no request leaves the process), the touch input phase and the
// scene-change trace, makes
// the view, then calls the creation hook and launches the application.
// finish(): flushes and closes the settings store.
//
// Purchases: the host's store answers on a thread of its own and hands each result to the
// game's purchase receiver there. A headless run must not depend on that thread's timing, so it
// calls waitForStore() between ticks: it returns once every order placed and every scripted
// result has reached the receiver, so the game sees it at the start of the next tick.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/geometry.h"
#include "hosts/desktop/host_options.h"

namespace stage {
class Application;
}

namespace wingbeat {

class DesktopHostServices;

// Window: audio on the device, store questions in message boxes. Headless: silent audio, the
// store says yes by itself.
enum class HostMode { Window, Headless };

class HostSession {
  public:
    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // kExitOk, or (with the reason in error()) kExitBadInput when the --data-dir folder cannot
    // hold the settings store, kExitFailed when another copy of the game uses the data folder
    // or the application is missing or fails to launch.
    ExitCode start(const HostOptions& options, stage::Size framePx, HostMode mode);
    // Flushes the settings store and closes it: kExitOk, or kExitSettingsNotSaved when values
    // were lost (the store logged the one line that says why). Safe to call twice.
    ExitCode finish();

    // Reports `resultJson` as the store's answer, from the store's thread (a script's purchase).
    void reportPurchase(std::string resultJson);
    // Blocks until the store has handed every result to the game; false when it has not within
    // kStoreWaitSec.
    bool waitForStore();
    // How long waitForStore waits for the store's thread, seconds.
    static constexpr double kStoreWaitSec = 10;

    stage::Application* application() const { return m_application; }
    const std::string& error() const { return m_error; }

  private:
    stage::Application* m_application = nullptr;  // borrowed: the hook's object lives until exit
    std::string m_error;
    bool m_started = false;
    // Results the store owes the game, and those it has handed over (its thread counts these).
    std::mutex m_storeMutex;
    std::condition_variable m_storeDelivered;
    long m_resultsOwed = 0;
    long m_resultsDelivered = 0;
    std::unique_ptr<DesktopHostServices> m_services;  // last: its store thread stops first
};

}  // namespace wingbeat
