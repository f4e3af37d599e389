/*
 * Keeps settings in two layers: the user's values, loaded from a property list file, and
 * registered defaults, held in memory. Reads try the user's value first and fall back to the
 * default when it is missing or of the wrong type. The setters meet in setUserValue, which tells
 * observers and marks the store dirty; synchronize is what writes the file. A store with an empty
 * path neither reads nor writes one.
 */
#include "support/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/BrokenFile.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/PropertyList.h"

namespace lumo {

namespace {
Preferences* gStandard = nullptr;

}  // namespace

Preferences::Preferences(std::string filePath) : _filePath(std::move(filePath)) { load(); }

Preferences& Preferences::standard() {
    if (!gStandard) {
        // Callers share this store until setStandard names another; what they set here is not
        // carried over.
        static Preferences memoryOnly;
        return memoryOnly;
    }
    return *gStandard;
}

// Only the pointer is kept, so the store must outlive its use as the standard one.
void Preferences::setStandard(Preferences* store) { gStandard = store; }

std::string Preferences::defaultFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // The XDG base directory rules count only absolute paths, so a relative value is treated like
    // an unset one.
    if (config && config[0] == '/') base = config;
    else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/lumo/preferences.plist";
}

void Preferences::load() {
    if (_filePath.empty()) return;
    removeLeftoverTemporaryFiles(_filePath);  // no write of this store has started yet
    PlistReadResult read = readPropertyListFile(_filePath);
    // An ordinary first start: no user values, and the path is free for a later write.
    if (read.status == PlistReadStatus::Missing) return;
    if (read.ok() && read.value.isDictionary()) {
        _user = read.value.asDictionary();
        return;
    }
    if (std::optional<std::string> movedTo = moveBrokenFileAside(_filePath)) {
        logFormat("The preferences file %s could not be read; starting from the defaults. It was kept as %s.",
                  _filePath.c_str(), movedTo->c_str());
    } else {
        // Makes synchronize refuse to write, which would replace the file the user may still want
        // to rescue.
        _fileBlocked = true;
        logFormat("The preferences file %s could not be read and could not be moved aside; starting from the "
                  "defaults and leaving the file untouched.",
                  _filePath.c_str());
    }
}

void Preferences::registerDefaults(const ValueDict& defaults) {
    // A later default for the same key replaces the earlier one, and observers are not told.
    for (const auto& [key, value] : defaults) _registered[key] = value;
}

const Value& Preferences::registeredDefault(const std::string& key) const {
    auto it = _registered.find(key);
    return it == _registered.end() ? nullValue() : it->second;
}

const Value& Preferences::objectForKey(const std::string& key) const {
    auto it = _user.find(key);
    return it == _user.end() ? registeredDefault(key) : it->second;
}

bool Preferences::hasUserValue(const std::string& key) const { return _user.count(key) > 0; }

std::int64_t Preferences::integerForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    // Text or a list under a numeric key, as a hand-edited file may hold, gives way to the
    // default.
    if (v.isNumber()) return v.toInteger(registeredDefault(key).toInteger(0));
    return registeredDefault(key).toInteger(0);
}

bool Preferences::boolForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    return v.isNumber() ? v.toBool() : registeredDefault(key).toBool(false);
}

double Preferences::doubleForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    return v.isNumber() ? v.toReal() : registeredDefault(key).toReal(0.0);
}

std::string Preferences::stringForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    return v.isString() ? v.asString() : registeredDefault(key).asString();
}

ValueArray Preferences::arrayForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    return v.isArray() ? v.asArray() : registeredDefault(key).asArray();
}

Color Preferences::colorForKey(const std::string& key, const Color& fallback) const {
    Color c;
    if (unarchiveColor(objectForKey(key), c)) return c;
    if (unarchiveColor(registeredDefault(key), c)) return c;
    return fallback;
}

void Preferences::setUserValue(const std::string& key, const Value* value) {
    // Removing a value the user never set changes nothing, so nobody is told.
    if (!value && !hasUserValue(key)) return;
    // A copy, because the entry that objectForKey refers to is overwritten or erased next.
    Value oldValue = objectForKey(key);
    if (value) _user[key] = *value;
    else _user.erase(key);
    _dirty = true;
    // Looked up again because a removal uncovers the default: with 0.85 registered for
    // windowAlpha, removing a user value of 0.5 reports 0.85 as the new value.
    Value newValue = objectForKey(key);
    didChangeValueForKey(key, newValue, oldValue);
}

void Preferences::setObject(const std::string& key, const Value& value) {
    setUserValue(key, value.isNull() ? nullptr : &value);
}

void Preferences::setColor(const std::string& key, const Color& c) { setObject(key, archiveColor(c)); }

void Preferences::removeObjectForKey(const std::string& key) { setUserValue(key, nullptr); }

bool Preferences::synchronize() {
    if (_filePath.empty()) return true;
    if (!_dirty) return true;
    if (_fileBlocked) return false;
    if (!writePropertyListFile(_filePath, Value(_user))) {
        logFormat("The preferences could not be written to %s.", _filePath.c_str());
        // _dirty stays set, so the next call tries again.
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace lumo
