/*
 * Turns what an icon drag carries into bytes and back. Writing goes from the fields through a
 * nested dictionary to the text of an XML property list, and reading takes the same steps in
 * reverse. Both directions use the same key names, so a key changed on one side alone would lose
 * its field.
 */
#include "grid/LMDragPayload.h"

#include <string>

#include "support/Log.h"
#include "support/PropertyList.h"

namespace lumo {

namespace {
constexpr const char* kArchiveKey = "ivDict";

// A stored number back, or "names nothing" for anything negative or missing.
std::uint64_t placeNumber(const Value& value) {
    if (!value.isInteger() || value.toInteger() < 0) return kNotFound;
    return static_cast<std::uint64_t>(value.toInteger());
}
}  // namespace

Value LMDragPayload::encode() const {
    return Value::dictionary({{kArchiveKey, Value::dictionary({{"_app", _app ? _app->encode() : Value()},
                                                               {"_group", _group},
                                                               {"_bunch", _bunch},
                                                               {"_index", _index}})}});
}

std::optional<LMDragPayload> LMDragPayload::decode(const Value& archive) {
    const Value& fields = archive[kArchiveKey];
    LMAppRef app = LMApp::decode(fields["_app"]);
    // Only the application is essential. A payload encoded without one is refused here, while a
    // bad place number merely becomes kNotFound.
    if (!app || app->path().empty()) return std::nullopt;
    LMDragPayload payload;
    payload._app = std::move(app);
    payload._group = placeNumber(fields["_group"]);
    payload._bunch = placeNumber(fields["_bunch"]);
    payload._index = placeNumber(fields["_index"]);
    return payload;
}

ByteData LMDragPayload::archivedData() const {
    const std::string xml = toXmlPropertyList(encode());
    return ByteData(xml.begin(), xml.end());
}

std::optional<LMDragPayload> LMDragPayload::fromArchivedData(const ByteData& data) {
    std::optional<LMDragPayload> payload;
    if (std::optional<Value> archive = parsePropertyList(std::string(data.begin(), data.end())))
        payload = decode(*archive);
    // Unparsable bytes and a well-formed archive without an application both end here, with one
    // log line.
    if (!payload) logFormat("Ignoring a dragged icon of %zu bytes that names no application", data.size());
    return payload;
}

}  // namespace lumo
