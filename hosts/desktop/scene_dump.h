// What the headless runner says about the scene graph: class names and whole-tree dumps.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app/scene_class_names.h"

namespace stage {
class Node;
class Scene;
}  // namespace stage

namespace wingbeat {

// The class names are the engine's, shared with the Java host.
using stage::classNameOf;
using stage::mainLayerClassName;

// The tree under `scene` as one JSON document:
//   {"tick":T,"scene":"MainLayerClass","root":NODE}
//   NODE = {"class","name","tag","position":{"x","y"},"visible","opacity" (0..255),
//           "text" (labels), "frame" (sprites: the frame's rectangle in its texture, null
//           without a frame), "children":[NODE...] in draw order}
// A null scene gives "root":null.
std::string sceneDumpJson(const stage::Scene* scene, std::uint64_t tick);

}  // namespace wingbeat
