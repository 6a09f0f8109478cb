// What the headless runner says about the scene graph: class names and whole-tree dumps.
#pragma once

#include <cstdint>
#include <string>

namespace stage {
class Node;
class Object;
class Scene;
}  // namespace stage

namespace wingbeat {

// The dynamic class of `object`, demangled, without namespaces ("GameLayer", "ColorLayer").
std::string classNameOf(const stage::Object& object);
// The class of the scene's main layer (its first child in draw order); empty for no scene or
// an empty one.
std::string mainLayerClassName(const stage::Scene* scene);

// The tree under `scene` as one JSON document:
//   {"tick":T,"scene":"MainLayerClass","root":NODE}
//   NODE = {"class","name","tag","position":{"x","y"},"visible","opacity" (0..255),
//           "text" (labels), "frame" (sprites: the frame's rectangle in its texture, null
//           without a frame), "children":[NODE...] in draw order}
// A null scene gives "root":null.
std::string sceneDumpJson(const stage::Scene* scene, std::uint64_t tick);

}  // namespace wingbeat
