// What a record does with its running process, its launch and its hand-off to
// the application remover. Each operation looks the process up afresh, since
// an application may quit at any moment.

#include <mutex>
#include <thread>

#include "catalog/CatalogNotifications.h"
#include "catalog/LMApp.h"
#include "catalog/StandardPath.h"
#include "platform/Workspace.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/RunLoop.h"

namespace lumo {

namespace {
constexpr long kFileNotFoundError = -43;

std::mutex gHookMutex;
std::function<void()> gOpenUntitledHook;

std::vector<std::string> documentsFrom(const LaunchPasteboard* pasteboard) {
    std::vector<std::string> documents;
    if (!pasteboard) return documents;
    if (pasteboard->fileNames) {
        // File names win over a URL on the same pasteboard.
        for (const std::string& name : *pasteboard->fileNames) documents.push_back(standardizedPath(name));
    } else if (pasteboard->url) {
        documents.push_back(*pasteboard->url);
    }
    return documents;
}
}  // namespace

bool LMApp::pid(std::int64_t& outPid) const {
    Workspace* ws = _services ? _services->workspace : nullptr;
    if (!ws) return false;
    for (const RunningApplication& running : ws->runningApplications()) {
        if (running.path == _path) {
            outPid = running.pid;
            return true;
        }
    }
    return false;
}

bool LMApp::psn(ProcessSerialNumber& outPsn) const {
    outPsn = {};
    std::int64_t processId = 0;
    if (!pid(processId) || processId <= 0) return false;
    // The desktop has no serial numbers of its own: the process id fills both words.
    const auto value = static_cast<std::uint64_t>(processId);
    outPsn.highLongOfPSN = static_cast<std::uint32_t>(value >> 32);
    outPsn.lowLongOfPSN = static_cast<std::uint32_t>(value & 0xffffffffu);
    return true;
}

bool LMApp::isVisible() const {
    std::int64_t processId = 0;
    return pid(processId) && _services->workspace->isProcessVisible(processId);
}

void LMApp::show() const {
    std::int64_t processId = 0;
    if (pid(processId)) _services->workspace->showProcess(processId);
}

void LMApp::hide() const {
    std::int64_t processId = 0;
    if (pid(processId)) _services->workspace->hideProcess(processId);
}

bool LMApp::activate() const {
    std::int64_t processId = 0;
    if (!pid(processId)) return false;
    _services->workspace->activateProcess(processId);
    return true;
}

void LMApp::quit() const {
    std::int64_t processId = 0;
    if (pid(processId)) _services->workspace->quitProcess(processId);
}

OpenResult LMApp::revealInFinder() const {
    if (!_services || !_services->workspace) return OpenResult::failed("Lumo runs without a desktop to ask.");
    return _services->workspace->revealInFileManager(_path);
}

bool LMApp::launchWithPasteboard(const LaunchPasteboard* pasteboard) {
    Workspace* ws = _services ? _services->workspace : nullptr;
    if (!ws) return false;
    LaunchResult result = ws->launchApplication(_path, documentsFrom(pasteboard));
    if (result.ok()) return true;
    const long code = result.status == LaunchStatus::NotFound ? kFileNotFoundError : result.errorCode;
    logFormat("LSOpenCFURLRef() returned err: %ld for URL: %s", code, url().c_str());
    if (code == kFileNotFoundError) deliverLaunchFailure(code);
    return false;
}

void LMApp::deliverLaunchFailure(long) {
    auto report = [raw = this] {
        std::function<void()> hook;
        {
            std::lock_guard lock(gHookMutex);
            hook = gOpenUntitledHook;
        }
        if (hook) hook();
        NotificationCenter::defaultCenter().post(kAppIsMissingNotification, raw);
    };
    // The panel and the catalog live on the main thread; a launch normally runs off it.
    // The shared record is kept alive until the report has run.
    LMAppRef self = weak_from_this().lock();
    if (!self && RunLoop::main().isMainThread()) {
        report();
        return;
    }
    RunLoop::main().performOnMain([self, report] { report(); }, false);
}

void LMApp::launchInBackground(std::optional<LaunchPasteboard> pasteboard) {
    LMAppRef self = weak_from_this().lock();
    if (!self) {
        // A record nobody shares could be gone before a worker ran: launch here instead.
        launchWithPasteboard(pasteboard ? &*pasteboard : nullptr);
        return;
    }
    std::thread([self, pasteboard = std::move(pasteboard)] {
        self->launchWithPasteboard(pasteboard ? &*pasteboard : nullptr);
    }).detach();
}

void LMApp::setOpenUntitledHook(std::function<void()> hook) {
    std::lock_guard lock(gHookMutex);
    gOpenUntitledHook = std::move(hook);
}

bool LMApp::sendForDeletionWithAppBundleIdentifier(const std::string& appBundleIdentifier) const {
    if (appBundleIdentifier.empty() || !_services || !_services->workspace) return false;
    return _services->workspace->openWithApplicationIdentifier(_path, appBundleIdentifier);
}

bool LMApp::canAcceptURL(const std::string& url) const {
    if (!_services || !_services->workspace) return false;
    return _services->workspace->canApplicationOpen(_path, url);
}

bool LMApp::prefersURL(const std::string& url) const {
    if (!_services || !_services->workspace) return false;
    for (const std::string& path : _services->workspace->applicationsPreferringURL(url))
        if (standardizedPath(path) == _path) return true;
    return false;
}

}  // namespace lumo
