#include "hosts/desktop/stop_signals.h"

#include <cassert>
#include <iterator>

namespace wingbeat {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
static_assert(std::size(kStopSignals) == 3, "StopSignals keeps one earlier action per signal");

// Written by the handler only; a handler may touch nothing but a volatile sig_atomic_t.
volatile std::sig_atomic_t g_stopSignal = 0;
bool g_installed = false;

extern "C" void recordStopSignal(int signal) {
    g_stopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    assert(!g_installed && "one StopSignals at a time: the handlers are process-wide");
    g_installed = true;
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls go on after the handler: the loop sees the flag on its next pass.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], nullptr, &m_previous[i]);
        if (m_previous[i].sa_handler != SIG_IGN)
            sigaction(kStopSignals[i], &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &m_previous[i], nullptr);
    g_installed = false;
}

bool StopSignals::stopRequested() const {
    return g_stopSignal != 0;
}

ExitCode StopSignals::exitCode(ExitCode stopped) const {
    return stopped == kExitOk && stopRequested() ? kExitStoppedBySignal : stopped;
}

}  // namespace wingbeat
