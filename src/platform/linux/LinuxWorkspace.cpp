#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/ContentTypeQueries.h"
#include "platform/linux/GioFileManager.h"
#include "platform/linux/LaunchDocuments.h"
#include "platform/linux/LaunchStartupNotification.h"

namespace lumo {

LinuxWorkspace::LinuxWorkspace(GioLauncher::ContextFactory contextFactory)
    : _launcher(contextFactory ? std::move(contextFactory) : GioLauncher::ContextFactory(newStartupNotifyingContext)) {}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() { return _x11.runningApplications(); }

std::optional<RunningApplication> LinuxWorkspace::frontApplication() { return _x11.frontApplication(); }

LaunchResult LinuxWorkspace::launchApplication(const std::string& appPath, const std::vector<std::string>& documents) {
    return _launcher.launch(appPath, documents);
}

bool LinuxWorkspace::openWithApplicationIdentifier(const std::string& url, const std::string& appIdentifier) {
    auto app = ContentTypeQueries::applicationPathForIdentifier(appIdentifier);
    if (!app || url.empty()) return false;
    // Handing over nothing is no success: the item must still be there.
    if (!launchDocumentsFor({url}).missing.empty()) return false;
    return _launcher.launch(*app, {url}).ok();
}

std::optional<std::string> LinuxWorkspace::applicationPathForIdentifier(const std::string& appIdentifier) {
    return ContentTypeQueries::applicationPathForIdentifier(appIdentifier);
}

bool LinuxWorkspace::showProcess(std::int64_t pid) { return _x11.showProcess(pid); }
bool LinuxWorkspace::hideProcess(std::int64_t pid) { return _x11.hideProcess(pid); }
bool LinuxWorkspace::activateProcess(std::int64_t pid) { return _x11.activateProcess(pid); }
bool LinuxWorkspace::quitProcess(std::int64_t pid) { return _x11.quitProcess(pid); }
bool LinuxWorkspace::isProcessVisible(std::int64_t pid) { return _x11.isProcessVisible(pid); }

bool LinuxWorkspace::revealInFileManager(const std::string& path) { return GioFileManager::reveal(path); }

bool LinuxWorkspace::canApplicationOpen(const std::string& appPath, const std::string& url) {
    return ContentTypeQueries::canApplicationOpen(appPath, url);
}

std::vector<std::string> LinuxWorkspace::applicationsForURL(const std::string& url) {
    return ContentTypeQueries::applicationsForURL(url);
}

std::vector<std::string> LinuxWorkspace::applicationsPreferringURL(const std::string& url) {
    return ContentTypeQueries::applicationsPreferringURL(url);
}

void LinuxWorkspace::setOnApplicationLaunched(Callback cb) { _x11.setOnApplicationLaunched(std::move(cb)); }
void LinuxWorkspace::setOnApplicationTerminated(Callback cb) { _x11.setOnApplicationTerminated(std::move(cb)); }
void LinuxWorkspace::setOnFrontApplicationSwitched(Callback cb) { _x11.setOnFrontApplicationSwitched(std::move(cb)); }

}  // namespace lumo
