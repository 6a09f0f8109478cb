// Finding a shown control button by its name: how a script presses the button a player sees.
#pragma once

#include <optional>
#include <string>

#include "engine/base/geometry.h"

namespace stage {

class ControlButton;
class Node;

// The topmost (last drawn) control button called `name` under `root` that is shown (it and
// every ancestor visible) and running; null when there is none.
ControlButton* findShownButton(Node* root, const std::string& name);
// The centre of that button in the running scene, in design points; none when there is none.
std::optional<Vec2> shownButtonCentre(const std::string& name);

}  // namespace stage
