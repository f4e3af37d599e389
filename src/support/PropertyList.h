#pragma once
// Property-list reading (XML or binary) and writing (XML) through libplist.

#include <optional>
#include <string>

#include "support/Value.h"

namespace lumo {

enum class PlistReadStatus { Ok, Missing, Unreadable, Malformed };

struct PlistReadResult {
    PlistReadStatus status = PlistReadStatus::Missing;
    Value value;
    bool ok() const { return status == PlistReadStatus::Ok; }
};

// Parses XML or binary property-list bytes; nullopt when they are not a property list.
std::optional<Value> parsePropertyList(const std::string& bytes);

// The XML form of a value. Null values inside arrays and dictionaries have no
// property-list form and are left out; dates keep whole seconds.
std::string toXmlPropertyList(const Value& value);

// Reads a file: Missing when it does not exist, Unreadable when it cannot be
// read, Malformed when its contents are no property list.
PlistReadResult readPropertyListFile(const std::string& path);

// Writes the XML form atomically (temporary file beside it, then rename):
// a failed write leaves any old file intact. False on failure.
bool writePropertyListFile(const std::string& path, const Value& value);

}  // namespace lumo
