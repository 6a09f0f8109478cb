/*
 * Holds one pending release per added entry and pays them out in drain(). Scoped pools register
 * themselves on a shared stack whose back is the current pool; the frame pool never joins that
 * stack and serves when it is empty.
 */
#include "engine/base/autorelease_pool.h"

#include <algorithm>

#include "engine/base/object.h"

namespace stage {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool::AutoreleasePool() : m_pushed(true) {
    poolStack().push_back(this);
}

AutoreleasePool::AutoreleasePool(FrameTag) {}

AutoreleasePool::~AutoreleasePool() {
    // Draining comes before popping, so what the releases autorelease still finds this pool on the
    // stack.
    drain();
    if (m_pushed) {
        auto& stack = poolStack();
        stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    }
}

AutoreleasePool& AutoreleasePool::framePool() {
    // Never destroyed: objects may still be autoreleased while static destructors run.
    static AutoreleasePool* pool = new AutoreleasePool(FrameTag{});
    return *pool;
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    return stack.empty() ? framePool() : *stack.back();
}

void AutoreleasePool::add(Object* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    while (!m_objects.empty()) {
        std::vector<Object*> batch;
        // The batch is swapped out because a release may call add(), which would invalidate a loop
        // over m_objects. The outer loop then takes the newcomers.
        batch.swap(m_objects);
        for (Object* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace stage
