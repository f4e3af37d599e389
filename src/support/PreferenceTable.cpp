#include "support/PreferenceTable.h"

#include "support/AppRemoverDefault.h"
#include "support/Color.h"
#include "support/Preferences.h"
#include "support/XdgPaths.h"

namespace lumo {

Value defaultSearchDirectories() {
    ValueArray folders;
    for (const std::string& folder : xdg::applicationFolders())
        folders.push_back(Value::dictionary({{"path", xdg::abbreviateWithTilde(folder)}}));
    return Value(std::move(folders));
}

std::vector<PreferenceRow> preferenceTable() {
    using T = PreferenceType;
    using R = Registrar;
    auto row = [](const char* key, T type, Value def, R reg, const char* observer = "") {
        return PreferenceRow{key, type, std::move(def), reg, observer, false};
    };
    const AppRemover remover = defaultAppRemover();
    std::vector<PreferenceRow> rows = {
        row("groupContentsSortOrder", T::Integer, 1, R::AppManager, "observe_groupContentsSortOrder:"),
        row("colorSortGrayThreshold", T::Float, 0.05, R::AppManager, "observe_colorSortGrayThreshold:"),
        row("colorSortWrapHue", T::Float, 0.0, R::AppManager, "observe_colorSortWrapHue:"),
        row("colorSortMinSaturation", T::Float, 0.14, R::AppManager, "observe_colorSortMinSaturation:"),
        row("colorSortMinLuminosity", T::Float, 0.02, R::AppManager, "observe_colorSortMinLuminosity:"),
        row("colorSortGraysBySecondaryColor", T::Bool, false, R::AppManager,
            "observe_colorSortGraysBySecondaryColor:"),
        row("maxFolderRecursionDepth", T::Integer, 4, R::AppManager, "observe_maxFolderRecursionDepth:"),
        row("sortRunningByLaunchOrder", T::Bool, true, R::AppManager, "observe_sortRunningByLaunchOrder:"),
        row("searchDirectories", T::FolderList, defaultSearchDirectories(), R::ScanFolderList,
            "observe_searchDirectories:"),
        row("scanDirectories", T::PathList, Value(), R::None, "observe_scanDirectories:"),
        row("startAtLogin", T::Bool, false, R::Controller, "observe_startAtLogin:"),
        row("showAppInStatusBar", T::Bool, true, R::Controller, "observe_showAppInStatusBar:"),
        row("showIconInDock", T::Bool, true, R::Controller, "observe_showIconInDock:"),
        row("statusBarTogglesWindow", T::Bool, true, R::Controller, "observe_statusBarTogglesWindow:"),
        row("cursorHotSpotLocation", T::Integer, 0, R::Controller, "observe_cursorHotSpotLocation:"),
        row("hotKeyCode", T::Integer, 48, R::Controller),
        row("hotKeyModifiers", T::Integer, 4096, R::Controller),
        row("showOnBecomeActive", T::Bool, false, R::Controller),
        row("hideOnResignActive", T::Bool, false, R::Controller),
        row("nonActivatingPanel", T::Bool, false, R::Controller),
        row("tabletMode", T::Bool, false, R::Controller),
        row("tabletHandedness", T::Integer, 1, R::Controller),
        row("showNoMouseAccessWarning", T::Bool, true, R::Controller),
        row("showNoUIAccessWarning", T::Bool, true, R::Controller),
        row("highlightHotSpots", T::Bool, false, R::Controller),
        row("cursorHotSpotDelay", T::Float, 0.35, R::Controller),
        row("ignoreCursorHotSpotDelayOnHide", T::Bool, true, R::Controller),
        row("groupToShowWhenWindowOpens", T::Integer, 1, R::Controller),
        row("groupShownWhenWindowClosed", T::Integer, -1, R::Controller),
        row("showWindowAtLaunch", T::Bool, true, R::Controller),
        row("appRemoverBundleIdentifier", T::String, remover.identifier, R::Controller),
        row("appRemoverName", T::String, remover.name, R::Controller),
        // Where "Lumo Website" and "Send Feedback…" lead; empty leaves the item out of the menu.
        row("homePageURL", T::String, "", R::Controller),
        row("feedbackURL", T::String, "", R::Controller),
        row("groupOrientation", T::Integer, 2, R::GridView),
        row("iconReadingOrder", T::Integer, 1, R::GridView),
        row("maximumIconSize", T::Integer, 64, R::GridView),
        row("iconPadding", T::Integer, 2, R::GridView),
        row("iconSpacing", T::Integer, 0, R::GridView),
        row("excludedIconAlpha", T::Float, 0.15, R::GridView),
        row("drawFilledIconHighlight", T::Bool, true, R::GridView),
        row("drawStrokedIconHighlight", T::Bool, false, R::GridView),
        row("iconHighlightColor", T::Color, archiveColor(Color::red_()), R::GridView),
        row("reverseScrollWheel", T::Bool, false, R::GridView),
        row("minimizeEmptyCells", T::Bool, false, R::GridView),
        // Return among several matches launches the one whose name is exactly what was typed.
        row("launchExactNameMatch", T::Bool, true, R::GridView),
        row("windowAlpha", T::Float, 0.85, R::Panel),
        row("windowColor", T::Color, archiveColor(Color::black()), R::Panel),
        row("windowBorderColor", T::Color, archiveColor(Color::white()), R::Panel),
        row("drawWindowBorder", T::Bool, false, R::Panel),
        row("animateWindowResizing", T::Bool, false, R::Panel),
        row("springLoadingDelay", T::Float, 0.5, R::GroupBar),
        row("showWelcomeWindow", T::Bool, true, R::Welcome),
        row("lastShownWelcomeStep", T::Integer, 0, R::Welcome),
        row("applicationLaunchCount", T::Integer, Value(), R::None),
    };
    for (PreferenceRow& r : rows)
        r.observedByAppManager = r.key == "searchDirectories" || r.key == "scanDirectories";
    return rows;
}

ValueDict defaultsRegisteredBy(Registrar registrar) {
    ValueDict out;
    for (const PreferenceRow& r : preferenceTable())
        if (r.registrar == registrar && !r.defaultValue.isNull()) out[r.key] = r.defaultValue;
    return out;
}

std::vector<std::string> keysRegisteredBy(Registrar registrar) {
    std::vector<std::string> out;
    for (const PreferenceRow& r : preferenceTable())
        if (r.registrar == registrar) out.push_back(r.key);
    return out;
}

ObserverTable observerTableFor(Registrar registrar, Preferences& store) {
    ObserverTable table;
    for (const PreferenceRow& r : preferenceTable()) {
        if (registrar == Registrar::AppManager && r.observedByAppManager) {
            table.emplace_back(&store, r.key, nullptr, r.observer, Value());
        } else if (r.registrar == registrar) {
            void* context = r.observer.empty() ? nullptr : &store;
            table.emplace_back(&store, r.key, context, r.observer, r.defaultValue);
        }
    }
    return table;
}

}  // namespace lumo
