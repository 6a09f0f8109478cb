/*
 * Keeps the count behind shared ownership and deletes the object when release takes it from 1 to
 * 0; autorelease only leaves such a release to the pool.
 */
#include "engine/base/object.h"

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"

namespace stage {

Object::~Object() = default;

void Object::retain() {
    ++m_referenceCount;
}

void Object::release() {
    if (m_referenceCount <= 0) {
        logError("Object %p released more often than retained; a retain is missing", (void*)this);
        return;
    }
    if (--m_referenceCount == 0)
        delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace stage
