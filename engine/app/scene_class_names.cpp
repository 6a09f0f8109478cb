/*
 * Turns an object's runtime type into its bare class name, and does the same for a scene's first
 * child.
 */
#include "engine/app/scene_class_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/layer.h"

namespace stage {

std::string classNameOf(const Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free has to release it.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto lastScope = name.rfind("::");
    // In "stage::GameLayer" the last scope is at 5, so 7 characters go and "GameLayer" stays.
    if (lastScope != std::string::npos)
        name.erase(0, lastScope + 2);
    return name;
}

std::string mainLayerClassName(const Scene* scene) {
    if (!scene || scene->children().empty())
        return {};
    return classNameOf(*scene->children().front());
}

}  // namespace stage
