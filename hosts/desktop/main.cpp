// Placeholder until the desktop host lands: proves the engine links.
#include <cstdio>

#include "engine/base/log.h"

int main() {
    stage::logDebug("wingbeat: engine core only; the window arrives with the renderer");
    return 0;
}
