#pragma once
// The records whose icon loads are still to be queued. A catalog of thousands takes
// the main thread a while to queue (each record looks at its file first), so only the
// records on screen and a first batch are queued at once; the rest follow in batches
// from the run loop, each short enough that a frame is never held up, in the order
// given, so the icon queue stays first in first out.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "catalog/LMApp.h"

namespace lumo {

class IconLoadBacklog {
public:
    // Queues one record's load (its parameters are the ones current when it is taken).
    using QueueLoad = std::function<void(const LMAppRef&)>;
    // Records taken per turn of the run loop.
    static constexpr std::size_t kRecordsPerBatch = 256;

    explicit IconLoadBacklog(QueueLoad queueLoad);
    IconLoadBacklog(const IconLoadBacklog&) = delete;
    IconLoadBacklog& operator=(const IconLoadBacklog&) = delete;

    // Queues the first `now` records of `apps` (at least one batch) at once and keeps the
    // rest for later turns of the run loop. A record already waiting keeps its place;
    // one queued now leaves the records that wait.
    void load(const std::vector<LMAppRef>& apps, std::size_t now);
    // Records not queued yet.
    std::size_t waitingCount() const { return _waiting.size(); }

private:
    void queueNow(const LMAppRef& app);
    void takeBatch();
    void scheduleTurn();

    QueueLoad _queueLoad;
    std::deque<LMAppRef> _order;  // may still hold records queued meanwhile: _waiting tells
    std::unordered_set<const LMApp*> _waiting;
    std::shared_ptr<IconLoadBacklog*> _self;  // what a posted turn reaches this through
    bool _turnPosted = false;
};

}  // namespace lumo
