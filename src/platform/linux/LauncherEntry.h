#pragma once
// The launcher-entry signal that docks and task bars read for an application's
// progress: com.canonical.Unity.LauncherEntry.Update on the session bus, keyed by
// the application's desktop file id, with "progress" and "progress-visible".
// Without a session bus nothing is sent (and nothing else changes); no bus is ever
// started for it. Main thread only.

#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace lumo {

class LauncherEntry {
public:
    explicit LauncherEntry(std::string desktopFileId);
    ~LauncherEntry();
    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;

    // Sends the progress; false when there is no session bus or the signal could not go.
    bool update(double progress, bool visible);

private:
    GDBusConnection* bus();

    std::string _appURI;
    std::string _objectPath;
    GDBusConnection* _bus = nullptr;
    bool _lookedForBus = false;
};

}  // namespace lumo
