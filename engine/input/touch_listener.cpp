/*
 * Creates listeners on the heap, already autoreleased, so callers never delete them.
 */
#include "engine/input/touch_listener.h"

#include "engine/core/node.h"

namespace stage {

TouchListener* TouchListener::create() {
    return autoreleased(new TouchListener);
}

}  // namespace stage
