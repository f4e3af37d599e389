/*
 * Describes which numbers a setting may take: an interval with both ends included, or a fixed list
 * of choices. Whether choices is empty decides between the two in contains, clamp and description
 * alike.
 */
#include "support/PreferenceRange.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// 0.85 -> "0.85", 16 -> "16".
std::string number(double value) {
    std::string text = std::to_string(value);
    // to_string writes six decimals: "0.850000" becomes "0.85", and "16.000000" becomes "16.",
    // whose point is dropped next.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

PreferenceRange PreferenceRange::between(double lowest, double highest) { return {lowest, highest, {}}; }

PreferenceRange PreferenceRange::oneOf(std::vector<std::int64_t> choices) {
    PreferenceRange range;
    std::sort(choices.begin(), choices.end());
    // After sorting, the ends are the first and last choice; the list must not be empty.
    range.lowest = double(choices.front());
    range.highest = double(choices.back());
    range.choices = std::move(choices);
    return range;
}

bool PreferenceRange::contains(double value) const {
    if (choices.empty()) return value >= lowest && value <= highest;
    return std::any_of(choices.begin(), choices.end(), [value](std::int64_t choice) { return double(choice) == value; });
}

double PreferenceRange::clamp(double value) const {
    if (!choices.empty()) return value;
    // std::clamp would hand NaN back, since its comparisons are false.
    if (std::isnan(value)) return lowest;
    return std::clamp(value, lowest, highest);
}

std::string PreferenceRange::description() const {
    if (choices.empty()) return "from " + number(lowest) + " to " + number(highest);
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += std::to_string(choices[i]);
    }
    return text;
}

}  // namespace lumo
