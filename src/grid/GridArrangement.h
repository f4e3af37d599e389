#pragma once
// How the grid arranges a group, as the "groupOrientation" and "iconReadingOrder"
// settings store it. The numbers are what preference files hold.

#include <cstdint>

namespace lumo {

enum class GroupOrientation : std::int64_t {
    Flat = 0,         // one list: the groups show their flat variants
    RowBands = 1,     // each bunch a band of rows
    ColumnBands = 2,  // each bunch a band of columns
};

// The order in which icons fill a flat grid or a bunch.
enum class IconReadingOrder : std::int64_t {
    Across = 1,  // row by row
    Down = 2,    // column by column
};

// A stored number becomes the value as it is, even one without a name here: the
// grid then treats it as neither flat nor bands of rows, as it always has.
inline GroupOrientation groupOrientationFromStored(std::int64_t stored) { return GroupOrientation(stored); }
inline IconReadingOrder iconReadingOrderFromStored(std::int64_t stored) { return IconReadingOrder(stored); }
inline std::int64_t storedValue(GroupOrientation o) { return static_cast<std::int64_t>(o); }
inline std::int64_t storedValue(IconReadingOrder o) { return static_cast<std::int64_t>(o); }

}  // namespace lumo
