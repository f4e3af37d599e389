#include "support/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumo {

namespace {
std::atomic<RunLoop*> gMainLoop{nullptr};
}

RunLoop& RunLoop::main() {
    RunLoop* loop = gMainLoop.load();
    if (!loop) {
        std::fputs("\nRunLoop::main() used before a main loop was set\n", stderr);
        std::abort();
    }
    return *loop;
}

void RunLoop::setMain(RunLoop* loop) { gMainLoop.store(loop); }
bool RunLoop::hasMain() { return gMainLoop.load() != nullptr; }

void OneShotTimer::start(double seconds, RunLoop::Task task) {
    cancel();
    _started = _loop ? _loop : &RunLoop::main();
    // The id is cleared before the task runs so that the task may start the timer again.
    _id = _started->scheduleTimer(seconds, [this, task = std::move(task)] {
        _id = 0;
        task();
    });
}

void OneShotTimer::cancel() {
    if (_id != 0) {
        _started->cancelTimer(_id);
        _id = 0;
    }
}

}  // namespace lumo
