/*
 * Turns property-list bytes into Value trees and back. Reading goes from the file's bytes through
 * parsePropertyList, which picks the binary reader or libplist's XML parser by the first bytes;
 * fromNode then copies the libplist tree into Values. Writing runs the other way: toNode builds a
 * libplist tree, which is serialised to XML and handed to the atomic file writer. Both conversions
 * recurse through arrays and dictionaries and leave out entries that come out null.
 */
#include "support/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/AtomicFile.h"
#include "support/BinaryPropertyList.h"

namespace lumo {

namespace {

// plist_free releases a node with everything below it, so only a root belongs in a PlistPtr. Nodes
// fetched from an array or dictionary are borrowed from their parent.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

Value fromNode(plist_t node);

Value arrayFromNode(plist_t node) {
    ValueArray items;
    uint32_t count = plist_array_get_size(node);
    items.reserve(count);
    // Items that convert to null are dropped and later ones move down: if the second of three
    // nodes has no Value form, the result has two items.
    for (uint32_t i = 0; i < count; ++i) {
        Value item = fromNode(plist_array_get_item(node, i));
        if (!item.isNull()) items.push_back(std::move(item));
    }
    return Value(std::move(items));
}

Value dictFromNode(plist_t node) {
    ValueDict dict;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) return Value(std::move(dict));
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        // The key is a fresh copy that must be freed on every path, while the item stays owned by
        // the dictionary. A null item marks the end of the iteration.
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        if (key) {
            Value v = fromNode(item);
            if (!v.isNull()) dict[key] = std::move(v);
            std::free(key);
        }
    }
    std::free(it);
    return Value(std::move(dict));
}

// The Value holds copies, so it outlives the node. A null node or a kind without a case becomes a
// null Value.
Value fromNode(plist_t node) {
    if (!node) return Value();
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // libplist 2.2 keeps integers unsigned: a stored -1 comes back as 2^64 - 1.
        return Value(static_cast<long long>(static_cast<std::int64_t>(u)));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        // The pointer and length, not plist_get_string_val: that one asserts when the
        // text holds a NUL.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        ByteData data(bytes, bytes + length);
        std::free(bytes);
        return Value(std::move(data));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value(Date{sec + usec / 1e6});
    }
    case PLIST_ARRAY: return arrayFromNode(node);
    case PLIST_DICT: return dictFromNode(node);
    default: return Value();
    }
}

// libplist 2.2 keeps a date in 32-bit seconds: a date beyond that range (some
// 68 years either side of 2001) is written as the nearest it can hold.
plist_t dateNode(Date date) {
    double s = date.secondsSinceReferenceDate;
    // NaN passes through clamp unchanged, and converting it to an integer below would be
    // undefined, so it is replaced first.
    if (std::isnan(s)) s = 0;
    s = std::clamp(s, double{INT32_MIN}, double{INT32_MAX});
    // Rounding down keeps the microseconds from being negative: -1.25 becomes -2 seconds and
    // 750000 microseconds, which fromNode adds up to -1.25 again. The cap matters just below a
    // whole second: for -1e-20 the difference rounds to 1.0, which would give 1000000.
    const double whole = std::floor(s);
    const auto micro = std::min(static_cast<int32_t>((s - whole) * 1e6), int32_t{999999});
    return plist_new_date(static_cast<int32_t>(whole), micro);
}

plist_t toNode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    // A negative number wraps around, -1 becoming 2^64 - 1; the signed cast in fromNode undoes
    // this on reading.
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(value.toInteger()));
    case Value::Type::Real: return plist_new_real(value.toReal());
    case Value::Type::String: return plist_new_string(value.asString().c_str());
    case Value::Type::Data: {
        const ByteData& d = value.asData();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date: return dateNode(value.asDate());
    case Value::Type::Array: {
        plist_t node = plist_new_array();
        // The parent takes ownership of each appended child, so freeing the root is enough. A null
        // item yields no node and is skipped.
        for (const Value& item : value.asArray())
            if (plist_t child = toNode(item)) plist_array_append_item(node, child);
        return node;
    }
    case Value::Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, item] : value.asDictionary())
            if (plist_t child = toNode(item)) plist_dict_set_item(node, key.c_str(), child);
        return node;
    }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> parsePropertyList(const std::string& bytes) {
    // libplist takes the length as 32 bits; a larger size would be cut short by the cast below.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
    // Binary lists are read by Lumo's own checking reader: libplist's asserts on
    // some damaged ones, which would end the process at every start.
    if (bytes.compare(0, 6, "bplist") == 0) return parseBinaryPropertyList(bytes);
    // XML has no NUL character; libplist 2.2 takes one into a string or key and then
    // asserts when the value is asked for.
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    PlistPtr owner(root);
    // The result is fully copied before the owner frees the libplist tree on return.
    return fromNode(root);
}

std::string toXmlPropertyList(const Value& value) {
    PlistPtr root(toNode(value));
    // A null value has no node, so an empty dictionary stands in and the output is still a
    // property list.
    if (!root) root.reset(plist_new_dict());
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string out(xml ? xml : "", length);
    plist_to_xml_free(xml);
    return out;
}

PlistReadResult readPropertyListFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {PlistReadStatus::Missing, Value()};
    auto bytes = readWholeFile(path);
    if (!bytes) return {PlistReadStatus::Unreadable, Value()};
    auto value = parsePropertyList(*bytes);
    if (!value) return {PlistReadStatus::Malformed, Value()};
    return {PlistReadStatus::Ok, std::move(*value)};
}

bool writePropertyListFile(const std::string& path, const Value& value) {
    return writeFileAtomically(path, toXmlPropertyList(value));
}

}  // namespace lumo
