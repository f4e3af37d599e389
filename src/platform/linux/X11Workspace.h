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

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Workspace.h"
#include "platform/linux/EwmhConnection.h"
#include "platform/linux/EwmhWindowMatcher.h"

typedef struct _GAppInfoMonitor GAppInfoMonitor;

namespace lumo {

class X11Workspace {
public:
    using Callback = std::function<void()>;

    X11Workspace();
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

private:
    struct Application {
        std::string key;  // the entry path, or the pid when no entry matched
        RunningApplication info;
        std::vector<WindowProperties> windows;
    };

    std::vector<Application> applications();
    std::optional<Application> applicationOfProcess(std::int64_t pid);
    std::optional<Application> frontApplicationGroup();
    std::string entryFor(const WindowProperties& window);
    const EwmhWindowMatcher& matcher();

    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean onQueuedEvents(gpointer self);
    void handleEvents();
    void keepEventsFlowing();
    void reportRunningChanges();
    void reportFrontChange();

    EwmhConnection _connection;
    std::unique_ptr<EwmhWindowMatcher> _matcher;
    GAppInfoMonitor* _entryMonitor = nullptr;
    gulong _entryMonitorHandler = 0;
    guint _readSource = 0;
    guint _idleSource = 0;
    bool _runningChanged = false, _frontChanged = false;

    std::set<std::string> _reportedKeys;
    std::string _reportedFront;
    Callback _onLaunched, _onTerminated, _onFrontSwitched;
};

}  // namespace lumo
