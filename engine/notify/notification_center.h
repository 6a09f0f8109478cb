// NotificationCenter: named notifications posted with an optional object, delivered to the
// observers of that name.
//
// An observer is identified by the object that registered it (usually `this`); it may give a
// sender filter, in which case it hears only posts whose object is that sender. Observers are
// called in registration order. Adding or removing observers from inside a handler is safe:
// one removed during a post is not called afterwards, one added during a post hears only later
// posts. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class Object;

class NotificationCenter {
  public:
    using Handler = std::function<void(Object* payload)>;

    // The process-wide centre.
    static NotificationCenter& shared();

    // Registers `handler` for `name` on behalf of `observer`. With a non-null `senderFilter`
    // only posts whose payload object is that sender reach it. The same observer may register
    // for several names; registering the same (observer, name, senderFilter) again is ignored.
    void addObserver(Object* observer, std::string name, Handler handler,
                     Object* senderFilter = nullptr);
    // Removes the registration of `observer` for `name` (every sender filter).
    void removeObserver(Object* observer, const std::string& name);
    // Removes every registration of `observer`. Returns how many were removed.
    int removeAllObservers(Object* observer);

    // Calls the handlers registered for `name`, passing `payload`. Records "notify:NAME" in the
    // event trace.
    void post(const std::string& name, Object* payload = nullptr);

    int observerCount(const std::string& name) const;

  private:
    struct Registration {
        Object* observer;
        std::string name;
        Handler handler;
        Object* senderFilter;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Registration>> m_registrations;
};

}  // namespace stage
