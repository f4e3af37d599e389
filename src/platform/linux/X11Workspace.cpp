/*
 * Turns the window list of an EWMH window manager into applications and acts on all windows of the
 * one a process belongs to. Each question reads the windows anew, finds a desktop entry for each
 * through the matcher and groups them by key. Root property changes only set flags; handleEvents()
 * later compares the fresh groups with the keys last reported and calls the handlers. The matcher
 * exists once factsArrived() has run: until then questions block in matcher(), while the flags
 * simply stay set.
 */
#include "platform/linux/X11Workspace.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <algorithm>

#include "platform/linux/EwmhEntryFacts.h"
#include "platform/linux/LaunchedProcessInfo.h"

namespace lumo {

namespace {

bool isRegular(const WindowProperties& window) {
    return window.normalType && !window.skipTaskbar;
}

// Called through a copy: a handler may replace itself.
void fire(const X11Workspace::Callback& handler) {
    X11Workspace::Callback copy = handler;
    if (copy) copy();
}

// Windows with the same entry share a key even across processes. Without an entry the process
// stands alone: pid 4242 gives "pid:4242".
std::string keyFor(const std::string& path, std::int64_t pid) {
    return path.empty() ? "pid:" + std::to_string(pid) : path;
}

}  // namespace

// The facts callback captures `this`, which works because _facts is the last member and so is
// built after everything factsArrived() touches.
X11Workspace::X11Workspace(EntryFactsSource source)
    : _facts(source.load ? std::move(source.load) : BackgroundEntryFacts::Loader(loadEntryFacts), source.settle,
             [this](std::vector<EntryFacts> facts) { factsArrived(std::move(facts)); }) {
    if (!_connection.connected()) return;  // no windows: nothing to match
    _entryMonitor = g_app_info_monitor_get();
    // Marked stale only: the old facts answer until the new ones are read.
    _entryMonitorHandler = g_signal_connect_swapped(
        _entryMonitor, "changed", G_CALLBACK(+[](X11Workspace* self) { self->_facts.gatherWhenSettled(); }), this);
    // Watching starts before the window list is read, so a change in between raises an event
    // instead of going unnoticed.
    _connection.watchRoot();
    _readSource = g_unix_fd_add(_connection.fileDescriptor(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, this);
    if (_connection.hasWindowManager()) {
        // Kept as raw properties: matching them here would block construction until the entry
        // facts are in.
        _windowsAtStart = _connection.describe(_connection.clientList());
        _activeAtStart = _connection.activeWindow();
    }
    _facts.gatherNow();
    keepEventsFlowing();
}

// The main loop sources and the signal handler hold a bare pointer to this object, so they must go
// with it. Dropping the reference alone would not do for the monitor: others may keep it alive,
// with the handler still connected.
X11Workspace::~X11Workspace() {
    if (_readSource) g_source_remove(_readSource);
    if (_idleSource) g_source_remove(_idleSource);
    if (_entryMonitor) {
        g_signal_handler_disconnect(_entryMonitor, _entryMonitorHandler);
        g_object_unref(_entryMonitor);
    }
}

// Blocks only before the first facts. The wait has to end with factsArrived() having run, since
// _matcher is dereferenced right after it. The reference lasts until the next delivery replaces
// the matcher.
const EwmhWindowMatcher& X11Workspace::matcher() {
    if (!_matcher) _facts.waitForFacts();
    return *_matcher;
}

// The matcher must be in place before the seeding, which asks matcher() for every window and would
// otherwise wait again. Later deliveries only swap the matcher and leave the reported state alone.
void X11Workspace::factsArrived(std::vector<EntryFacts> facts) {
    const bool first = !_matcher;
    _matcher = std::make_unique<EwmhWindowMatcher>(std::move(facts));
    if (!first) return;
    seedReportedApplications();
    // Told from the main loop: this may run inside a question that waited.
    _knownToAnnounce = true;
    if (_idleSource == 0) _idleSource = g_idle_add(onQueuedEvents, this);
}

// What construction used to report as already running, matched now.
void X11Workspace::seedReportedApplications() {
    auto apps = applicationsOf(std::move(_windowsAtStart));
    _windowsAtStart.clear();
    // The keys are taken first because the next line moves `apps` away.
    for (const auto& app : apps) _reportedKeys.insert(app.key);
    if (auto front = applicationWithWindow(std::move(apps), _activeAtStart)) _reportedFront = front->key;
}

// Combines what the window says of itself with what can be learned from its process. An empty
// result means no entry matched, and the callers then go by the pid.
std::string X11Workspace::entryFor(const WindowProperties& window) {
    WindowFacts facts{window.wmClassInstance, window.wmClassClass, window.gtkApplicationId, window.kdeDesktopFile,
                      launchedDesktopFileOf(window.pid), executableOf(window.pid)};
    return matcher().entryFor(facts);
}

std::vector<X11Workspace::Application> X11Workspace::applications() {
    if (!_connection.hasWindowManager()) return {};
    return applicationsOf(_connection.describe(_connection.clientList()));
}

std::vector<X11Workspace::Application> X11Workspace::applicationsOf(std::vector<WindowProperties> windows) {
    std::vector<Application> apps;
    for (auto& window : windows) {
        // A window can be destroyed between the reading of the list and of its properties.
        if (!window.exists) continue;
        const std::string path = entryFor(window);
        if (path.empty() && window.pid == 0) continue;  // nothing to know it by
        const std::string key = keyFor(path, window.pid);
        auto it = std::find_if(apps.begin(), apps.end(), [&](const Application& a) { return a.key == key; });
        if (it == apps.end()) {
            apps.push_back({key, {path, window.pid, false}, {}});
            // push_back may move the elements, so the iterator is taken anew.
            it = apps.end() - 1;
        }
        // One regular window makes the whole application regular; a later dialog does not undo
        // that.
        it->info.regular = it->info.regular || isRegular(window);
        it->windows.push_back(std::move(window));
    }
    return apps;
}

// Takes the groups by value so that the match can be moved out instead of copied.
std::optional<X11Workspace::Application> X11Workspace::applicationWithWindow(std::vector<Application> apps,
                                                                            xcb_window_t window) {
    if (window == XCB_NONE) return std::nullopt;
    for (auto& app : apps) {
        for (const auto& w : app.windows)
            if (w.window == window) return std::move(app);
    }
    return std::nullopt;
}

// Looks at the pid of each window rather than info.pid, which is only that of the first one, so
// any process owning a window in the group finds it.
std::optional<X11Workspace::Application> X11Workspace::applicationOfProcess(std::int64_t pid) {
    // A window without a known pid carries 0 and may still be in a group through its entry; 0 must
    // not find it.
    if (pid <= 0) return std::nullopt;
    for (auto& app : applications()) {
        for (const auto& window : app.windows)
            if (window.pid == pid) return std::move(app);
    }
    return std::nullopt;
}

std::optional<X11Workspace::Application> X11Workspace::frontApplicationGroup() {
    if (!_connection.hasWindowManager()) return std::nullopt;
    const xcb_window_t active = _connection.activeWindow();
    if (active == XCB_NONE) return std::nullopt;
    return applicationWithWindow(applications(), active);
}

std::vector<RunningApplication> X11Workspace::runningApplications() {
    std::vector<RunningApplication> result;
    for (const auto& app : applications()) result.push_back(app.info);
    keepEventsFlowing();
    return result;
}

std::optional<RunningApplication> X11Workspace::frontApplication() {
    auto front = frontApplicationGroup();
    keepEventsFlowing();
    if (!front) return std::nullopt;
    return front->info;
}

// True means the application was found, even if no window was iconic and nothing had to be done.
bool X11Workspace::showProcess(std::int64_t pid) {
    auto app = applicationOfProcess(pid);
    if (!app) return false;
    for (const auto& window : app->windows)
        if (window.iconic) _connection.deiconify(window.window);
    keepEventsFlowing();
    return true;
}

bool X11Workspace::hideProcess(std::int64_t pid) {
    auto app = applicationOfProcess(pid);
    if (!app) return false;
    for (const auto& window : app->windows)
        if (!window.iconic) _connection.iconify(window.window);
    keepEventsFlowing();
    return true;
}

// A group is created together with its first window, so back() has an element to return.
bool X11Workspace::activateProcess(std::int64_t pid) {
    auto app = applicationOfProcess(pid);
    if (!app) return false;
    // The most recent window is the highest in the stacking order; the last
    // mapped one when the window manager gives no stacking list.
    xcb_window_t chosen = app->windows.back().window;
    const auto stacking = _connection.clientListStacking();
    // The list runs from bottom to top, hence the reverse walk. With windows 5 and 9 in the group
    // and a stacking of 9, 5, 7, it passes 7 and chooses 5.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        auto mine = std::find_if(app->windows.begin(), app->windows.end(),
                                 [&](const WindowProperties& w) { return w.window == *it; });
        if (mine != app->windows.end()) {
            chosen = *it;
            break;
        }
    }
    _connection.activate(chosen);
    keepEventsFlowing();
    return true;
}

bool X11Workspace::quitProcess(std::int64_t pid) {
    auto app = applicationOfProcess(pid);
    if (!app) return false;
    for (const auto& window : app->windows) _connection.close(window.window);
    keepEventsFlowing();
    return true;
}

// One window that is not iconic is enough; a process without windows counts as not visible.
bool X11Workspace::isProcessVisible(std::int64_t pid) {
    auto app = applicationOfProcess(pid);
    keepEventsFlowing();
    if (!app) return false;
    return std::any_of(app->windows.begin(), app->windows.end(), [](const WindowProperties& w) { return !w.iconic; });
}

gboolean X11Workspace::onReadable(gint, GIOCondition condition, gpointer self) {
    auto* workspace = static_cast<X11Workspace*>(self);
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        // The display went away: whatever ran on it is gone for Lumo.
        workspace->_readSource = 0;
        // No property event will come any more, so both flags are set by hand to have the state
        // compared once more.
        workspace->_runningChanged = workspace->_frontChanged = true;
        workspace->handleEvents();
        return G_SOURCE_REMOVE;
    }
    workspace->handleEvents();
    return G_SOURCE_CONTINUE;
}

gboolean X11Workspace::onQueuedEvents(gpointer self) {
    auto* workspace = static_cast<X11Workspace*>(self);
    // Cleared before the events are handled, so that keepEventsFlowing() can schedule the next
    // round and its id is not overwritten.
    workspace->_idleSource = 0;
    workspace->handleEvents();
    return G_SOURCE_REMOVE;
}

void X11Workspace::handleEvents() {
    const auto& atoms = _connection.atoms();
    _connection.drainEvents([&](xcb_atom_t atom) {
        // A change of the window manager itself can alter both the list and the active window, so
        // that atom sets both flags.
        if (atom == atoms._NET_CLIENT_LIST || atom == atoms._NET_SUPPORTING_WM_CHECK) _runningChanged = true;
        if (atom == atoms._NET_ACTIVE_WINDOW || atom == atoms._NET_SUPPORTING_WM_CHECK) _frontChanged = true;
    });
    // Held back until the facts are in: reporting now would wait for them.
    if (_matcher) {
        // Launches are reported before the front change, so a listener hears of a new application
        // before it hears that it came forward.
        if (_runningChanged) reportRunningChanges();
        if (_frontChanged) reportFrontChange();
        if (_knownToAnnounce) {
            _knownToAnnounce = false;
            fire(_onKnown);
        }
    }
    keepEventsFlowing();
}

// Replies to Lumo's own requests can bring events along; the socket then has
// nothing to read, so they would wait for the next unrelated event.
void X11Workspace::keepEventsFlowing() {
    // At most one idle call is pending at a time; the id is 0 when there is none.
    if (_idleSource == 0 && _connection.hasQueuedEvents()) _idleSource = g_idle_add(onQueuedEvents, this);
}

// Compares key sets, so each handler runs at most once per round however many applications
// changed. With a and b reported and b and c present, c counts as launched and a as terminated.
void X11Workspace::reportRunningChanges() {
    _runningChanged = false;
    std::set<std::string> keys;
    for (const auto& app : applications()) keys.insert(app.key);
    const bool launched = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return !_reportedKeys.count(k); });
    const bool terminated =
        std::any_of(_reportedKeys.begin(), _reportedKeys.end(), [&](const std::string& k) { return !keys.count(k); });
    // Stored before the handlers run, so a nested round compares with the new state and does not
    // report the same change twice.
    _reportedKeys = std::move(keys);
    if (launched) fire(_onLaunched);
    if (terminated) fire(_onTerminated);
}

void X11Workspace::reportFrontChange() {
    _frontChanged = false;
    auto front = frontApplicationGroup();
    // With no front application the last key is kept, so leaving an application and returning to
    // it is not reported as a switch.
    if (!front || front->key == _reportedFront) return;
    _reportedFront = front->key;
    fire(_onFrontSwitched);
}

}  // namespace lumo
