/*
 * Turns ticks into progress for fixed-length actions and hands unused time back to the caller.
 */
#include "engine/core/action.h"

#include <algorithm>

#include "engine/core/tick_tolerance.h"

namespace stage {

void Action::begin(Node* target) {
    m_target = target;
}

void TimedAction::begin(Node* target) {
    Action::begin(target);
    m_elapsedSec = 0;
    m_done = false;
}

double TimedAction::advance(double dtSec) {
    if (m_done)
        return dtSec;
    const double room = m_durationSec - m_elapsedSec;
    // A zero-length action has no room and finishes here, so the division below never sees a zero
    // duration.
    if (dtSec + kTickSumToleranceSec >= room) {
        m_elapsedSec = m_durationSec;
        m_done = true;
        apply(1.0f);
        return std::max(0.0, dtSec - room);
    }
    m_elapsedSec += dtSec;
    apply(static_cast<float>(m_elapsedSec / m_durationSec));
    return 0;
}

}  // namespace stage
