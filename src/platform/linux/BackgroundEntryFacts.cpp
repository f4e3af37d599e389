/*
 * Runs the loader on a worker thread and passes its result back through an idle source on the
 * creating thread's main context. A joinable _thread means that a gathering is under way or not
 * yet delivered; that state decides whether a request starts a thread or is noted for later. The
 * mutex covers just the result and its source, as the other fields stay with the creating thread.
 */
#include "platform/linux/BackgroundEntryFacts.h"

#include "support/ThreadPriority.h"

namespace lumo {

BackgroundEntryFacts::BackgroundEntryFacts(Loader loader, std::chrono::milliseconds settle, Delivery deliver)
    : _loader(std::move(loader)),
      _settle(settle),
      _deliver(std::move(deliver)),
      _context(g_main_context_ref_thread_default()) {}

BackgroundEntryFacts::~BackgroundEntryFacts() {
    cancelSettleTimer();
    // Joined before the source is looked at: afterwards nothing can attach another one, and
    // destroying a pending one keeps its callback from running on a dead object.
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    if (_deliverySource) {
        g_source_destroy(_deliverySource);
        g_source_unref(_deliverySource);
    }
    g_main_context_unref(_context);
}

void BackgroundEntryFacts::gatherNow() {
    if (!_thread.joinable()) startThread();
}

void BackgroundEntryFacts::gatherWhenSettled() {
    // Each change restarts the wait. With a settle time of 500 ms, changes at 0 and 300 ms give
    // one gathering, at 800 ms.
    cancelSettleTimer();
    _settleTimer = g_timeout_source_new(guint(_settle.count()));
    g_source_set_callback(_settleTimer, onSettled, this, nullptr);
    g_source_attach(_settleTimer, _context);
}

void BackgroundEntryFacts::waitForFacts() {
    if (!_thread.joinable()) startThread();
    _thread.join();
    deliver();
}

void BackgroundEntryFacts::startThread() {
    _thread = std::thread([this] {
        // Every installed entry is read: the panel's own work goes first.
        lowerCurrentThreadPriority();
        std::vector<EntryFacts> facts = _loader();
        std::lock_guard lock(_mutex);
        _result = std::move(facts);
        _deliverySource = g_idle_source_new();
        g_source_set_callback(_deliverySource, onDelivery, this, nullptr);
        g_source_attach(_deliverySource, _context);
    });
}

// Runs once the thread has handed its result over (or is about to: it attaches
// the delivery as its last step), so the join is at most a moment.
gboolean BackgroundEntryFacts::onDelivery(gpointer self) {
    auto* facts = static_cast<BackgroundEntryFacts*>(self);
    facts->_thread.join();
    facts->deliver();
    return G_SOURCE_REMOVE;
}

gboolean BackgroundEntryFacts::onSettled(gpointer self) {
    auto* facts = static_cast<BackgroundEntryFacts*>(self);
    g_source_unref(facts->_settleTimer);
    facts->_settleTimer = nullptr;
    if (facts->_thread.joinable())
        facts->_againAfterThis = true;  // what it reads may predate the change
    else
        facts->startThread();
    return G_SOURCE_REMOVE;
}

void BackgroundEntryFacts::deliver() {
    std::optional<std::vector<EntryFacts>> result;
    {
        std::lock_guard lock(_mutex);
        result.swap(_result);
        // After waitForFacts the idle source may still be pending. Left attached, it would run
        // onDelivery and join a thread that was already joined.
        if (_deliverySource) {
            g_source_destroy(_deliverySource);
            g_source_unref(_deliverySource);
            _deliverySource = nullptr;
        }
    }
    // The flag is cleared before the new thread starts, so one note gives one more gathering. The
    // result in hand is still delivered, though it may be replaced soon.
    if (_againAfterThis) {
        _againAfterThis = false;
        startThread();
    }
    if (result) _deliver(std::move(*result));
}

void BackgroundEntryFacts::cancelSettleTimer() {
    if (!_settleTimer) return;
    g_source_destroy(_settleTimer);
    g_source_unref(_settleTimer);
    _settleTimer = nullptr;
}

}  // namespace lumo
