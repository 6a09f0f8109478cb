// AutoreleasePool: the references handed over by Object::autorelease(), released together.
//
// The engine keeps one pool for the main thread and drains it at the end of every tick. A scope
// may push a pool of its own (construct one on the stack); objects autoreleased while it is the
// innermost pool are released when it drains or is destroyed. Main thread only.
#pragma once

#include <vector>

namespace stage {

class Object;

class AutoreleasePool {
  public:
    AutoreleasePool();   // pushes this pool: it becomes current()
    ~AutoreleasePool();  // drains, then pops
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost pool; the process-wide frame pool when no scope pushed one.
    static AutoreleasePool& current();
    // The process-wide pool the engine drains after every tick.
    static AutoreleasePool& framePool();

    void add(Object* object);
    // Releases every reference added so far. References added by the releases themselves (a
    // destructor that autoreleases) are released in the same call.
    void drain();
    bool contains(const Object* object) const;
    std::size_t size() const { return m_objects.size(); }

  private:
    struct FrameTag {};
    explicit AutoreleasePool(FrameTag);

    std::vector<Object*> m_objects;
    bool m_pushed = false;
};

}  // namespace stage
