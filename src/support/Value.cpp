/*
 * Implements a property-list value held in one std::variant, whose alternative order matches the
 * Type enum, so each method picks its branch by type() before it reads the storage. A read of the
 * wrong type yields a fallback or a shared empty constant, not an exception, so callers can chain
 * lookups without checks. Only the two mutable accessors change the value, replacing its content
 * when the type differs. Comparison and printing recurse through nested arrays and dictionaries.
 */
#include "support/Value.h"

#include <ostream>
#include <sstream>

namespace lumo {

namespace {
// The accessors hand these out by reference on a type mismatch, so they must stay const and live
// for the whole program.
const std::string kEmptyString;
const ByteData kEmptyData;
const ValueArray kEmptyArray;
const ValueDict kEmptyDict;
const Value kNull;

// Appends to one shared stream while recursing; strings are not escaped. A dictionary with a = 1
// and b = [true, "x"] prints as {a = 1; b = (true, "x")}, keys in map order.
void describe(const Value& v, std::ostringstream& out) {
    switch (v.type()) {
    case Value::Type::Null: out << "null"; break;
    case Value::Type::Bool: out << (v.toBool() ? "true" : "false"); break;
    case Value::Type::Integer: out << v.toInteger(); break;
    case Value::Type::Real: out << v.toReal(); break;
    case Value::Type::String: out << '"' << v.asString() << '"'; break;
    case Value::Type::Data: out << "<" << v.asData().size() << " bytes>"; break;
    case Value::Type::Date: out << "@" << v.asDate().secondsSinceReferenceDate; break;
    case Value::Type::Array: {
        out << "(";
        bool first = true;
        for (const Value& item : v.asArray()) {
            out << (first ? "" : ", ");
            describe(item, out);
            first = false;
        }
        out << ")";
        break;
    }
    case Value::Type::Dictionary: {
        out << "{";
        bool first = true;
        for (const auto& [key, item] : v.asDictionary()) {
            out << (first ? "" : "; ") << key << " = ";
            describe(item, out);
            first = false;
        }
        out << "}";
        break;
    }
    }
}
}  // namespace

const Value& nullValue() { return kNull; }

bool Value::toBool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(_storage);
    case Type::Integer: return std::get<std::int64_t>(_storage) != 0;
    // NaN counts as true, since it differs from 0.0.
    case Type::Real: return std::get<double>(_storage) != 0.0;
    default: return fallback;
    }
}

std::int64_t Value::toInteger(std::int64_t fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(_storage) ? 1 : 0;
    case Type::Integer: return std::get<std::int64_t>(_storage);
    case Type::Real: {
        double d = std::get<double>(_storage);
        // The bound lies just inside the 64-bit limit of about 9.22e18, because casting a double
        // beyond that limit is undefined behaviour.
        if (!(d == d) || d >= 9.2e18 || d <= -9.2e18) return fallback;  // NaN or out of range
        // Truncates toward zero: -2.7 gives -2.
        return static_cast<std::int64_t>(d);
    }
    default: return fallback;
    }
}

double Value::toReal(double fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(_storage) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(_storage));
    case Type::Real: return std::get<double>(_storage);
    default: return fallback;
    }
}

const std::string& Value::asString() const {
    return isString() ? std::get<std::string>(_storage) : kEmptyString;
}
const ByteData& Value::asData() const { return isData() ? std::get<ByteData>(_storage) : kEmptyData; }
Date Value::asDate() const { return isDate() ? std::get<Date>(_storage) : Date{}; }
const ValueArray& Value::asArray() const { return isArray() ? std::get<ValueArray>(_storage) : kEmptyArray; }
const ValueDict& Value::asDictionary() const {
    return isDictionary() ? std::get<ValueDict>(_storage) : kEmptyDict;
}

ValueArray& Value::mutableArray() {
    // Assigning destroys the old content, so references taken from it earlier dangle.
    if (!isArray()) _storage = ValueArray{};
    return std::get<ValueArray>(_storage);
}

ValueDict& Value::mutableDictionary() {
    if (!isDictionary()) _storage = ValueDict{};
    return std::get<ValueDict>(_storage);
}

const Value& Value::operator[](const std::string& key) const {
    if (!isDictionary()) return kNull;
    const auto& dict = std::get<ValueDict>(_storage);
    // Unlike the map's own operator[], find inserts nothing. A missing key gives kNull, itself no
    // dictionary, so v["a"]["b"] is null when "a" is absent. contains tells a stored null from a
    // missing key.
    auto it = dict.find(key);
    return it == dict.end() ? kNull : it->second;
}

bool Value::contains(const std::string& key) const {
    return isDictionary() && std::get<ValueDict>(_storage).count(key) > 0;
}

const Value& Value::operator[](std::size_t index) const {
    if (!isArray()) return kNull;
    const auto& arr = std::get<ValueArray>(_storage);
    return index < arr.size() ? arr[index] : kNull;
}

std::size_t Value::size() const {
    if (isArray()) return std::get<ValueArray>(_storage).size();
    if (isDictionary()) return std::get<ValueDict>(_storage).size();
    return 0;
}

bool Value::operator==(const Value& other) const {
    // Numbers compare by value across their kinds, as boxed numbers do.
    if (isNumber() && other.isNumber() && type() != other.type()) {
        // With a real on either side both are compared as doubles; otherwise true equals 1 but not
        // 2.
        if (isReal() || other.isReal()) return toReal() == other.toReal();
        return toInteger() == other.toInteger();
    }
    // Same kind, or not both numbers: the alternative and its content must match. Elements are
    // compared with this operator again, so an array of 1 equals an array of 1.0.
    return _storage == other._storage;
}

std::string Value::description() const {
    std::ostringstream out;
    describe(*this, out);
    return out.str();
}

// description formats in its own stream, so a precision set on out leaves the numbers unchanged.
std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.description(); }

}  // namespace lumo
