#include "catalog/IconLoadBacklog.h"

#include <algorithm>

#include "catalog/IconLoader.h"
#include "support/RunLoop.h"

namespace lumo {

namespace {
// Thousands of records take the main thread a while; the workers that have their
// first icons ready meanwhile hand them over now instead of waiting to the end. The
// loads queued since the last step wake the workers then, together: waking one worker
// per record cost the main thread more than queueing it.
constexpr std::size_t kRecordsBetweenHandOvers = 32;

void wakeWorkersAndTakeIcons() {
    IconLoader& loader = IconLoader::sharedIconLoader();
    loader.queue().wakeWorkers();
    loader.handOver().deliverPending();
}
}  // namespace

IconLoadBacklog::IconLoadBacklog(QueueLoad queueLoad)
    : _queueLoad(std::move(queueLoad)), _self(std::make_shared<IconLoadBacklog*>(this)) {}

void IconLoadBacklog::load(const std::vector<LMAppRef>& apps, std::size_t now) {
    now = std::min(apps.size(), std::max(now, kRecordsPerBatch));
    const OperationQueue::WakeHold wakesTogether(IconLoader::sharedIconLoader().queue());
    for (std::size_t i = 0; i < now; ++i) {
        queueNow(apps[i]);
        if ((i + 1) % kRecordsBetweenHandOvers == 0) wakeWorkersAndTakeIcons();
    }
    for (std::size_t i = now; i < apps.size(); ++i)
        if (apps[i] && _waiting.insert(apps[i].get()).second) _order.push_back(apps[i]);
    if (!_waiting.empty()) scheduleTurn();
}

void IconLoadBacklog::queueNow(const LMAppRef& app) {
    if (!app) return;
    _waiting.erase(app.get());
    _queueLoad(app);
}

void IconLoadBacklog::takeBatch() {
    std::size_t taken = 0;
    const OperationQueue::WakeHold wakesTogether(IconLoader::sharedIconLoader().queue());
    while (taken < kRecordsPerBatch && !_order.empty()) {
        LMAppRef app = std::move(_order.front());
        _order.pop_front();
        if (_waiting.erase(app.get()) == 0) continue;  // queued meanwhile
        _queueLoad(app);
        if (++taken % kRecordsBetweenHandOvers == 0) wakeWorkersAndTakeIcons();
    }
    if (!_waiting.empty()) scheduleTurn();
}

void IconLoadBacklog::scheduleTurn() {
    if (_turnPosted) return;
    _turnPosted = true;
    // Posted behind what waits already (a repaint among it), so each batch lets a frame through.
    RunLoop::main().performOnMain([self = std::weak_ptr<IconLoadBacklog*>(_self)] {
        const std::shared_ptr<IconLoadBacklog*> backlog = self.lock();
        if (!backlog) return;  // the catalog went before the turn came
        (*backlog)->_turnPosted = false;
        (*backlog)->takeBatch();
    }, false);
}

}  // namespace lumo
