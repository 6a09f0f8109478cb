// The call-back interfaces through which a scene file hands its nodes and handlers to code.
//
// The reader tests each target (the file's root node, or the owner object it was given) for
// these interfaces at run time; an object implements the ones it wants. The order of the calls
// is in scene_reader.h. Handlers returned empty mean "nothing bound".
#pragma once

#include <functional>
#include <string>

#include "engine/base/object.h"
#include "engine/core/node.h"
#include "engine/scenefile/scene_document.h"
#include "engine/scenefile/timeline_player.h"
#include "engine/ui/control_button.h"

namespace stage {

// Called with the button when a menu-item selector's button is activated (touch up inside).
using MenuItemHandler = std::function<void(Object* sender)>;

// Receives the nodes a file names as members, and the custom properties of its own node.
class SceneMemberReceiver {
  public:
    virtual ~SceneMemberReceiver() = default;
    // The file names `node` `memberName` for `target` (this object). True when taken.
    virtual bool assignSceneMember(Object* target, const std::string& memberName, Node* node) = 0;
    // A custom property the file sets on this object's node. True when used.
    virtual bool assignSceneCustomProperty(Object* target, const std::string& propertyName,
                                           const SceneValue& value) {
        return false;
    }
};

// Binds the handlers a file names by selector: for control buttons and call-back keyframes.
class SceneSelectorResolver {
  public:
    virtual ~SceneSelectorResolver() = default;
    // The handler for a menu-item selector `selectorName` aimed at `target` (this object).
    virtual MenuItemHandler resolveMenuItemSelector(Object* target,
                                                    const std::string& selectorName) = 0;
    // The handler for the call-back keyframe `callbackName` aimed at `target`.
    virtual TimelineCallbackHandler resolveTimelineCallback(Object* target,
                                                            const std::string& callbackName) = 0;
    // The handler for the control selector `selectorName` aimed at `target`; it is bound to the
    // button for the selector's events.
    virtual ControlHandler resolveControlSelector(Object* target,
                                                  const std::string& selectorName) = 0;
};

// Hears that the part of the file below its node has been read (for the root: the whole file).
class SceneLoadListener {
  public:
    virtual ~SceneLoadListener() = default;
    virtual void onSceneNodeLoaded(Node* node) = 0;
};

}  // namespace stage
