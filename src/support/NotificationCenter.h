#pragma once
// Named notifications within the process, delivered synchronously on the
// posting thread (the main thread), plus an idle queue that coalesces by name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/Value.h"

namespace lumo {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, or what the notification is about
    Value userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Add-after-remove subscription: a previous subscription of the same observer to
    // the same name and object is removed first, so an observer is never called twice.
    // An empty name means every name; a null object means any object.
    void addObserver(const void* observer, const std::string& name, Handler handler,
                     const void* object = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);

    void post(const std::string& name, const void* object = nullptr, Value userInfo = Value());
    void post(const Notification& n);

    // Queues the notification to be posted when the main run loop is idle. A pending
    // one of the same name is not queued again (coalesced by name).
    void enqueueWhenIdle(const std::string& name, const void* object = nullptr);

    std::size_t observerCount() const { return _entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
    };
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    std::vector<std::string> _queuedNames;
};

}  // namespace lumo
