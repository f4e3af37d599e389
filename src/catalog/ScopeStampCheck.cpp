#include "catalog/ScopeStampCheck.h"

#include "platform/DirectoryWatch.h"
#include "support/RunLoop.h"
#include "support/ThreadPriority.h"

namespace lumo {

ScopeStampCheck::~ScopeStampCheck() {
    *_owner = false;  // read on the main thread only, like this
    if (_thread.joinable()) _thread.join();
}

void ScopeStampCheck::start(const DirectoryWatch& watch, std::vector<std::string> folders, int depth, Result result) {
    if (_thread.joinable()) _thread.join();
    _thread = std::thread([&watch, folders = std::move(folders), depth, result = std::move(result), owner = _owner] {
        // A walk of every scan folder: it must not slow the panel down.
        lowerCurrentThreadPriority();
        std::string stamp = watch.scopeStamp(folders, depth);
        RunLoop::main().performOnMain(
            [owner, result, stamp = std::move(stamp)] {
                if (*owner) result(stamp);
            },
            false);
    });
}

}  // namespace lumo
