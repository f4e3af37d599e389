#pragma once
// What the core asks of the desktop about applications: the running ones, the
// one in front, launching with documents, process operations, and which
// applications can open a document. Served on Linux by GIO and EWMH.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/OpenResult.h"

namespace lumo {

struct RunningApplication {
    std::string path;     // the application's location (a desktop entry's path); empty when unknown
    std::int64_t pid = 0; // a process of it
    bool regular = true;  // has a normal window that shows on the task bar (a Dock icon)
};

enum class LaunchStatus {
    Ok,
    NotFound,  // the application (or its program) does not exist
    Failed,    // any other error
};

struct LaunchResult {
    LaunchStatus status = LaunchStatus::Ok;
    long errorCode = 0;   // as the log reports it: -43 for not found, else the desktop's code
    std::string message;  // the desktop's own words, when it gave any
    bool ok() const { return status == LaunchStatus::Ok; }
};

class Workspace {
public:
    using Callback = std::function<void()>;

    virtual ~Workspace() = default;

    // Running applications in launch order (oldest first).
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // The application in front; nullopt when the desktop reports none.
    virtual std::optional<RunningApplication> frontApplication() = 0;
    // Whether the two questions above are answered at once. Right after start the
    // desktop may still be learning which application each window belongs to:
    // until then they wait for it, so what draws the first frame asks this first.
    virtual bool runningApplicationsKnown() = 0;

    // Opens the application at `appPath` with the documents (file paths or URLs;
    // empty: just launch it or bring it forward). May block: call off the main thread.
    virtual LaunchResult launchApplication(const std::string& appPath, const std::vector<std::string>& documents) = 0;
    // Opens `url` (a file path or URL) with the application of identifier `appIdentifier`.
    virtual bool openWithApplicationIdentifier(const std::string& url, const std::string& appIdentifier) = 0;
    // The location of the application of that identifier, if one is installed.
    virtual std::optional<std::string> applicationPathForIdentifier(const std::string& appIdentifier) = 0;

    // Process operations; false when the process is gone.
    virtual bool showProcess(std::int64_t pid) = 0;
    virtual bool hideProcess(std::int64_t pid) = 0;
    virtual bool activateProcess(std::int64_t pid) = 0;
    virtual bool quitProcess(std::int64_t pid) = 0;  // asks politely; does not wait
    virtual bool isProcessVisible(std::int64_t pid) = 0;

    // Shows a file in the file manager; says why when nothing could show it.
    virtual OpenResult revealInFileManager(const std::string& path) = 0;

    // Whether the application at `appPath` can open `url` (a file path or URL).
    virtual bool canApplicationOpen(const std::string& appPath, const std::string& url) = 0;
    // The locations of the applications the desktop lists for `url` (empty when none).
    virtual std::vector<std::string> applicationsForURL(const std::string& url) = 0;
    // The locations of the applications that prefer `url` (declare its own type).
    virtual std::vector<std::string> applicationsPreferringURL(const std::string& url) = 0;

    // Events, delivered on the main thread. Replaces any earlier handler.
    virtual void setOnApplicationLaunched(Callback cb) = 0;
    virtual void setOnApplicationTerminated(Callback cb) = 0;
    virtual void setOnFrontApplicationSwitched(Callback cb) = 0;
    // Once, when the running applications become known after start (never when
    // runningApplicationsKnown() was true from the start). The applications running
    // then count as already running: they are not reported launched.
    virtual void setOnRunningApplicationsKnown(Callback cb) = 0;
};

}  // namespace lumo
