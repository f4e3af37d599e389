// Construction, lifecycle and observation of the grid.

#include "grid/LMIconView.h"

#include "grid/GridNotifications.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

// The catalog lists whose changes concern the grid, and the groups that show them.
struct ListGroups {
    const char* key;
    std::int64_t bunched;
    std::int64_t flat;
};
constexpr ListGroups kObservedLists[] = {
    {kAllAppsKey, AppGroup::Total, AppGroup::TotalFlat},
    {kIncludedAppsKey, AppGroup::Included, AppGroup::IncludedFlat},
    {kExcludedAppsKey, AppGroup::Excluded, AppGroup::ExcludedFlat},
    {kUserAppsKey, AppGroup::Favorites, AppGroup::FavoritesFlat},
    {kRunningAppsKey, AppGroup::Running, AppGroup::Running},
};

// Settings of the drawing that the grid observes but the panel registers.
constexpr const char* kPanelColorKeys[] = {"windowAlpha", "windowColor"};

}  // namespace

HorizontalScrollState& HorizontalScrollState::shared() {
    static HorizontalScrollState state;
    return state;
}

LMIconView::LMIconView(LMAppManager* appManager, IconViewHost* host)
    : _appManager(appManager), _host(host), _lookupTable(std::make_unique<LookupTable>()) {
    registerDefaults(Preferences::standard());
    defineObserverMethods();
}

LMIconView::~LMIconView() { removeFromWindow(); }

void LMIconView::registerDefaults(Preferences& store) { store.registerDefaults(defaultsRegisteredBy(Registrar::GridView)); }

std::vector<std::string> LMIconView::observedDefaultsKeys() {
    std::vector<std::string> keys = keysRegisteredBy(Registrar::GridView);
    keys.insert(keys.end(), std::begin(kPanelColorKeys), std::end(kPanelColorKeys));
    return keys;
}

void LMIconView::defineObserverMethods() {
    const auto layout = [this](const KeyValueChange&) { updateLayout(); };
    const auto colors = [this](const KeyValueChange&) { updateColors(); };
    defineSelector("observe_groupOrientation:", [this](const KeyValueChange& change) { observeGroupOrientation(change); });
    for (const char* key : {"iconReadingOrder", "iconPadding", "iconSpacing", "minimizeEmptyCells"})
        defineSelector(std::string("observe_") + key + ":", layout);
    defineSelector("observe_maximumIconSize:", [this](const KeyValueChange&) { observeMaximumIconSize(); });
    for (const char* key : {"windowAlpha", "windowColor", "excludedIconAlpha", "drawFilledIconHighlight",
                            "drawStrokedIconHighlight", "iconHighlightColor"})
        defineSelector(std::string("observe_") + key + ":", colors);
}

void LMIconView::awakeFromNib() {
    resetModifiers();
    resetFilterSubstring();
    _selectedCoords = _oldSelectedCoords = _dragStartCoords = Coords::empty();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kEventFlagsChangedNotification, [this](const Notification& n) { modifierKeysChanged(&n); });

    if (!_observing) {
        registerToObserveUserDefaults(observedDefaultsKeys());
        registerObservedObjectsAndKeyPaths();
        if (_appManager) _appManager->setShownAppsSource([this] { return appsOnScreen(); });
        _observing = true;
    }
    updateColors();
    updateLayout();
}

void LMIconView::removeFromWindow() {
    NotificationCenter::defaultCenter().removeObserver(this);
    cancelFilterSubstringTimer();
    if (!_observing) return;
    if (_appManager) _appManager->setShownAppsSource(nullptr);
    unregisterObservedUserDefaults(observedDefaultsKeys());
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
    if (context == &Preferences::standard()) {
        performSelector("observe_" + keyPath + ":", change);
        return;
    }
    if (_appManager && object == _appManager) observeCatalogList(keyPath);
}

void LMIconView::observeCatalogList(const std::string& key) {
    for (const ListGroups& list : kObservedLists) {
        if (key != list.key) continue;
        if (_groupShown == list.bunched || _groupShown == list.flat) resizeViewForced(false);
        else if (list.bunched == AppGroup::Running) _host->setNeedsDisplay();
        return;
    }
}

// Bands of rows read best down each bunch, bands of columns across: a new
// orientation brings its reading order, and that store lays the grid out.
void LMIconView::observeGroupOrientation(const KeyValueChange& change) {
    if (change.newValue == change.oldValue) return;
    const std::int64_t orientation = change.newValue.toInteger(-1);
    if (orientation == 0 || orientation == 1) Preferences::standard().setInteger("iconReadingOrder", 2);
    else if (orientation == 2) Preferences::standard().setInteger("iconReadingOrder", 1);
}

void LMIconView::observeMaximumIconSize() {
    updateLayout();
    if (!_appManager) return;
    _appManager->loadAllIconsPrioritizingGroup(_groupShown);
    _appManager->loadIconsForApps(_appManager->runningApps());
}

void LMIconView::updateColors() {
    _excludedIconAlpha = Preferences::standard().doubleForKey("excludedIconAlpha");
    _host->setNeedsDisplay();
}

}  // namespace lumo
