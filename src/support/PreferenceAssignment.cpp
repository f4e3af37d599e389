/*
 * Turns one KEY=VALUE text into a typed value, checked against the preference table. The text is
 * split at its first equals sign, the key picks the row, the reader for the row's type parses the
 * rest, and the row's range is applied last. Nothing is stored here: the caller gets the key and
 * value, or nullopt and a message.
 */
#include "support/PreferenceAssignment.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "support/PreferenceTable.h"

namespace lumo {

namespace {

std::optional<Value> readInteger(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" stops at "p" and is refused, as are an empty text and
    // a number too large for long long.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Value(value);
}

std::optional<Value> readDecimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // value != value holds only for NaN, which strtod reads from "nan".
    if (errno != 0 || end != text.c_str() + text.size() || value != value) return std::nullopt;
    return Value(value);
}

std::optional<Value> readYesNo(const std::string& text) {
    if (text == "true" || text == "yes" || text == "1") return Value(true);
    if (text == "false" || text == "no" || text == "0") return Value(false);
    return std::nullopt;
}

const char* typeName(PreferenceType type) {
    switch (type) {
        case PreferenceType::Integer: return "a whole number";
        case PreferenceType::Float: return "a number";
        case PreferenceType::Bool: return "true or false";
        default: return "text";
    }
}

// "a number from 0 to 1": the type, and the range when the setting has one.
std::string kindOfValue(const PreferenceRow& row) {
    // For maximumIconSize this gives "a whole number from 16 to 128", for groupContentsSortOrder
    // "one of 0, 1 or 2".
    if (!row.range) return typeName(row.type);
    if (!row.range->choices.empty()) return "one of " + row.range->description();
    return std::string(typeName(row.type)) + " " + row.range->description();
}

std::optional<PreferenceAssignment> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<PreferenceAssignment> parsePreferenceAssignment(std::string_view text, std::string* error) {
    std::size_t equals = text.find('=');
    // An empty key is refused here, but an empty value is not: "homePageURL=" sets an empty text.
    if (equals == std::string_view::npos || equals == 0)
        return refuse(error, "\"" + std::string(text) + "\" is not KEY=VALUE");
    std::string key(text.substr(0, equals)), written(text.substr(equals + 1));
    for (const PreferenceRow& row : preferenceTable()) {
        if (row.key != key) continue;
        std::optional<Value> value;
        switch (row.type) {
            case PreferenceType::Integer: value = readInteger(written); break;
            case PreferenceType::Float: value = readDecimal(written); break;
            case PreferenceType::Bool: value = readYesNo(written); break;
            case PreferenceType::String: value = Value(written); break;
            default: return refuse(error, "the setting " + key + " can't be set from the command line");
        }
        if (!value || (row.range && !row.range->contains(value->toReal())))
            return refuse(error, "the setting " + key + " takes " + kindOfValue(row) + ", not \"" + written + "\"");
        return PreferenceAssignment{key, *value};
    }
    return refuse(error, "Lumo has no setting named " + key);
}

}  // namespace lumo
