// Object: the reference-counted base of every engine object (nodes, actions, textures, ...).
//
// Ownership rules, the same everywhere in the engine and the game:
//  - a new object starts with one reference, owned by whoever called `new`;
//  - `create()` functions hand that reference to the autorelease pool, which drops it after the
//    current frame; keep the object longer by retaining it (a parent retains its children);
//  - members that outlive the scene graph's ownership hold a RefPtr (ref_ptr.h).
// Counting is not thread-safe: objects belong to the main thread.
#pragma once

namespace stage {

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Adds one reference.
    void retain();
    // Drops one reference; the object is deleted when none remain.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when drained
    // (after the frame). Returns this object for chaining.
    Object* autorelease();

    int referenceCount() const { return m_referenceCount; }

  protected:
    Object() = default;

  private:
    int m_referenceCount = 1;
};

// Hands the caller's reference of a freshly made object to the autorelease pool and returns it
// with its own type: `return autoreleased(new Widget)`.
template <class T>
T* autoreleased(T* object) {
    if (object)
        object->autorelease();
    return object;
}

}  // namespace stage
