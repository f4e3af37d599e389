/*
 * Holds the name last chosen and compares a fresh choice with it whenever the settings are
 * announced, so that only a different name builds a new IconTheme.
 */
#include "platform/linux/IconThemeFollower.h"

#include "platform/linux/DesktopIconTheme.h"
#include "platform/linux/IconTheme.h"
#include "support/Log.h"

namespace lumo {

namespace {
constexpr const char* kIconThemeSetting = "Net/IconThemeName";
}  // namespace

// `_settings` is declared before `_themeName`, so it is already constructed when
// desktopThemeName() reads from it here; swapping the two members would break that.
IconThemeFollower::IconThemeFollower(IconThemeProvider& provider)
    : _provider(provider), _themeName(desktopThemeName(_settings)) {
    _provider.setTheme(IconTheme::forEnvironment(_themeName));
}

std::string IconThemeFollower::desktopThemeName(XSettingsWatch& settings) {
    const std::vector<std::string> bases = IconTheme::environmentBaseFolders();
    return chooseIconTheme(IconThemeSettings::fromEnvironment(settings.stringSetting(kIconThemeSetting)),
                           [&bases](const std::string& name) { return IconTheme::isInstalled(name, bases); });
}

void IconThemeFollower::follow(ThemeChanged changed) {
    _changed = std::move(changed);
    _settings.watch([this] { chooseAgain(); });
}

void IconThemeFollower::chooseAgain() {
    // A settings manager announces every setting it changes, most of them not the theme.
    std::string name = desktopThemeName(_settings);
    if (name == _themeName) return;
    logFormat("The desktop's icon theme is now %s: reloading the icons.", name.c_str());
    _themeName = std::move(name);
    // The provider gets the new theme before the handler runs, because icons reloaded from there
    // are looked up through the provider.
    _provider.setTheme(IconTheme::forEnvironment(_themeName));
    if (_changed) _changed(_themeName);
}

}  // namespace lumo
