// The running applications (regular ones only) and the order in which
// applications came to the front, driven by the workspace's three events.

#include <algorithm>
#include <unordered_map>

#include "catalog/AppPathSet.h"
#include "catalog/LMAppManager.h"
#include "catalog/StandardPath.h"
#include "platform/Workspace.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
LMAppRef findByPath(const AppList& list, const std::string& path) {
    for (const LMAppRef& app : list)
        if (app->path() == path) return app;
    return nullptr;
}
}  // namespace

const AppList& LMAppManager::runningApps() {
    // The first reader never sees an empty list while applications run.
    if (_runningApps.empty()) {
        _runningApps = launchedLMApps();
        _runningAppsTaken = true;
    }
    return _runningApps;
}

const AppList& LMAppManager::runningAppsKnownSoFar() {
    return runningAppsKnown() ? runningApps() : _runningApps;
}

bool LMAppManager::runningAppsKnown() const {
    return !_services->workspace || _services->workspace->runningApplicationsKnown();
}

AppList LMAppManager::launchedLMApps() const {
    AppList launched;
    if (!_services->workspace) return launched;
    for (const RunningApplication& running : _services->workspace->runningApplications()) {
        if (!running.regular || running.path.empty()) continue;
        // The catalog's own record, when it has one, so that the icon is loaded once.
        auto known = _everythingSet.find(standardizedPath(running.path));
        launched.push_back(known != _everythingSet.end() ? known->second : LMApp::make(running.path, _services));
    }
    return launched;
}

void LMAppManager::runningAppsListDidChange() {
    // Until the desktop knows its windows, asking would wait; it tells when it knows.
    if (!runningAppsKnown()) return;
    _runningAppsTaken = true;
    std::unordered_map<std::string, LMAppRef> remembered;
    for (const LMAppRef& app : _runningApps) remembered.emplace(app->path(), app);
    _runningApps.clear();
    for (const LMAppRef& app : launchedLMApps()) {
        auto kept = remembered.find(app->path());
        // A record that stays running keeps its icon: no placeholder flash.
        _runningApps.push_back(kept != remembered.end() ? kept->second : app);
    }
    if (!_userDefaults->boolForKey(kSortRunningByLaunchOrderKey)) sortArray(_runningApps);
    loadIconsForApps(_runningApps);
    const AppPathSet running(_runningApps);
    std::erase_if(_frontApps, [&](const LMAppRef& app) { return !running.contains(app); });
    announce({kRunningAppsKey});
}

bool LMAppManager::isAppRunning(const LMAppRef& app) const {
    return app && findByPath(_runningApps, app->path()) != nullptr;
}

void LMAppManager::quitApp(const LMAppRef& app) const {
    if (app) app->quit();
}

LMAppRef LMAppManager::activeApp() {
    if (!_services->workspace) return nullptr;
    std::optional<RunningApplication> front = _services->workspace->frontApplication();
    if (!front || front->path.empty()) return nullptr;
    const std::string path = standardizedPath(front->path);
    if (LMAppRef running = findByPath(_runningApps, path)) return running;
    auto known = _everythingSet.find(path);
    LMAppRef app = known != _everythingSet.end() ? known->second : LMApp::make(path, _services);
    loadIconsForApps(AppList{app});
    return app;
}

LMAppRef LMAppManager::lastActiveApp() {
    const std::string self = standardizedPath(_services->ownApplicationPath);
    auto notSelf = [&](const LMAppRef& app) { return app->path() != self; };
    auto front = std::find_if(_frontApps.rbegin(), _frontApps.rend(), notSelf);
    if (front != _frontApps.rend()) return *front;
    auto running = std::find_if(_runningApps.rbegin(), _runningApps.rend(), notSelf);
    if (running != _runningApps.rend()) return *running;
    return nullptr;
}

void LMAppManager::handleAppFrontSwitched() {
    LMAppRef app = activeApp();
    if (!app) return;
    std::erase_if(_frontApps, [&](const LMAppRef& a) { return a->path() == app->path(); });
    _frontApps.push_back(app);
}

void LMAppManager::rememberFrontAppAtStart() {
    _frontAppAtStartPending = false;
    LMAppRef front = activeApp();
    if (front && std::none_of(_frontApps.begin(), _frontApps.end(), [&](const LMAppRef& a) { return a->path() == front->path(); }))
        _frontApps.insert(_frontApps.begin(), front);
}

void LMAppManager::handleRunningAppsKnown() {
    if (_frontAppAtStartPending) rememberFrontAppAtStart();
    // A list taken already, waiting for the desktop, is current: it reports what changes.
    if (!_runningAppsTaken) runningAppsListDidChange();
}

void LMAppManager::handleAppLaunched() { runningAppsListDidChange(); }

void LMAppManager::handleAppTerminated() { runningAppsListDidChange(); }

}  // namespace lumo
