/*
 * Turns the two integers of WingbeatActivity.addMoney into one debug log line, crediting nothing.
 */
#include "Classes/platform/HostCallbacks.h"

#include "engine/base/log.h"

void onHostAddMoney(int first, int second) {
    stage::logDebug("_____%d____%d", first, second);
}
