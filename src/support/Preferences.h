#pragma once
// The per-user preferences store: registered (volatile) defaults that yield to
// the user's values, typed reads, writes, removal, and a flush to a
// property-list file. Every change is announced synchronously to the observers
// of its key with the new and the old value.

#include <cstdint>
#include <string>

#include "support/Color.h"
#include "support/KeyValueObserving.h"
#include "support/Value.h"

namespace lumo {

class Preferences : public Observable {
public:
    // A store backed by `filePath` (read now); an empty path keeps everything in memory.
    explicit Preferences(std::string filePath = {});

    // The process's store. Until one is set, a memory-only store.
    static Preferences& standard();
    static void setStandard(Preferences* store);
    // $XDG_CONFIG_HOME/lumo/preferences.plist (XDG_CONFIG_HOME defaults to ~/.config).
    static std::string defaultFilePath();

    // Registered defaults are never written and yield to the user's values.
    void registerDefaults(const ValueDict& defaults);
    const Value& registeredDefault(const std::string& key) const;

    // The user's value, else the registered default, else null.
    const Value& objectForKey(const std::string& key) const;
    bool hasUserValue(const std::string& key) const;

    // Typed reads: a value of another type reads as the key's registered default,
    // and, when that is of another type too, as 0, false, 0.0, "" or the fallback.
    std::int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const { return static_cast<float>(doubleForKey(key)); }
    std::string stringForKey(const std::string& key) const;
    ValueArray arrayForKey(const std::string& key) const;
    Color colorForKey(const std::string& key, const Color& fallback = Color::black()) const;

    void setObject(const std::string& key, const Value& value);  // a null value removes the key
    void setInteger(const std::string& key, std::int64_t v) { setObject(key, Value(static_cast<long long>(v))); }
    void setBool(const std::string& key, bool v) { setObject(key, Value(v)); }
    void setDouble(const std::string& key, double v) { setObject(key, Value(v)); }
    void setString(const std::string& key, const std::string& v) { setObject(key, Value(v)); }
    void setColor(const std::string& key, const Color& c);
    void removeObjectForKey(const std::string& key);

    // Writes the user's values to the file when they changed since the last flush.
    // True when the file holds them afterwards (or the store has no file).
    bool synchronize();
    const std::string& filePath() const { return _filePath; }
    const ValueDict& userValues() const { return _user; }

private:
    void load();
    void setUserValue(const std::string& key, const Value* value);

    std::string _filePath;
    ValueDict _user;
    ValueDict _registered;
    bool _dirty = false;
    bool _fileBlocked = false;  // a broken file that could not be moved aside is never overwritten
};

}  // namespace lumo
