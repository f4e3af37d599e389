#pragma once
// The values a setting may hold: those its control in the preferences offers (the
// ends of a slider or a number field, the choices of a pop-up). A value outside them
// is refused when typed on the command line; one that a hand-edited preferences file
// holds is brought back inside where a reader would otherwise draw nonsense.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct PreferenceRange {
    double lowest = 0;
    double highest = 0;
    std::vector<std::int64_t> choices;  // a pop-up's values; when not empty, the only ones allowed

    static PreferenceRange between(double lowest, double highest);
    static PreferenceRange oneOf(std::vector<std::int64_t> choices);

    bool contains(double value) const;
    // The nearest end for a value outside the ends; a pop-up's range leaves every value
    // as it is (no choice is nearer than another).
    double clamp(double value) const;
    // "from 16 to 128", "0, 1 or 2": what the user may give.
    std::string description() const;
};

}  // namespace lumo
