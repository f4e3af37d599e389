#pragma once
// The workspace of the Linux desktop: launching and "can open" through GIO,
// running applications and process operations through the EWMH window
// manager, reveal through the file manager. Create it on the main thread;
// launchApplication may be called from any thread, the rest from the main one.
//
// Launching an application that runs, without documents, brings it forward
// instead of starting a second instance (the main thread looks it up).

#include <memory>
#include <thread>

#include "platform/Workspace.h"
#include "platform/linux/GioLauncher.h"
#include "platform/linux/X11Workspace.h"

namespace lumo {

class LinuxWorkspace : public Workspace {
public:
    // Launches use startup notification unless another launch context is given.
    explicit LinuxWorkspace(GioLauncher::ContextFactory contextFactory = {});
    ~LinuxWorkspace() override;
    LinuxWorkspace(const LinuxWorkspace&) = delete;
    LinuxWorkspace& operator=(const LinuxWorkspace&) = delete;

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontApplication() override;
    bool runningApplicationsKnown() override;

    LaunchResult launchApplication(const std::string& appPath, const std::vector<std::string>& documents) override;
    bool openWithApplicationIdentifier(const std::string& url, const std::string& appIdentifier) override;
    std::optional<std::string> applicationPathForIdentifier(const std::string& appIdentifier) override;

    bool showProcess(std::int64_t pid) override;
    bool hideProcess(std::int64_t pid) override;
    bool activateProcess(std::int64_t pid) override;
    bool quitProcess(std::int64_t pid) override;
    bool isProcessVisible(std::int64_t pid) override;

    OpenResult revealInFileManager(const std::string& path) override;

    bool canApplicationOpen(const std::string& appPath, const std::string& url) override;
    std::vector<std::string> applicationsForURL(const std::string& url) override;
    std::vector<std::string> applicationsPreferringURL(const std::string& url) override;

    void setOnApplicationLaunched(Callback cb) override;
    void setOnApplicationTerminated(Callback cb) override;
    void setOnFrontApplicationSwitched(Callback cb) override;
    void setOnRunningApplicationsKnown(Callback cb) override;

private:
    bool bringForward(const std::string& appPath);
    bool activateRunning(const std::string& appPath);

    std::thread::id _mainThread;
    // Cleared on destruction; a look-up still queued on the main loop then does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    GioLauncher _launcher;
    X11Workspace _x11;
};

}  // namespace lumo
