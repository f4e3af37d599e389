#pragma once
// Bundle information from a table the test fills; counts how often it is asked.

#include <map>
#include <string>

#include "platform/BundleInfo.h"

namespace lumo::testing {

class FakeBundleInfo : public BundleInfo {
public:
    std::map<std::string, std::string> displayNames;  // path -> name
    std::map<std::string, std::string> identifiers;   // path -> desktop file id
    int calls = 0;

    std::optional<BundleDescription> describe(const std::string& path) override {
        ++calls;
        auto it = displayNames.find(path);
        if (it == displayNames.end()) return std::nullopt;
        BundleDescription description;
        description.displayName = it->second;
        if (auto id = identifiers.find(path); id != identifiers.end()) description.identifier = id->second;
        return description;
    }
};

}  // namespace lumo::testing
