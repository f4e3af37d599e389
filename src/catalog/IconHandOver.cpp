#include "catalog/IconHandOver.h"

#include <chrono>
#include <memory>

#include "support/AskBriefly.h"
#include "support/RunLoop.h"

namespace lumo {

namespace {
// The main thread usually takes an icon within a few tens of microseconds.
constexpr std::chrono::microseconds kAskingBeforeSleeping{200};

void waitFor(std::binary_semaphore& done) {
    if (!askBriefly(kAskingBeforeSleeping, [&] { return done.try_acquire(); })) done.acquire();
}
}  // namespace

// Posted to the main loop; a loop that is going away drops it without running it, and
// then it lets the senders that wait go on.
class IconHandOver::PostedDelivery {
public:
    explicit PostedDelivery(IconHandOver& owner) : _owner(owner) {}
    ~PostedDelivery() {
        if (!_ran) _owner.releaseUndelivered();
    }
    PostedDelivery(const PostedDelivery&) = delete;
    PostedDelivery& operator=(const PostedDelivery&) = delete;

    void run() {
        _ran = true;
        _owner.deliverPending();
    }

private:
    IconHandOver& _owner;
    bool _ran = false;
};

void IconHandOver::send(Task task, bool wait) {
    std::binary_semaphore done(0);
    bool post = false;
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(Pending{std::move(task), wait ? &done : nullptr});
        post = !_deliveryPosted;
        _deliveryPosted = true;
    }
    if (post) postDelivery();
    if (wait) waitFor(done);
}

void IconHandOver::sendPaced(Task task) {
    const bool backlogged = pendingCount() >= kPacedBacklog;
    send(std::move(task), backlogged);
}

void IconHandOver::postDelivery() {
    auto delivery = std::make_shared<PostedDelivery>(*this);
    RunLoop::main().performOnMain([delivery] { delivery->run(); }, false);
}

std::deque<IconHandOver::Pending> IconHandOver::takePending() {
    std::lock_guard lock(_mutex);
    std::deque<Pending> taken;
    taken.swap(_pending);
    _deliveryPosted = false;  // what is sent from now on needs a delivery of its own
    return taken;
}

std::size_t IconHandOver::deliverPending() {
    std::deque<Pending> batch = takePending();
    // Every sender goes on, also when a task throws (the tasks after it then do not run).
    std::size_t next = 0;
    struct ReleaseTheRest {
        std::deque<Pending>& batch;
        std::size_t& next;
        ~ReleaseTheRest() { releaseSenders(batch, next); }
    } releaseTheRest{batch, next};
    while (next < batch.size()) {
        Pending& pending = batch[next];
        Task task = std::move(pending.task);
        task();
        ++next;
        if (pending.done) pending.done->release();
    }
    return batch.size();
}

std::size_t IconHandOver::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void IconHandOver::releaseUndelivered() {
    std::deque<Pending> dropped = takePending();
    releaseSenders(dropped, 0);
}

void IconHandOver::releaseSenders(std::deque<Pending>& batch, std::size_t from) {
    for (; from < batch.size(); ++from)
        if (batch[from].done) batch[from].done->release();
}

}  // namespace lumo
