#pragma once
// Takes the digest of the scan folders (DirectoryWatch::scopeStamp) on a thread
// of its own and hands it to the main thread: a scan keeps it with the catalog,
// and a launch that shows the stored catalog compares it with the folders as
// they are, to learn what changed while Lumo was not running.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumo {

class DirectoryWatch;

class ScopeStampCheck {
public:
    using Result = std::function<void(const std::string& stamp)>;

    ScopeStampCheck() = default;
    // Waits for a digest under way; its result is then dropped.
    ~ScopeStampCheck();
    ScopeStampCheck(const ScopeStampCheck&) = delete;
    ScopeStampCheck& operator=(const ScopeStampCheck&) = delete;

    // `result` runs on the main thread with the digest of `folders` down to `depth`.
    // An earlier digest is finished first (and still delivered).
    void start(const DirectoryWatch& watch, std::vector<std::string> folders, int depth, Result result);

private:
    std::thread _thread;
    std::shared_ptr<bool> _owner = std::make_shared<bool>(true);  // false once this object goes
};

}  // namespace lumo
