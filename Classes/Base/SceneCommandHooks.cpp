/*
 * Builds one shared set of hooks on the first call.
 */
#include "Classes/Base/SceneCommandHooks.h"

SceneCommandHooks& sceneCommandHooks() {
    static SceneCommandHooks hooks;
    return hooks;
}
