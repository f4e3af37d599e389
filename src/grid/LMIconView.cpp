// Construction, lifecycle and observation of the grid.

#include "grid/LMIconView.h"

#include "grid/GridNotifications.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

// The catalog lists whose changes concern the grid, and the groups that show them.
struct ListGroups {
    const char* key;
    std::int64_t bunched;
    std::int64_t flat;
};
// Running has a single group, entered twice so that the test for either form works on every row.
constexpr ListGroups kObservedLists[] = {
    {kAllAppsKey, AppGroup::Total, AppGroup::TotalFlat},
    {kIncludedAppsKey, AppGroup::Included, AppGroup::IncludedFlat},
    {kExcludedAppsKey, AppGroup::Excluded, AppGroup::ExcludedFlat},
    {kUserAppsKey, AppGroup::Favorites, AppGroup::FavoritesFlat},
    {kRunningAppsKey, AppGroup::Running, AppGroup::Running},
};

// These names tie the rows below to the handlers in defineObserverMethods, so both places must
// spell them alike.
constexpr const char* kUpdateLayout = "updateLayout";
constexpr const char* kUpdateColors = "updateColors";

// The settings the grid follows and what it does on a change of each; the panel
// registers the window's colour and opacity.
const PreferenceObservations kObservedPreferences = {
    {kGroupOrientationKey, "observe_groupOrientation:"},
    {kIconReadingOrderKey, kUpdateLayout},
    {kIconPaddingKey, kUpdateLayout},
    {kIconSpacingKey, kUpdateLayout},
    {kMinimizeEmptyCellsKey, kUpdateLayout},
    {kMaximumIconSizeKey, "observe_maximumIconSize:"},
    {kExcludedIconAlphaKey, kUpdateColors},
    {kDrawFilledIconHighlightKey, kUpdateColors},
    {kDrawStrokedIconHighlightKey, kUpdateColors},
    {kIconHighlightColorKey, kUpdateColors},
    {kWindowAlphaKey, kUpdateColors},
    {kWindowColorKey, kUpdateColors},
};

}  // namespace

HorizontalScrollState& HorizontalScrollState::shared() {
    static HorizontalScrollState state;
    return state;
}

LMIconView::LMIconView(LMAppManager* appManager, IconViewHost* host, Preferences& userDefaults)
    : _appManager(appManager),
      _host(host),
      _userDefaults(userDefaults),
      _lookupTable(std::make_unique<LookupTable>()) {
    // The handlers are named before awakeFromNib registers anything, so a change reported later
    // finds its method.
    defineObserverMethods();
}

LMIconView::~LMIconView() { removeFromWindow(); }

ObserverTable LMIconView::vaneKeyPathObservers(Preferences& store) {
    return observerTableFor(Registrar::GridView, store, kObservedPreferences);
}

void LMIconView::registerDefaults(Preferences& store) {
    registerUserDefaultsFromVaneKeyPathObservers(vaneKeyPathObservers(store));
}

void LMIconView::defineObserverMethods() {
    defineSelector(kUpdateLayout, [this](const KeyValueChange&) { updateLayout(); });
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });
    defineSelector("observe_groupOrientation:", [this](const KeyValueChange& change) { observeGroupOrientation(change); });
    defineSelector("observe_maximumIconSize:", [this](const KeyValueChange&) { observeMaximumIconSize(); });
}

void LMIconView::awakeFromNib() {
    resetModifiers();
    resetFilterSubstring();
    _selectedCoords = _oldSelectedCoords = _dragStartCoords = Coords::empty();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kEventFlagsChangedNotification, [this](const Notification& n) { modifierKeysChanged(&n); });

    // The flag keeps the settings and the catalog from being registered twice. It stays set until
    // removeFromWindow.
    if (!_observing) {
        _observerTable = vaneKeyPathObservers(_userDefaults);
        registerVaneKeyPathObservers(_observerTable);
        registerObservedObjectsAndKeyPaths();
        // The catalog keeps a function that uses this view, so removeFromWindow must take it back
        // before the view is destroyed.
        if (_appManager) _appManager->setShownAppsSource([this] { return appsOnScreen(); });
        _observing = true;
    }
    updateColors();
    updateLayout();
}

// May be called repeatedly, and the destructor calls it too. The subscription and the filter timer
// are dropped every time, the rest only if awakeFromNib had set it up.
void LMIconView::removeFromWindow() {
    NotificationCenter::defaultCenter().removeObserver(this);
    cancelFilterSubstringTimer();
    if (!_observing) return;
    if (_appManager) _appManager->setShownAppsSource(nullptr);
    // The table kept from registration is used, so that the rows removed are the ones that were
    // added.
    unregisterVaneKeyPathObservers(_observerTable);
    unregisterObservedObjectsAndKeyPaths();
    _observing = false;
}

std::vector<ObservedKeyPaths> LMIconView::objectsAndKeyPathsToObserve() const {
    ObservedKeyPaths lists{_appManager, {}};
    for (const ListGroups& list : kObservedLists) lists.keyPaths.emplace_back(list.key);
    return {lists};
}

void LMIconView::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                        void* context) {
    // Settings and catalog lists arrive through this one method. The table of settings is tried
    // first, and what it does not handle counts as a list only if it came from the catalog.
    if (dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context)) return;
    if (_appManager && object == _appManager) observeCatalogList(keyPath);
}

void LMIconView::observeCatalogList(const std::string& key) {
    for (const ListGroups& list : kObservedLists) {
        if (key != list.key) continue;
        // A new layout is needed only when the changed list is the one on screen. Running
        // applications also affect other groups, because their highlight colour differs, so there
        // a redraw is enough. A change to the favorites while all applications are shown does
        // nothing.
        if (_groupShown == list.bunched || _groupShown == list.flat) resizeViewForced(false);
        else if (list.bunched == AppGroup::Running) _host->setNeedsDisplay();
        return;
    }
}

// Bands of rows read best down each bunch, bands of columns across: a new
// orientation brings its reading order, and that store lays the grid out.
void LMIconView::observeGroupOrientation(const KeyValueChange& change) {
    // Storing the same orientation again must not overwrite a reading order the user has chosen
    // since. An orientation other than the three below leaves the order alone too.
    if (change.newValue == change.oldValue) return;
    const std::int64_t orientation = change.newValue.toInteger(-1);
    if (orientation == storedValue(GroupOrientation::Flat) || orientation == storedValue(GroupOrientation::RowBands))
        _userDefaults.setInteger(kIconReadingOrderKey, storedValue(IconReadingOrder::Down));
    else if (orientation == storedValue(GroupOrientation::ColumnBands))
        _userDefaults.setInteger(kIconReadingOrderKey, storedValue(IconReadingOrder::Across));
}

void LMIconView::observeMaximumIconSize() {
    // The layout comes before the test because a grid without a catalog must still follow the
    // setting.
    updateLayout();
    if (!_appManager) return;
    // The icons are asked for again with the group on screen first. The running applications are
    // requested separately, whether or not that group holds them.
    _appManager->loadAllIconsPrioritizingGroup(_groupShown);
    _appManager->loadIconsForApps(_appManager->runningApps());
}

void LMIconView::updateColors() {
    // Only this opacity is kept in the view, limited to its permitted range. The other colour
    // settings need nothing here but the redraw.
    _excludedIconAlpha = numberWithinRange(_userDefaults, kExcludedIconAlphaKey);
    _host->setNeedsDisplay();
}

}  // namespace lumo
