/*
 * Counts skipped items under their summary text and logs the repeated ones as totals; one mutex
 * guards both maps.
 */
#include "support/SkipTally.h"

#include "support/Log.h"

namespace lumo {

bool SkipTally::add(const std::string& summary) {
    std::lock_guard lock(_mutex);
    return ++_counts[summary] == 1;
}

bool SkipTally::add(const std::string& summary, const std::string& item) {
    std::lock_guard lock(_mutex);
    // A repeated item returns before the count is touched, so it neither raises the total nor
    // passes for a first.
    if (!_itemsCounted[summary].insert(item).second) return false;
    return ++_counts[summary] == 1;
}

void SkipTally::report() {
    std::map<std::string, std::uint64_t> counts;
    {
        // The counts are taken out under the lock and logged after it is released, so adding
        // threads never wait for the log; what they add meanwhile belongs to the next report.
        std::lock_guard lock(_mutex);
        counts.swap(_counts);
        _itemsCounted.clear();
    }
    for (const auto& [summary, count] : counts) {
        if (count < 2) continue;  // the first was said in full already
        const std::string number = withThousandsSeparators(count);
        std::string line = summary;
        if (std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, number);
        logFormat("%s", line.c_str());
    }
}

std::string SkipTally::withThousandsSeparators(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 12345 gets one before the 3.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace lumo
