/*
 * Keeps registrations in one list, in the order they were added, and delivers a post by copying
 * the matching entries and then calling them one by one. Removal both flags an entry and erases
 * it: the erase updates the list, the flag reaches any post still walking its copy. Observers and
 * senders are held as plain pointers, so an observer has to be removed before it is destroyed.
 */
#include "engine/notify/notification_center.h"

#include <algorithm>

#include "engine/base/event_trace.h"

namespace stage {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter* centre = new NotificationCenter;  // lives as long as the process
    return *centre;
}

void NotificationCenter::addObserver(Object* observer, std::string name, Handler handler,
                                     Object* senderFilter) {
    for (const auto& r : m_registrations) {
        // On a duplicate the first handler stays and the new one is dropped; to replace a handler,
        // remove the observer first.
        if (!r->removed && r->observer == observer && r->name == name &&
            r->senderFilter == senderFilter)
            return;
    }
    m_registrations.push_back(std::make_shared<Registration>(
        Registration{observer, std::move(name), std::move(handler), senderFilter}));
}

void NotificationCenter::removeObserver(Object* observer, const std::string& name) {
    for (auto& r : m_registrations) {
        if (r->observer == observer && r->name == name)
            r->removed = true;
    }
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [](const auto& r) { return r->removed; }),
                          m_registrations.end());
}

int NotificationCenter::removeAllObservers(Object* observer) {
    int removed = 0;
    for (auto& r : m_registrations) {
        if (r->observer == observer && !r->removed) {
            r->removed = true;
            ++removed;
        }
    }
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [](const auto& r) { return r->removed; }),
                          m_registrations.end());
    return removed;
}

void NotificationCenter::post(const std::string& name, Object* payload) {
    // Recorded even when nobody observes the name.
    recordEvent("notify:" + name);
    // A snapshot keeps the walk stable while handlers add or remove registrations; the shared
    // pointers keep a removed registration alive until the walk has passed it.
    std::vector<std::shared_ptr<Registration>> listeners;
    for (const auto& r : m_registrations) {
        // The filter is compared with the payload itself, so a post without a payload reaches only
        // unfiltered observers.
        if (r->name == name && (!r->senderFilter || r->senderFilter == payload))
            listeners.push_back(r);
    }
    for (const auto& r : listeners) {
        // If A's handler removes B, B is still in this copy, and only its flag stops the call.
        if (!r->removed)
            r->handler(payload);
    }
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(
        std::count_if(m_registrations.begin(), m_registrations.end(),
                      [&](const auto& r) { return !r->removed && r->name == name; }));
}

}  // namespace stage
