#pragma once
// What the desktop says about an application file: the name a user sees, its
// identifier, versions and where its icon comes from.

#include <optional>
#include <string>
#include <utility>

namespace lumo {

struct BundleDescription {
    std::string displayName;     // localised; empty when the desktop has none
    std::string identifier;      // a desktop entry's desktop file id
    std::string shortVersion;    // empty when unknown
    std::string buildVersion;    // empty when unknown
    std::string iconReference;   // an icon theme name or an absolute path; empty when none
};

class BundleInfo {
public:
    virtual ~BundleInfo() = default;
    // nullopt when `path` is no application the desktop can describe.
    virtual std::optional<BundleDescription> describe(const std::string& path) = 0;
    // The description's display name alone, for a catalog that sorts thousands of records
    // by name; nullopt as for describe. Same thread rules as describe.
    virtual std::optional<std::string> displayName(const std::string& path) {
        std::optional<BundleDescription> description = describe(path);
        if (!description) return std::nullopt;
        return std::move(description->displayName);
    }
};

}  // namespace lumo
