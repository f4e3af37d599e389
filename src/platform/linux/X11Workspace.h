#pragma once
// Running applications, the front application and the process operations,
// from the EWMH window manager on a connection of Lumo's own (see
// EwmhConnection). Windows of the client list are mapped to desktop entries
// (EwmhWindowMatcher) and grouped per application, in launch order.
//
// Events come from property changes of the root window, read on the GLib main
// loop (the main thread; Qt runs on it too). Main thread only. Without a
// display or without an EWMH window manager there are no running applications
// and no front application, and the events stay silent.
//
// The facts about the installed entries that the matching needs take every
// entry to read (tens of milliseconds per thousand), so they are gathered in the
// background from construction on (BackgroundEntryFacts), and again after the
// installed entries changed, while the old ones keep answering. Until the first
// facts are in, runningApplicationsKnown() is false, a question waits for them,
// and window events are held back; when they arrive, the windows that were there
// at construction become the ones already reported, as if matched then, and
// the held-back events are reported against them.

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Workspace.h"
#include "platform/linux/BackgroundEntryFacts.h"
#include "platform/linux/EwmhConnection.h"
#include "platform/linux/EwmhWindowMatcher.h"

typedef struct _GAppInfoMonitor GAppInfoMonitor;

namespace lumo {

// Where the entry facts come from, and how long the installed entries must stay
// unchanged before they are read again.
struct EntryFactsSource {
    BackgroundEntryFacts::Loader load;  // empty: loadEntryFacts
    std::chrono::milliseconds settle{500};
};

class X11Workspace {
public:
    using Callback = std::function<void()>;

    explicit X11Workspace(EntryFactsSource source = {});
    ~X11Workspace();
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    std::vector<RunningApplication> runningApplications();
    std::optional<RunningApplication> frontApplication();

    // The operations act on every window of the application the process
    // belongs to; false when it has no window.
    bool showProcess(std::int64_t pid);
    bool hideProcess(std::int64_t pid);
    bool activateProcess(std::int64_t pid);  // its most recent window comes forward
    bool quitProcess(std::int64_t pid);      // asks its windows to close
    bool isProcessVisible(std::int64_t pid);

    void setOnApplicationLaunched(Callback cb) { _onLaunched = std::move(cb); }
    void setOnApplicationTerminated(Callback cb) { _onTerminated = std::move(cb); }
    void setOnFrontApplicationSwitched(Callback cb) { _onFrontSwitched = std::move(cb); }

    // Whether the running and front application are answered without waiting:
    // false from construction until the first entry facts are in.
    bool runningApplicationsKnown() const { return _matcher != nullptr || !_connection.connected(); }
    // Called once, on the main thread, when they become known after construction.
    void setOnRunningApplicationsKnown(Callback cb) { _onKnown = std::move(cb); }

private:
    struct Application {
        std::string key;  // the entry path, or the pid when no entry matched
        RunningApplication info;
        std::vector<WindowProperties> windows;
    };

    std::vector<Application> applications();
    std::vector<Application> applicationsOf(std::vector<WindowProperties> windows);
    static std::optional<Application> applicationWithWindow(std::vector<Application> apps, xcb_window_t window);
    std::optional<Application> applicationOfProcess(std::int64_t pid);
    std::optional<Application> frontApplicationGroup();
    std::string entryFor(const WindowProperties& window);
    const EwmhWindowMatcher& matcher();
    void factsArrived(std::vector<EntryFacts> facts);
    void seedReportedApplications();

    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean onQueuedEvents(gpointer self);
    void handleEvents();
    void keepEventsFlowing();
    void reportRunningChanges();
    void reportFrontChange();

    EwmhConnection _connection;
    std::unique_ptr<EwmhWindowMatcher> _matcher;
    // The windows at construction, matched once the first facts are in.
    std::vector<WindowProperties> _windowsAtStart;
    xcb_window_t _activeAtStart = XCB_NONE;
    bool _knownToAnnounce = false;
    GAppInfoMonitor* _entryMonitor = nullptr;
    gulong _entryMonitorHandler = 0;
    guint _readSource = 0;
    guint _idleSource = 0;
    bool _runningChanged = false, _frontChanged = false;

    std::set<std::string> _reportedKeys;
    std::string _reportedFront;
    Callback _onLaunched, _onTerminated, _onFrontSwitched, _onKnown;
    // Last: it is gone, its thread joined, before anything it delivers to.
    BackgroundEntryFacts _facts;
};

}  // namespace lumo
