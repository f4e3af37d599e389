#pragma once
// Value: what a property list holds. Catalog files, preferences, user-info
// dictionaries and pasteboard payloads are all Values.

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lumo {

class Value;
using ValueArray = std::vector<Value>;
using ValueDict = std::map<std::string, Value>;
using ByteData = std::vector<std::uint8_t>;

// A point in time as seconds since 2001-01-01 00:00:00 UTC (the property-list epoch).
struct Date {
    double secondsSinceReferenceDate = 0.0;
    bool operator==(const Date&) const = default;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _storage(b) {}
    Value(int i) : _storage(std::int64_t{i}) {}
    Value(long i) : _storage(std::int64_t{i}) {}
    Value(long long i) : _storage(std::int64_t{i}) {}
    Value(unsigned i) : _storage(std::int64_t{i}) {}
    Value(unsigned long i) : _storage(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : _storage(static_cast<std::int64_t>(i)) {}
    Value(double d) : _storage(d) {}
    Value(float f) : _storage(double{f}) {}
    Value(const char* s) : _storage(std::string(s)) {}
    Value(std::string s) : _storage(std::move(s)) {}
    Value(ByteData d) : _storage(std::move(d)) {}
    Value(Date d) : _storage(d) {}
    Value(ValueArray a) : _storage(std::move(a)) {}
    Value(ValueDict d) : _storage(std::move(d)) {}

    static Value array(std::initializer_list<Value> items = {}) { return Value(ValueArray(items)); }
    static Value dictionary(std::initializer_list<std::pair<const std::string, Value>> items = {}) {
        return Value(ValueDict(items));
    }

    Type type() const { return static_cast<Type>(_storage.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Numbers convert among themselves (like a boxed number); other types give the fallback.
    bool toBool(bool fallback = false) const;
    std::int64_t toInteger(std::int64_t fallback = 0) const;
    double toReal(double fallback = 0.0) const;

    // Typed access; the empty result of the type when the value is of another type.
    const std::string& asString() const;
    const ByteData& asData() const;
    Date asDate() const;
    const ValueArray& asArray() const;
    const ValueDict& asDictionary() const;
    ValueArray& mutableArray();       // turns the value into an empty array when it is not one
    ValueDict& mutableDictionary();   // turns the value into an empty dictionary when it is not one

    // Dictionary access: a null Value when absent or when this is not a dictionary.
    const Value& operator[](const std::string& key) const;
    bool contains(const std::string& key) const;
    // Array access: a null Value when out of range or when this is not an array.
    const Value& operator[](std::size_t index) const;
    std::size_t size() const;  // elements of an array or dictionary, else 0

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short human-readable form for logs and test failures.
    std::string description() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ByteData, Date, ValueArray, ValueDict>
        _storage;
};

const Value& nullValue();

// Writes description() (test failures print values this way).
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace lumo
