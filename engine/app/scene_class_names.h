// Scene class names: how hosts name what is on screen ("StartScene", "GameLoading",
// "GameLayer") in traces, dumps and read-outs.
#pragma once

#include <string>

namespace stage {

class Object;
class Scene;

// The dynamic class of `object`, demangled, without namespaces ("GameLayer", "ColorLayer").
std::string classNameOf(const Object& object);
// The class of the scene's main layer (its first child in draw order); empty for no scene or
// an empty one.
std::string mainLayerClassName(const Scene* scene);

}  // namespace stage
