// What a button's command string reaches beyond the scene-file objects: the gameplay layer's
// share links ("ShareLink", "FBShareLink") and the loading screen ("ChangeScene@Home" / "@Game").
//
// The gameplay layer fills in the share links when it is built, the launch the loading screen's
// hook; an empty hook writes one debug line and does nothing, so a command string never fails
// for want of them.
// Main thread only.
#pragma once

#include <functional>

#include "Classes/data/LoadingContent.h"

class GameLayer;

struct SceneCommandHooks {
    // Shares the game link from the running gameplay layer.
    std::function<void(GameLayer& layer)> shareLink;
    // Shares the link to the social network from the running gameplay layer.
    std::function<void(GameLayer& layer)> shareLink4FB;
    // Replaces the running scene with the loading scene for `content`.
    std::function<void(LoadingContent content)> startLoadingScene;
};

// The process-wide hooks, empty until their owners fill them.
SceneCommandHooks& sceneCommandHooks();
