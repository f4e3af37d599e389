// The menu that the gear button and the tray item share, and the commands on it.

#include <filesystem>

#include "catalog/CatalogResources.h"
#include "catalog/LMAppManager.h"
#include "platform/Alerts.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "window/LMWindow.h"

namespace lumo {

namespace {

// Builds the shared menu from what can be opened at the moment of the call, and carries out its
// commands. statusItemMenu leaves out entries with nothing behind them, and withTidySeparators
// then closes the gaps. Commands that open something check again when chosen, since a menu may
// outlast the state it was built from: windows go through openShellWindow, the guide and web pages
// through openOrSay. The items capture the controller itself, so a menu must not be used after the
// controller is destroyed.
MenuItem commandItem(const char* title, std::function<void()> action, bool enabled = true) {
    MenuItem item;
    item.title = title;
    item.action = std::move(action);
    item.enabled = enabled;
    return item;
}

// Separators only between groups of items: none first, last or twice in a row, so that a
// group whose every item is left out leaves no trace.
Menu withTidySeparators(const Menu& items) {
    Menu menu;
    bool separatorPending = false;
    for (const MenuItem& item : items) {
        if (item.separator) {
            // A separator is only remembered here and written when a further item follows. Without
            // About, the list runs Show/Hide, separator, separator, and the next item writes just
            // one. A leading one is forgotten because the menu is still empty, and a trailing one
            // is never written.
            separatorPending = !menu.empty();
            continue;
        }
        if (separatorPending) menu.push_back(MenuItem::separatorItem());
        separatorPending = false;
        menu.push_back(item);
    }
    return menu;
}

}  // namespace

// Whether Preferences and Welcome are enabled is settled while the menu is built: each is greyed
// out while its window is visible. A menu kept for later would show the old state.
Menu LMController::statusItemMenu() {
    auto provides = [this](ShellWindow window) { return _windows && _windows->provides(window); };
    // This uses _windows without a null check, so it may be called only where provides has already
    // returned true.
    auto closed = [this](ShellWindow window) { return !_windows->isVisible(window); };
    Menu items;
    items.push_back(commandItem("Show/Hide Lumo", [this] { showHideMainWindow(); }));
    items.push_back(MenuItem::separatorItem());
    if (provides(ShellWindow::About)) items.push_back(commandItem("About Lumo", [this] { openAbout(); }));
    items.push_back(MenuItem::separatorItem());
    if (provides(ShellWindow::Preferences))
        items.push_back(commandItem("Preferences…", [this] { openPrefs(); }, closed(ShellWindow::Preferences)));
    items.push_back(commandItem("Rescan Applications", [this] { rescanAllApps(true); }));
    if (provides(ShellWindow::Exclusions))
        items.push_back(commandItem("Exclude Applications…", [this] { autoExcludeApps(); }));
    items.push_back(MenuItem::separatorItem());
    if (provides(ShellWindow::Welcome))
        items.push_back(commandItem("Welcome to Lumo", [this] { openWelcome(); }, closed(ShellWindow::Welcome)));
    if (!userGuidePath().empty()) items.push_back(commandItem("Lumo User Guide", [this] { openUserGuide(); }));
    if (!urlSetting(kHomePageURLKey).empty()) items.push_back(commandItem("Lumo Website", [this] { openHomeURL(); }));
    if (!urlSetting(kFeedbackURLKey).empty())
        items.push_back(commandItem("Send Feedback…", [this] { openFeedback(); }));
    items.push_back(MenuItem::separatorItem());
    items.push_back(commandItem("Quit Lumo", [this] { quitApp(); }));
    return withTidySeparators(items);
}

void LMController::openShellWindow(ShellWindow window) {
    // The check comes before activation, so a command whose window is not provided does not bring
    // Lumo forward.
    if (!_windows || !_windows->provides(window)) return;
    activate();
    _windows->open(window);
}

void LMController::openAbout() { openShellWindow(ShellWindow::About); }

void LMController::openPrefs() { openShellWindow(ShellWindow::Preferences); }

void LMController::autoExcludeApps() { openShellWindow(ShellWindow::Exclusions); }

void LMController::openWelcome() { openShellWindow(ShellWindow::Welcome); }

std::string LMController::userGuidePath() const {
    std::string path = pathForResource("Lumo User Guide", "pdf");
    std::error_code error;
    // With the error_code argument, a path that cannot be examined counts as no guide instead of
    // throwing. The empty result then removes the menu item and makes openUserGuide do nothing.
    return !path.empty() && std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void LMController::openUserGuide() {
    std::string path = userGuidePath();
    if (!path.empty()) openOrSay(path, "The Lumo User Guide cannot be opened.");
}

void LMController::openOrSay(const std::string& url, const std::string& failure) {
    const OpenResult opened = _application.openURL(url);
    if (opened.ok() || !_alerts) return;
    Alert alert;
    alert.messageText = failure;
    alert.informativeText = opened.reason;
    _alerts->runModal(alert);
}

std::string LMController::urlSetting(const char* key) const { return _userDefaults.stringForKey(key); }

void LMController::openHomeURL() {
    std::string url = urlSetting(kHomePageURLKey);
    if (!url.empty()) openOrSay(url, "Lumo's website cannot be opened.");
}

void LMController::openFeedback() {
    std::string url = urlSetting(kFeedbackURLKey);
    if (url.empty()) return;
    activate();
    openOrSay(url, "The page for feedback cannot be opened.");
}

std::int64_t LMController::groupToLoadFirst() const { return LMWindow::groupToOpen(_userDefaults); }

void LMController::rescanAllApps(bool fromInterface) {
    // Only a rescan asked for in the interface discards the icons first; other callers keep the
    // ones already loaded.
    if (fromInterface) _appManager.clearIconsForAllApps();
    _appManager.rescanAllAppsPrioritizingGroup(groupToLoadFirst());
}

// This looks at the dock mode in force and the tray item that exists, not at the settings. A hot
// key or hot spot does not count, so quitting still asks when one of those is the only way back.
bool LMController::hasOtherWayBack() const { return !_runningDockless || _appStatusItem != nullptr; }

void LMController::quitApp() {
    if (_windows) _windows->close(ShellWindow::Preferences);
    // Without an Alerts object there is no way to ask, and Lumo quits at once.
    if (!hasOtherWayBack() && _alerts) {
        _application.activateIgnoringOtherApps();
        Alert question;
        question.messageText = "Are you sure you want to quit Lumo?";
        question.buttons = {"Quit", "Don't Quit"};
        question.style = AlertStyle::Warning;
        // The result is the index into the buttons above: 0 is Quit, and any other answer leaves
        // Lumo running, with the preferences window already closed.
        if (_alerts->runModal(question) != 0) return;
    }
    _application.terminate();
}

}  // namespace lumo
