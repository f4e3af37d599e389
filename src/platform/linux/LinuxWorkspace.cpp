/*
 * Puts the desktop's application services behind one class: window and process questions go to
 * _x11, launches to _launcher, and file type questions to ContentTypeQueries. A launch without
 * documents first tries to bring a running instance forward. Since the window list belongs to the
 * main thread, a call from another thread queues that look-up on the main loop and waits for the
 * answer for a limited time.
 */
#include "platform/linux/LinuxWorkspace.h"

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/linux/ContentTypeQueries.h"
#include "platform/linux/GioFileManager.h"
#include "platform/linux/LaunchDocuments.h"
#include "platform/linux/LaunchStartupNotification.h"

namespace lumo {

namespace {

// How long a launch thread waits for the main thread to look the application
// up; a main loop that is busy longer gets a second instance instead.
constexpr auto kBringForwardWait = std::chrono::seconds(5);

// Shared by the waiting launch thread and the main loop, whichever lets go last. The mutex guards
// the three flags; `lookUp` is set before the request is queued and not changed afterwards.
struct BringForwardRequest {
    std::function<bool()> lookUp;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false, abandoned = false, result = false;
};

gboolean answerOnMain(gpointer data) {
    auto& request = **static_cast<std::shared_ptr<BringForwardRequest>*>(data);
    std::unique_lock lock(request.mutex);
    // The waiter has given up and is launching anew, so bringing a window forward now would come
    // on top of that launch.
    if (request.abandoned) return G_SOURCE_REMOVE;
    // The look-up runs unlocked: the waiter needs the mutex to return from its timed wait, and
    // would otherwise be held past its limit by a slow look-up.
    lock.unlock();
    const bool result = request.lookUp();
    lock.lock();
    request.result = result;
    request.done = true;
    request.answered.notify_all();
    return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, whether or not the callback ran, so the heap-held
// reference is dropped in both cases.
void releaseRequest(gpointer data) {
    delete static_cast<std::shared_ptr<BringForwardRequest>*>(data);
}

}  // namespace

// The constructing thread is taken as the main thread, so construct this on the thread that runs
// the default main context. An empty factory selects the startup-notifying context.
LinuxWorkspace::LinuxWorkspace(GioLauncher::ContextFactory contextFactory)
    : _mainThread(std::this_thread::get_id()),
      _launcher(contextFactory ? std::move(contextFactory) : GioLauncher::ContextFactory(newStartupNotifyingContext)) {}

// A look-up still queued holds its own copy of the _alive pointer and reads false from it instead
// of touching the destroyed object.
LinuxWorkspace::~LinuxWorkspace() {
    *_alive = false;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() { return _x11.runningApplications(); }

std::optional<RunningApplication> LinuxWorkspace::frontApplication() { return _x11.frontApplication(); }

bool LinuxWorkspace::runningApplicationsKnown() { return _x11.runningApplicationsKnown(); }

LaunchResult LinuxWorkspace::launchApplication(const std::string& appPath, const std::vector<std::string>& documents) {
    // Bringing a window forward cannot hand over documents, so a call with documents goes straight
    // to the launcher. The empty result returned here stands for success.
    if (documents.empty() && bringForward(appPath)) return {};
    return _launcher.launch(appPath, documents);
}

bool LinuxWorkspace::activateRunning(const std::string& appPath) {
    // The window list belongs to the main thread; anywhere else, launch anew.
    if (std::this_thread::get_id() != _mainThread) return false;
    // The first entry with this path and a usable pid decides: its activation result is returned
    // even when false, and later instances are not tried.
    for (const auto& app : _x11.runningApplications())
        if (app.path == appPath && app.pid > 0) return _x11.activateProcess(app.pid);
    return false;
}

bool LinuxWorkspace::bringForward(const std::string& appPath) {
    if (appPath.empty()) return false;
    if (std::this_thread::get_id() == _mainThread) return activateRunning(appPath);
    auto request = std::make_shared<BringForwardRequest>();
    // `*alive` is tested first, so `this` is not used once the workspace is gone. Destructor and
    // look-up must share the main thread for that test to hold.
    request->lookUp = [this, alive = _alive, appPath] { return *alive && activateRunning(appPath); };
    // Always queued: g_main_context_invoke would run the look-up right here
    // whenever the main thread happens to be between two iterations.
    GSource* source = g_idle_source_new();
    // Idle sources start at a lower priority, where a busy main loop could keep the look-up
    // waiting until the time is up.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // The source gets a shared_ptr of its own on the heap, which keeps the request valid after
    // this function has timed out and returned.
    g_source_set_callback(source, answerOnMain, new std::shared_ptr<BringForwardRequest>(request), releaseRequest);
    g_source_attach(source, g_main_context_default());
    // The context holds its own reference from the attach on.
    g_source_unref(source);
    std::unique_lock lock(request->mutex);
    // The condition is checked before sleeping, so an answer given before this line is not missed.
    if (!request->answered.wait_for(lock, kBringForwardWait, [&] { return request->done; })) {
        // The lock is held again after the timeout, so answerOnMain() sees either this flag or
        // none, not a half-made decision.
        request->abandoned = true;
        return false;
    }
    return request->result;
}

bool LinuxWorkspace::openWithApplicationIdentifier(const std::string& url, const std::string& appIdentifier) {
    auto app = ContentTypeQueries::applicationPathForIdentifier(appIdentifier);
    if (!app || url.empty()) return false;
    // Handing over nothing is no success: the item must still be there.
    if (!launchDocumentsFor({url}).missing.empty()) return false;
    // Goes to the launcher directly, since there is always an item to hand over and bringForward()
    // would not apply.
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

OpenResult LinuxWorkspace::revealInFileManager(const std::string& path) { return GioFileManager::reveal(path); }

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
void LinuxWorkspace::setOnRunningApplicationsKnown(Callback cb) { _x11.setOnRunningApplicationsKnown(std::move(cb)); }

}  // namespace lumo
