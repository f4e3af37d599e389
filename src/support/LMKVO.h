#pragma once
// One observed setting of an observer table: the object observed, the key path,
// the context, the handling method's name, the default to register and the
// observation options.

#include <cstdint>
#include <string>
#include <vector>

#include "support/KeyValueObserving.h"
#include "support/Value.h"

namespace lumo {

class LMKVO {
public:
    LMKVO() = default;
    // initWithObservedObject:keyPath:context:selector:default:options:
    LMKVO(Observable* object, std::string keyPath, void* context, std::string selector, Value defaultValue,
          std::uint64_t options = kObserveNewAndOld)
        : _object(object),
          _keyPath(std::move(keyPath)),
          _context(context),
          _selector(std::move(selector)),
          _defaultValue(std::move(defaultValue)),
          _observingOptions(options) {}

    Observable* object() const { return _object; }  // null: the receiver itself
    void setObject(Observable* o) { _object = o; }
    const std::string& keyPath() const { return _keyPath; }
    void setKeyPath(std::string k) { _keyPath = std::move(k); }
    void* context() const { return _context; }
    void setContext(void* c) { _context = c; }
    const std::string& selector() const { return _selector; }  // empty: only registered
    void setSelector(std::string s) { _selector = std::move(s); }
    const Value& defaultValue() const { return _defaultValue; }  // null: nothing to register
    void setDefaultValue(Value v) { _defaultValue = std::move(v); }
    std::uint64_t observingOptions() const { return _observingOptions; }
    void setObservingOptions(std::uint64_t o) { _observingOptions = o; }

private:
    Observable* _object = nullptr;
    std::string _keyPath;
    void* _context = nullptr;
    std::string _selector;
    Value _defaultValue;
    std::uint64_t _observingOptions = kObserveNewAndOld;
};

using ObserverTable = std::vector<LMKVO>;

}  // namespace lumo
