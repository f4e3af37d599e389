#pragma once
// Keeps the icon provider on the icon theme of the user's desktop: chosen at
// start, and chosen again when the desktop's settings manager announces a
// change; `changed` then runs once per new theme (the catalog reloads its icons).

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/XSettings.h"

namespace lumo {

class IconThemeFollower {
public:
    using ThemeChanged = std::function<void(const std::string& themeName)>;

    explicit IconThemeFollower(IconThemeProvider& provider);
    // Runs `changed` on the main loop after each change of theme from now on.
    void follow(ThemeChanged changed);

    const std::string& themeName() const { return _themeName; }

    // The theme the desktop shows now, from the settings manager and the settings files.
    static std::string desktopThemeName(XSettingsWatch& settings);

private:
    void chooseAgain();

    IconThemeProvider& _provider;
    XSettingsWatch _settings;
    std::string _themeName;
    ThemeChanged _changed;
};

}  // namespace lumo
