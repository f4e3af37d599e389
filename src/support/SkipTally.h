#pragma once
// Items passed over, counted by kind instead of written to the log one by one:
// 100,000 desktop entries without an icon are one line, not 100,000. The first
// item of each kind is still said in full (the caller writes it, with its path),
// so that the log shows an example of what went wrong. Safe from any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace lumo {

class SkipTally {
public:
    // `summary` is the report's line with "%s" where the count goes.
    // Counts one item of the kind whose report reads `summary`; true when it is the
    // first of its kind since the last report, for the caller to say in full.
    bool add(const std::string& summary);
    // The same for a named item, counted once however often it comes before the next
    // report: two records of one application (the stored catalog's and the scan's) are
    // one application.
    bool add(const std::string& summary, const std::string& item);
    // Writes each kind counted more than once since the last report as one line
    // (its summary with the count, "99,998"), then starts over.
    void report();

    // 99998 -> "99,998".
    static std::string withThousandsSeparators(std::uint64_t n);

private:
    std::mutex _mutex;
    std::map<std::string, std::uint64_t> _counts;
    std::map<std::string, std::unordered_set<std::string>> _itemsCounted;  // until the next report
};

}  // namespace lumo
