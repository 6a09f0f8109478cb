/*
 * Each `create` allocates its box and passes it through `autoreleased`, so both factories share
 * one ownership rule.
 */
#include "engine/base/boxed.h"

namespace stage {

BoxedString* BoxedString::create(std::string value) {
    return autoreleased(new BoxedString(std::move(value)));
}

BoxedStringList* BoxedStringList::create(std::vector<std::string> values) {
    return autoreleased(new BoxedStringList(std::move(values)));
}

}  // namespace stage
