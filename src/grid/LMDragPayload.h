#pragma once
// What an icon drag carries under Lumo's own drag type: the dragged application,
// the group shown when the drag began and the bunch and index of the cell it
// began in. Only Lumo writes or reads it; the archive is an XML property list.

#include <cstdint>
#include <optional>

#include "catalog/LMApp.h"
#include "grid/Coords.h"
#include "support/Value.h"

namespace lumo {

// The drag type of an icon drag; the entry's file URL travels beside it for other programs.
inline constexpr const char* kLumoAppDragType = "application/x-lumo-app";

class LMDragPayload {
public:
    const LMAppRef& app() const { return _app; }
    void setApp(LMAppRef app) { _app = std::move(app); }
    std::uint64_t group() const { return _group; }
    void setGroup(std::uint64_t group) { _group = group; }
    std::uint64_t bunch() const { return _bunch; }
    void setBunch(std::uint64_t bunch) { _bunch = bunch; }
    std::uint64_t index() const { return _index; }
    void setIndex(std::uint64_t index) { _index = index; }

    // {"ivDict": {"_app": the record's archive, "_group", "_bunch", "_index"}}.
    Value encode() const;
    // Null when the archive does not hold an application's path: a payload must name one.
    static std::optional<LMDragPayload> decode(const Value& archive);

    // The bytes on the drag pasteboard, and back. Reading logs and answers null
    // for anything but a payload of this writer (garbage, an older form).
    ByteData archivedData() const;
    static std::optional<LMDragPayload> fromArchivedData(const ByteData& data);

private:
    LMAppRef _app;
    std::uint64_t _group = kNotFound;
    std::uint64_t _bunch = kNotFound;
    std::uint64_t _index = kNotFound;
};

}  // namespace lumo
