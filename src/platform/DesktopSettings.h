#pragma once
// Settings of the desktop that Lumo follows.

#include <string>
#include <vector>

namespace lumo {

class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual bool darkAppearance() = 0;
    // Seconds a dragged item must rest on a target before it opens.
    virtual double springLoadingDelay() = 0;
    // The locations of the applications pinned to the desktop's dock or favourites.
    virtual std::vector<std::string> pinnedApplications() = 0;
};

}  // namespace lumo
