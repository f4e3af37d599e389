#pragma once
// Where the desktop keeps an application's own version (not the version of its
// desktop entry's format). Asked lazily, when a long label is about to show.

#include <string>

namespace lumo {

struct AppVersions {
    std::string shortVersion;  // the version a user reads ("2.1"); empty when unknown
    std::string buildVersion;  // a build number beside it; empty when unknown
};

class ApplicationVersions {
public:
    virtual ~ApplicationVersions() = default;
    // The versions of the application whose entry is at `path`; both empty when the
    // desktop knows none or its record cannot be read. Main thread.
    virtual AppVersions versionsOf(const std::string& path) = 0;
};

}  // namespace lumo
