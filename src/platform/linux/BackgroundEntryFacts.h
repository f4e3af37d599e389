#pragma once
// Gathers the facts about the installed desktop entries on a thread of its own
// and hands each result to the thread that created it, through that thread's
// default main context (the main loop), so that reading every installed entry
// never holds up a frame. At start the first gathering begins at once; after the
// entries changed, one gathering begins once they have stayed unchanged for the
// settle time, so that a package manager's burst of changes is read once.
//
// The loader runs on the gathering thread: GIO finds and reads its desktop entries
// under a lock of its own (g_desktop_app_info_new takes it), so that is safe beside
// the main thread's own use of GIO. Everything else: the creating thread only.

#include <glib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/linux/EwmhWindowMatcher.h"

namespace lumo {

class BackgroundEntryFacts {
public:
    using Loader = std::function<std::vector<EntryFacts>()>;
    using Delivery = std::function<void(std::vector<EntryFacts>)>;

    // `deliver` gets every result on the creating thread.
    BackgroundEntryFacts(Loader loader, std::chrono::milliseconds settle, Delivery deliver);
    // Waits for a gathering under way; its result is dropped.
    ~BackgroundEntryFacts();
    BackgroundEntryFacts(const BackgroundEntryFacts&) = delete;
    BackgroundEntryFacts& operator=(const BackgroundEntryFacts&) = delete;

    // Starts a gathering now, unless one is under way.
    void gatherNow();
    // The entries changed: gathers once they have been quiet for the settle time.
    // A change while a gathering runs gives one more gathering after it.
    void gatherWhenSettled();
    // Blocks until the gathering under way (started now when none is) has
    // delivered its result, here, before this returns.
    void waitForFacts();

private:
    static gboolean onDelivery(gpointer self);
    static gboolean onSettled(gpointer self);
    void startThread();
    void deliver();
    void cancelSettleTimer();

    Loader _loader;
    std::chrono::milliseconds _settle;
    Delivery _deliver;
    GMainContext* _context;
    std::thread _thread;
    GSource* _settleTimer = nullptr;
    bool _againAfterThis = false;

    std::mutex _mutex;  // guards what the thread hands over
    std::optional<std::vector<EntryFacts>> _result;
    GSource* _deliverySource = nullptr;
};

}  // namespace lumo
