#pragma once
// A workspace whose running applications, front application and answers are
// set by the test, and which records what it was asked to do. Launches may
// arrive from worker threads, so what they touch is locked.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Workspace.h"

namespace lumo::testing {

class FakeWorkspace : public Workspace {
public:
    struct Launch {
        std::string appPath;
        std::vector<std::string> documents;
    };

    // ---- set by the test ----
    std::vector<RunningApplication> running;
    std::optional<RunningApplication> front;
    std::set<std::string> hiddenPaths;                       // processes reported as not visible
    std::set<std::pair<std::string, std::string>> canOpen;   // (app path, url)
    OpenResult revealResult;  // what every revealInFileManager answers
    std::vector<std::string> preferring;                     // applicationsPreferringURL's answer
    std::vector<std::string> listedForURL;                   // applicationsForURL's answer
    bool openWithIdentifierResult = true;
    bool runningKnown = true;  // false: as right after start, before the desktop knows its windows
    int runningListQuestions = 0, frontQuestions = 0;  // runningApplications, frontApplication asked
    std::map<std::string, std::string> applicationsByIdentifier;  // identifier -> installed path

    void setLaunchResult(LaunchResult result) {
        std::lock_guard lock(_mutex);
        _launchResult = result;
    }

    // Adds a running application; the pid is its position + 100.
    RunningApplication& addRunning(const std::string& path, bool regular = true) {
        RunningApplication app;
        app.path = path;
        app.pid = static_cast<std::int64_t>(100 + running.size());
        app.regular = regular;
        running.push_back(app);
        return running.back();
    }
    void removeRunning(const std::string& path) {
        std::erase_if(running, [&](const RunningApplication& a) { return a.path == path; });
    }
    void bringToFront(const std::string& path) {
        for (const RunningApplication& a : running)
            if (a.path == path) front = a;
    }

    // ---- recorded ----
    std::vector<Launch> launches() const {
        std::lock_guard lock(_mutex);
        return _launches;
    }
    void clearLaunches() {
        std::lock_guard lock(_mutex);
        _launches.clear();
    }
    std::vector<std::string> calls;  // "show 101", "quit 100", "reveal /path", "openWith url id"

    // ---- events ----
    void fireLaunched() { if (_launched) _launched(); }
    void fireTerminated() { if (_terminated) _terminated(); }
    void fireFrontSwitched() { if (_frontSwitched) _frontSwitched(); }
    // The running applications become known, as the desktop tells it after start.
    void becomeKnown() {
        runningKnown = true;
        if (_known) _known();
    }
    bool hasHandlers() const { return _launched && _terminated && _frontSwitched; }

    // ---- Workspace ----
    std::vector<RunningApplication> runningApplications() override {
        ++runningListQuestions;
        runningKnown = true;  // as the desktop's: a question waits until they are known
        return running;
    }
    std::optional<RunningApplication> frontApplication() override {
        ++frontQuestions;
        runningKnown = true;
        return front;
    }
    bool runningApplicationsKnown() override { return runningKnown; }
    LaunchResult launchApplication(const std::string& appPath, const std::vector<std::string>& documents) override {
        std::lock_guard lock(_mutex);
        _launches.push_back({appPath, documents});
        return _launchResult;
    }
    bool openWithApplicationIdentifier(const std::string& url, const std::string& appIdentifier) override {
        calls.push_back("openWith " + url + " " + appIdentifier);
        return openWithIdentifierResult;
    }
    std::optional<std::string> applicationPathForIdentifier(const std::string& identifier) override {
        auto found = applicationsByIdentifier.find(identifier);
        if (found == applicationsByIdentifier.end()) return std::nullopt;
        return found->second;
    }
    bool showProcess(std::int64_t pid) override { return record("show", pid); }
    bool hideProcess(std::int64_t pid) override { return record("hide", pid); }
    bool activateProcess(std::int64_t pid) override { return record("activate", pid); }
    bool quitProcess(std::int64_t pid) override { return record("quit", pid); }
    bool isProcessVisible(std::int64_t pid) override {
        for (const RunningApplication& a : running)
            if (a.pid == pid) return hiddenPaths.count(a.path) == 0;
        return false;
    }
    OpenResult revealInFileManager(const std::string& path) override {
        calls.push_back("reveal " + path);
        return revealResult;
    }
    bool canApplicationOpen(const std::string& appPath, const std::string& url) override {
        return canOpen.count({appPath, url}) > 0;
    }
    std::vector<std::string> applicationsForURL(const std::string&) override { return listedForURL; }
    std::vector<std::string> applicationsPreferringURL(const std::string&) override {
        ++preferringQueries;
        return preferring;
    }
    int preferringQueries = 0;

    void setOnApplicationLaunched(Callback cb) override { _launched = std::move(cb); }
    void setOnApplicationTerminated(Callback cb) override { _terminated = std::move(cb); }
    void setOnFrontApplicationSwitched(Callback cb) override { _frontSwitched = std::move(cb); }
    void setOnRunningApplicationsKnown(Callback cb) override { _known = std::move(cb); }

private:
    bool record(const char* what, std::int64_t pid) {
        calls.push_back(std::string(what) + " " + std::to_string(pid));
        return true;
    }

    mutable std::mutex _mutex;
    LaunchResult _launchResult;
    std::vector<Launch> _launches;
    Callback _launched, _terminated, _frontSwitched, _known;
};

}  // namespace lumo::testing
