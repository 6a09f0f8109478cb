// RefPtr<T>: a counted reference to an Object, released when the RefPtr goes away.
//
//   RefPtr<Node> kept(Node::create());      // retains the autoreleased node
//   auto made = RefPtr<Action>::adopt(new Delay(1.0));  // takes over the `new` reference
#pragma once

#include <cstddef>
#include <utility>

namespace stage {

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains `object` (null allowed).
    RefPtr(T* object) : m_object(object) {
        if (m_object)
            m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns (from `new`) without retaining again.
    static RefPtr adopt(T* object) {
        RefPtr result;
        result.m_object = object;
        return result;
    }

    void reset() {
        if (T* old = std::exchange(m_object, nullptr))
            old->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_object == b.m_object; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.m_object != b.m_object; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.m_object == b; }
    friend bool operator!=(const RefPtr& a, const T* b) { return a.m_object != b; }

  private:
    T* m_object = nullptr;
};

// Constructs a T with `new` and adopts the reference.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace stage
