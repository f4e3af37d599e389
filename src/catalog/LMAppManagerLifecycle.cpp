// Creation and destruction of the catalog, and its reactions to preference
// changes, notifications and the workspace's application events.

#include "catalog/CatalogNotifications.h"
#include "catalog/LMAppManager.h"
#include "platform/Workspace.h"
#include "support/Log.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/PreferenceTable.h"

namespace lumo {

// The same table serves two purposes: registerDefaults takes default values from it, and
// awakeFromNib keeps it as _observerTable to attach the observers.
ObserverTable LMAppManager::vaneKeyPathObservers(Preferences& preferences) {
    return observerTableFor(Registrar::AppManager, preferences);
}

// Needs no catalog object and attaches no observer: the table built here is dropped once its
// defaults are registered.
void LMAppManager::registerDefaults(Preferences& preferences) {
    registerUserDefaultsFromVaneKeyPathObservers(vaneKeyPathObservers(preferences));
}

// Ties each selector name to a closure. The closures hold this and a reference to the preferences,
// so both must outlive any dispatch. Most of them pass the new value through a filter of their own
// first, and do the costly work only when shouldAct agrees.
void LMAppManager::defineObserverMethods() {
    Preferences& prefs = *_userDefaults;
    defineSelector("observe_groupContentsSortOrder:", [this, &prefs](const KeyValueChange& change) {
        if (_sortOrderFilter.shouldAct(newValueOf(change, prefs, kGroupContentsSortOrderKey).toInteger(1)))
            sortAllArrays();
    });
    // Makes the handler shared by the four numeric colour settings. The filter is captured by
    // reference because it must keep its state between changes, the key by copy because the
    // parameter is gone when the handler runs. The new value only decides whether to reload:
    // loadIconsForApps reads all colour parameters from the preferences again.
    auto colourObserver = [this, &prefs](RepeatedValueFilter<float>& filter, std::string key) {
        return [this, &prefs, &filter, key](const KeyValueChange& change) {
            if (filter.shouldAct(static_cast<float>(newValueOf(change, prefs, key).toReal()))) loadIconsForApps(_allApps1D);
        };
    };
    defineSelector("observe_colorSortGrayThreshold:", colourObserver(_grayThresholdFilter, kColorSortGrayThresholdKey));
    defineSelector("observe_colorSortWrapHue:", colourObserver(_wrapHueFilter, kColorSortWrapHueKey));
    defineSelector("observe_colorSortMinSaturation:", colourObserver(_minSaturationFilter, kColorSortMinSaturationKey));
    defineSelector("observe_colorSortMinLuminosity:", colourObserver(_minLuminosityFilter, kColorSortMinLuminosityKey));
    // A switch rather than a number, so it cannot use colourObserver, but it leads to the same
    // reload of all icons.
    defineSelector("observe_colorSortGraysBySecondaryColor:", [this, &prefs](const KeyValueChange& change) {
        if (_graysBySecondaryFilter.shouldAct(newValueOf(change, prefs, kColorSortGraysBySecondaryColorKey).toBool()))
            loadIconsForApps(_allApps1D);
    });
    defineSelector("observe_maxFolderRecursionDepth:", [this, &prefs](const KeyValueChange& change) {
        // Only remembered: the next scan reads the setting itself.
        _recursionDepthFilter.shouldAct(newValueOf(change, prefs, kMaxFolderRecursionDepthKey).toInteger());
    });
    defineSelector("observe_sortRunningByLaunchOrder:", [this, &prefs](const KeyValueChange& change) {
        if (_runningOrderFilter.shouldAct(newValueOf(change, prefs, kSortRunningByLaunchOrderKey).toBool(true)))
            runningAppsListDidChange();
    });
    // Several edits of the folder list in one pass of the run loop give one rescan.
    auto queueRescan = [](const KeyValueChange&) {
        // Comes back through the observer set in registerNotificationObservers, which calls
        // scanPathListDidChange.
        NotificationCenter::defaultCenter().enqueueWhenIdle(kScanPathListChangedNotification);
    };
    defineSelector("observe_searchDirectories:", queueRescan);
    defineSelector("observe_scanDirectories:", queueRescan);
}

// A second call does nothing, so no observer is attached twice. The table is stored before
// registration because observeValueForKeyPath looks up each change in it, and the destructor needs
// it to detach the same observers.
void LMAppManager::awakeFromNib() {
    if (_awake) return;
    _awake = true;
    _observerTable = vaneKeyPathObservers(*_userDefaults);
    registerVaneKeyPathObservers(_observerTable);
    registerNotificationObservers();
    registerWorkspaceEvents();
}

void LMAppManager::registerNotificationObservers() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kScanPathListChangedNotification, [this](const Notification&) { scanPathListDidChange(); });
    // A missing application is handled exactly like an edited folder list.
    center.addObserver(this, kAppIsMissingNotification, [this](const Notification&) { scanPathListDidChange(); });
    center.addObserver(this, kApplicationDidFinishLaunchingNotification,
                       [this](const Notification&) { startSpotlightQuery(); });
    center.addObserver(this, kAppIconChangedNotification, [this](const Notification& n) { appIconChanged(n); });
}

// Without a workspace the catalog still works, but hears nothing of applications starting, ending
// or coming to the front.
void LMAppManager::registerWorkspaceEvents() {
    Workspace* ws = _services->workspace;
    if (!ws) {
        logMessage("Couldn't install kEventAppFrontSwitched handler");
        logMessage("Couldn't install kEventAppLaunched handler");
        logMessage("Couldn't install kEventAppTerminated handler");
        return;
    }
    ws->setOnFrontApplicationSwitched([this] { handleAppFrontSwitched(); });
    ws->setOnApplicationLaunched([this] { handleAppLaunched(); });
    ws->setOnApplicationTerminated([this] { handleAppTerminated(); });
    // Set before the check below, so a list that becomes known after that check still reaches the
    // catalog.
    ws->setOnRunningApplicationsKnown([this] { handleRunningAppsKnown(); });
    // Known between construction and now: the event came before this handler.
    if (_frontAppAtStartPending && ws->runningApplicationsKnown()) rememberFrontAppAtStart();
}

// Key paths that the table does not handle go on to the base class.
void LMAppManager::observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                          const KeyValueChange& change, void* context) {
    if (!dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context))
        ObservingObject::observeValueForKeyPath(keyPath, object, change, context);
}

LMAppManager::~LMAppManager() {
    _sortColorTimer.cancel();
    NotificationCenter::defaultCenter().removeObserver(this);
    // Key path observers and workspace handlers are installed only by awakeFromNib, so without it
    // there are none to take back.
    if (!_awake) return;
    unregisterVaneKeyPathObservers(_observerTable);
    if (Workspace* ws = _services->workspace) {
        // The workspace is not owned here and may live on: a handler left in place would call into
        // a destroyed catalog.
        ws->setOnFrontApplicationSwitched(nullptr);
        ws->setOnApplicationLaunched(nullptr);
        ws->setOnApplicationTerminated(nullptr);
        ws->setOnRunningApplicationsKnown(nullptr);
    }
}

}  // namespace lumo
