#pragma once
// A place in the grid: a cell (row and column), a bunch, the gap before a bunch
// (a spacer) and a margin. Hit testing fills what lies under a point; a field
// that names nothing holds kNotFound.

#include <cstdint>
#include <limits>

namespace lumo {

// The largest signed 64-bit integer: the field names nothing.
inline constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Indexes into LMIconView's margin rectangles.
namespace GridMargin {
inline constexpr std::uint64_t Top = 0;
inline constexpr std::uint64_t Right = 1;
inline constexpr std::uint64_t Bottom = 2;
inline constexpr std::uint64_t Left = 3;
inline constexpr std::uint64_t Count = 4;
}  // namespace GridMargin

struct Coords {
    std::uint64_t row = kNotFound;
    std::uint64_t col = kNotFound;
    std::uint64_t bunch = kNotFound;
    std::uint64_t spacer = kNotFound;
    std::uint64_t margin = kNotFound;

    // The empty place: nothing under the pointer, nothing selected.
    static constexpr Coords empty() { return Coords{}; }
    static constexpr Coords cell(std::uint64_t row, std::uint64_t col) {
        return Coords{row, col, kNotFound, kNotFound, kNotFound};
    }
    bool isEmpty() const { return *this == empty(); }
    bool hasCell() const { return row != kNotFound && col != kNotFound; }

    bool operator==(const Coords&) const = default;
};

}  // namespace lumo
