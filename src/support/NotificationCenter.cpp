/*
 * Keeps subscriptions in one list and delivers each notification synchronously, in order of
 * subscription. Observer and object pointers serve only as identities to compare, so a
 * subscription has to be removed before whatever its handler uses goes away. Idle posts go through
 * the main run loop and capture this center, which must still exist when they run.
 */
#include "support/NotificationCenter.h"

#include <algorithm>

#include "support/RunLoop.h"

namespace lumo {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler,
                                     const void* object) {
    // Subscribing again moves the observer to the end of the delivery order. Done during a post,
    // it gets a new id, which that post does not call.
    removeObserver(observer, name, object);
    _entries.push_back({_nextId++, observer, name, object, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(_entries, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    // The match is exact: an empty name removes the subscription made for every name, not the
    // observer's named ones.
    std::erase_if(_entries, [&](const Entry& e) {
        return e.observer == observer && e.name == name && e.object == object;
    });
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
    // Handlers may add or remove observers: deliver to a snapshot of the matching ids,
    // skipping any removed meanwhile.
    std::vector<std::uint64_t> ids;
    for (const Entry& e : _entries)
        if ((e.name.empty() || e.name == n.name) && (!e.object || e.object == n.object)) ids.push_back(e.id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.id == id; });
        if (it == _entries.end()) continue;
        Handler handler = it->handler;  // a copy: the handler may remove itself
        handler(n);
    }
}

void NotificationCenter::enqueueWhenIdle(const std::string& name, const void* object) {
    // Only names are compared: with one pending, a second request for another object is dropped
    // and the first object is posted.
    if (std::find(_queuedNames.begin(), _queuedNames.end(), name) != _queuedNames.end()) return;
    _queuedNames.push_back(name);
    RunLoop::main().performWhenIdle([this, name, object] {
        // Cleared before posting, so a handler can queue the same name again for a later idle
        // pass.
        std::erase(_queuedNames, name);
        post(name, object);
    });
}

}  // namespace lumo
