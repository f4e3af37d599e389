#pragma once
// The icon workers' way to the main thread. A worker sends a task (a record's new
// icon) and, when it asks to, waits until the task has run. The main thread runs
// the tasks in the order they came: from its run loop, where one posted delivery
// runs all that wait, and between the records of a long catalog-wide load
// (deliverPending), so that the workers done with their first icons do not wait
// until the main thread has queued every other load.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>

namespace lumo {

class IconHandOver {
public:
    using Task = std::function<void()>;

    // From a thread other than the main one: `task` runs on the main thread. With
    // `wait`, returns once it has run, or once the main loop went away without running it.
    void send(Task task, bool wait);
    // As send, waiting only when this many tasks or more wait to be taken already: the
    // main thread then takes icons by the batch, and one frame shows many of them,
    // instead of a round trip (and a repaint) per handful of icons. The tasks in
    // flight stay bounded by the backlog and the senders.
    static constexpr std::size_t kPacedBacklog = 64;
    void sendPaced(Task task);
    // On the main thread: runs every task sent so far, in order; answers how many ran.
    std::size_t deliverPending();
    // Tasks sent and not run yet.
    std::size_t pendingCount() const;

private:
    struct Pending {
        Task task;
        std::binary_semaphore* done = nullptr;  // the waiting sender's, if it waits
    };
    class PostedDelivery;

    void postDelivery();
    // Empties the list of what waits and answers it.
    std::deque<Pending> takePending();
    // The main loop dropped the posted delivery unrun: the waiting senders go on.
    void releaseUndelivered();
    // Lets the waiting senders of batch[from] onwards go on.
    static void releaseSenders(std::deque<Pending>& batch, std::size_t from);

    mutable std::mutex _mutex;
    std::deque<Pending> _pending;
    bool _deliveryPosted = false;
};

}  // namespace lumo
