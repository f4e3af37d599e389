/*
 * Builds the list of preferences with their types, defaults, registrars, observer methods and
 * ranges, and derives from it what other classes need. defaultsRegisteredBy filters the rows into
 * a dictionary, the observerTableFor overloads turn them into entries that register and observe,
 * and numberWithinRange reads a stored number through its key's range. The rows are built anew at
 * each call; the ranges are built once. A row's registrar decides which class's table carries its
 * default, while observing is open to other classes as well.
 */
#include "support/PreferenceTable.h"

#include <algorithm>
#include <optional>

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

namespace {

using RangeOfKey = std::pair<const char*, PreferenceRange>;

// What the controls of the preference sheets offer: the ends of their sliders and
// fields, the choices of their pop-ups. The grid draws icons from 16 to 128 pixels.
const std::vector<RangeOfKey>& rangesOfControls() {
    using R = PreferenceRange;
    // Built on the first call and kept, since nothing here depends on the environment. A key
    // without an entry takes any value of its type.
    static const std::vector<RangeOfKey> ranges = {
        {kGroupContentsSortOrderKey, R::oneOf({0, 1, 2})},
        {kColorSortGrayThresholdKey, R::between(0, 1)},
        {kColorSortWrapHueKey, R::between(0, 360)},
        {kColorSortMinSaturationKey, R::between(0, 1)},
        {kColorSortMinLuminosityKey, R::between(0, 1)},
        {kMaxFolderRecursionDepthKey, R::between(1, 99)},
        {kCursorHotSpotLocationKey, R::oneOf({0, 1, 2, 3, 4, 5, 6, 7, 8})},
        {kCursorHotSpotDelayKey, R::between(0, 5)},
        {kMaximumIconSizeKey, R::between(16, 128)},
        {kIconPaddingKey, R::between(2, 8)},
        {kIconSpacingKey, R::between(0, 8)},
        {kExcludedIconAlphaKey, R::between(0, 1)},
        {kWindowAlphaKey, R::between(0, 1)},
    };
    return ranges;
}

// Ranges are copied in after the rows are built, so that preferenceRangeFor can answer from its
// own short list without building the whole table.
void setRangesOfControls(std::vector<PreferenceRow>& rows) {
    for (PreferenceRow& row : rows) row.range = preferenceRangeFor(row.key);
}

}  // namespace

std::vector<PreferenceRow> preferenceTable() {
    using T = PreferenceType;
    using R = Registrar;
    // The last two fields are placeholders, set for all rows at the end of preferenceTable. A row
    // given no observer gets an empty one, which observationsInRowsOf skips.
    auto row = [](const char* key, T type, Value def, R reg, const char* observer = "") {
        return PreferenceRow{key, type, std::move(def), reg, observer, false, std::nullopt};
    };
    // Asked once per table, so that the identifier and the name in the rows belong to the same
    // answer.
    const AppRemover remover = defaultAppRemover();
    // The order of the rows carries over to the observer tables and observation lists made from
    // them. A default of Value() is null and means that the key has none.
    std::vector<PreferenceRow> rows = {
        row(kGroupContentsSortOrderKey, T::Integer, 1, R::AppManager, "observe_groupContentsSortOrder:"),
        row(kColorSortGrayThresholdKey, T::Float, 0.05, R::AppManager, "observe_colorSortGrayThreshold:"),
        row(kColorSortWrapHueKey, T::Float, 0.0, R::AppManager, "observe_colorSortWrapHue:"),
        row(kColorSortMinSaturationKey, T::Float, 0.14, R::AppManager, "observe_colorSortMinSaturation:"),
        row(kColorSortMinLuminosityKey, T::Float, 0.02, R::AppManager, "observe_colorSortMinLuminosity:"),
        row(kColorSortGraysBySecondaryColorKey, T::Bool, false, R::AppManager,
            "observe_colorSortGraysBySecondaryColor:"),
        row(kMaxFolderRecursionDepthKey, T::Integer, 4, R::AppManager, "observe_maxFolderRecursionDepth:"),
        row(kSortRunningByLaunchOrderKey, T::Bool, true, R::AppManager, "observe_sortRunningByLaunchOrder:"),
        row(kSearchDirectoriesKey, T::FolderList, defaultSearchDirectories(), R::ScanFolderList,
            "observe_searchDirectories:"),
        row(kScanDirectoriesKey, T::PathList, Value(), R::None, "observe_scanDirectories:"),
        row(kStartAtLoginKey, T::Bool, false, R::Controller, "observe_startAtLogin:"),
        row(kShowAppInStatusBarKey, T::Bool, true, R::Controller, "observe_showAppInStatusBar:"),
        row(kShowIconInDockKey, T::Bool, true, R::Controller, "observe_showIconInDock:"),
        row(kStatusBarTogglesWindowKey, T::Bool, true, R::Controller, "observe_statusBarTogglesWindow:"),
        row(kCursorHotSpotLocationKey, T::Integer, 0, R::Controller, "observe_cursorHotSpotLocation:"),
        row(kHotKeyCodeKey, T::Integer, 48, R::Controller),
        row(kHotKeyModifiersKey, T::Integer, 4096, R::Controller),
        row(kShowOnBecomeActiveKey, T::Bool, false, R::Controller),
        row(kHideOnResignActiveKey, T::Bool, false, R::Controller),
        row(kNonActivatingPanelKey, T::Bool, false, R::Controller),
        row(kTabletModeKey, T::Bool, false, R::Controller),
        row(kTabletHandednessKey, T::Integer, 1, R::Controller),
        row(kShowNoMouseAccessWarningKey, T::Bool, true, R::Controller),
        row(kShowNoUIAccessWarningKey, T::Bool, true, R::Controller),
        row(kHighlightHotSpotsKey, T::Bool, false, R::Controller),
        row(kCursorHotSpotDelayKey, T::Float, 0.35, R::Controller),
        row(kIgnoreCursorHotSpotDelayOnHideKey, T::Bool, true, R::Controller),
        row(kGroupToShowWhenWindowOpensKey, T::Integer, 1, R::Controller),
        row(kGroupShownWhenWindowClosedKey, T::Integer, -1, R::Controller),
        row(kShowWindowAtLaunchKey, T::Bool, true, R::Controller),
        row(kAppRemoverBundleIdentifierKey, T::String, remover.identifier, R::Controller),
        row(kAppRemoverNameKey, T::String, remover.name, R::Controller),
        // Where "Lumo Website" and "Send Feedback…" lead; empty leaves the item out of the menu.
        row(kHomePageURLKey, T::String, "", R::Controller),
        row(kFeedbackURLKey, T::String, "", R::Controller),
        row(kGroupOrientationKey, T::Integer, 2, R::GridView),
        row(kIconReadingOrderKey, T::Integer, 1, R::GridView),
        row(kMaximumIconSizeKey, T::Integer, 64, R::GridView),
        row(kIconPaddingKey, T::Integer, 2, R::GridView),
        row(kIconSpacingKey, T::Integer, 0, R::GridView),
        row(kExcludedIconAlphaKey, T::Float, 0.15, R::GridView),
        row(kDrawFilledIconHighlightKey, T::Bool, true, R::GridView),
        row(kDrawStrokedIconHighlightKey, T::Bool, false, R::GridView),
        row(kIconHighlightColorKey, T::Color, archiveColor(Color::red_()), R::GridView),
        row(kReverseScrollWheelKey, T::Bool, false, R::GridView),
        row(kMinimizeEmptyCellsKey, T::Bool, false, R::GridView),
        // Return among several matches launches the one whose name is exactly what was typed.
        row(kLaunchExactNameMatchKey, T::Bool, true, R::GridView),
        row(kWindowAlphaKey, T::Float, 0.85, R::Panel),
        row(kWindowColorKey, T::Color, archiveColor(Color::black()), R::Panel),
        row(kWindowBorderColorKey, T::Color, archiveColor(Color::white()), R::Panel),
        row(kDrawWindowBorderKey, T::Bool, false, R::Panel),
        row(kAnimateWindowResizingKey, T::Bool, false, R::Panel),
        row(kSpringLoadingDelayKey, T::Float, 0.5, R::GroupBar),
        row(kShowWelcomeWindowKey, T::Bool, true, R::Welcome),
        row(kLastShownWelcomeStepKey, T::Integer, 0, R::Welcome),
        row(kApplicationLaunchCountKey, T::Integer, Value(), R::None),
    };
    // Neither row has AppManager as its registrar, so the catalog would miss both if
    // observationsInRowsOf went by the registrar alone.
    for (PreferenceRow& r : rows)
        r.observedByAppManager = r.key == kSearchDirectoriesKey || r.key == kScanDirectoriesKey;
    setRangesOfControls(rows);
    return rows;
}

std::optional<PreferenceRange> preferenceRangeFor(const std::string& key) {
    // key is a std::string, so this compares text and not addresses. "iconPadding" finds the range
    // from 2 to 8; "hotKeyCode" finds none.
    for (const auto& [rangedKey, range] : rangesOfControls())
        if (key == rangedKey) return range;
    return std::nullopt;
}

double numberWithinRange(const Preferences& store, const std::string& key) {
    const double value = store.doubleForKey(key);
    const std::optional<PreferenceRange> range = preferenceRangeFor(key);
    // A windowAlpha of 5 reads as 1 and a maximumIconSize of -3 as 16, while the store keeps what
    // it holds. A pop-up's value is not changed: a cursorHotSpotLocation of 12 comes back as 12,
    // so readers of such keys must handle values outside the choices.
    return range ? range->clamp(value) : value;
}

ValueDict defaultsRegisteredBy(Registrar registrar) {
    ValueDict out;
    for (const PreferenceRow& r : preferenceTable())
        if (r.registrar == registrar && !r.defaultValue.isNull()) out[r.key] = r.defaultValue;
    return out;
}

PreferenceObservations observedBy(const std::string& selector, std::initializer_list<const char*> keys) {
    PreferenceObservations observations;
    for (const char* key : keys) observations.push_back({key, selector});
    return observations;
}

namespace {

std::string methodObserving(const PreferenceObservations& observations, const std::string& key) {
    // The first observation of a key wins. An empty result tells the caller that the row is only
    // to be registered.
    for (const PreferenceObservation& o : observations)
        if (o.key == key) return o.selector;
    return {};
}

ObserverTable buildObserverTable(std::optional<Registrar> registrar, Preferences& store,
                                 const PreferenceObservations& observations) {
    const std::vector<PreferenceRow> rows = preferenceTable();
    ObserverTable table;
    for (const PreferenceRow& r : rows) {
        // An empty optional equals no Registrar, so for a class that registers nothing this skips
        // every row, and all its observations are left to the second loop.
        if (r.registrar != registrar) continue;
        const std::string method = methodObserving(observations, r.key);
        // With the controller's own rows, startAtLogin gets the store as context and
        // "observe_startAtLogin:" as method, while hotKeyCode gets a null context and an empty
        // method and merely brings its default of 48.
        table.emplace_back(&store, r.key, method.empty() ? nullptr : &store, method, r.defaultValue);
    }
    // Keys registered elsewhere are observed without a default: each default has one registrar.
    for (const PreferenceObservation& o : observations) {
        // The registrar has to match as well as the key. The catalog observes searchDirectories,
        // which ScanFolderList registers, so that key gets its entry here with a null default. A
        // key that is in no row is also added here.
        const bool registersIt = std::any_of(rows.begin(), rows.end(), [&](const PreferenceRow& r) {
            return r.key == o.key && r.registrar == registrar;
        });
        if (!registersIt) table.emplace_back(&store, o.key, &store, o.selector, Value());
    }
    return table;
}

}  // namespace

ObserverTable observerTableFor(Registrar registrar, Preferences& store, const PreferenceObservations& observations) {
    return buildObserverTable(registrar, store, observations);
}

ObserverTable observerTableFor(Preferences& store, const PreferenceObservations& observations) {
    // Registrar::None would not do in place of nullopt: it equals the registrar of scanDirectories
    // and applicationLaunchCount, and entries for those two rows would be added to the table.
    return buildObserverTable(std::nullopt, store, observations);
}

PreferenceObservations observationsInRowsOf(Registrar registrar) {
    PreferenceObservations observations;
    for (const PreferenceRow& r : preferenceTable()) {
        // Without the second condition the catalog would get no methods for searchDirectories and
        // scanDirectories.
        const bool observes = r.registrar == registrar || (registrar == Registrar::AppManager && r.observedByAppManager);
        if (observes && !r.observer.empty()) observations.push_back({r.key, r.observer});
    }
    return observations;
}

ObserverTable observerTableFor(Registrar registrar, Preferences& store) {
    // For AppManager this yields its eight registered rows with their defaults, then
    // searchDirectories and scanDirectories without one.
    return observerTableFor(registrar, store, observationsInRowsOf(registrar));
}

}  // namespace lumo
