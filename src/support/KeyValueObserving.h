#pragma once
// Per-key change observation: an Observable announces changes of its keys to
// the observers registered for them, synchronously, with the new and old value.

#include <cstdint>
#include <string>
#include <vector>

#include "support/Value.h"

namespace lumo {

// Observation options (bits): deliver the new value, the old value.
inline constexpr std::uint64_t kObserveNew = 1;
inline constexpr std::uint64_t kObserveOld = 2;
inline constexpr std::uint64_t kObserveNewAndOld = kObserveNew | kObserveOld;

struct KeyValueChange {
    Value newValue;  // null when not asked for (or when the key has no value)
    Value oldValue;
};

class Observable;

class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                        const KeyValueChange& change, void* context) = 0;
};

class Observable {
public:
    virtual ~Observable() = default;

    void addObserver(KeyValueObserver* observer, const std::string& keyPath, std::uint64_t options,
                     void* context);
    // Removes the most recent matching observation, as the platform does.
    void removeObserver(KeyValueObserver* observer, const std::string& keyPath, void* context);
    std::size_t observationCount(const std::string& keyPath) const;

    // Tells the observers of `keyPath` that its value changed.
    void didChangeValueForKey(const std::string& keyPath, const Value& newValue = Value(),
                              const Value& oldValue = Value());

private:
    struct Observation {
        std::uint64_t id;
        KeyValueObserver* observer;
        std::string keyPath;
        std::uint64_t options;
        void* context;
    };
    std::vector<Observation> _observations;
    std::uint64_t _nextId = 1;
};

}  // namespace lumo
