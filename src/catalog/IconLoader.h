#pragma once
// The process-wide icon queue: at most 8 loads at once, first in, first out.

#include <atomic>
#include <memory>
#include <string>

#include "catalog/IconHandOver.h"
#include "catalog/OperationQueue.h"
#include "color/ColorSortParams.h"
#include "support/SkipTally.h"
#include "support/ThreadPriority.h"

namespace lumo {

class LMApp;
class IconProvider;
class IconCache;

class IconLoader {
public:
    static constexpr std::size_t kMaxConcurrentLoads = 8;

    // Made on first use; C++ makes that first use thread-safe.
    static IconLoader& sharedIconLoader();
    OperationQueue& queue() { return _queue; }
    // Where the loads hand their icons to the main thread.
    IconHandOver& handOver() { return _handOver; }
    // Applications whose icon could not be loaded: the first is said with its path,
    // the rest counted until the catalog reports them (when the icons settle).
    SkipTally& skipped() { return _skipped; }

    // Queues an IconLoadOperation for `path` whose result goes to `sender`'s setIcon, its
    // bitmap at least `leastHeldSize` pixels square (0: the size the grid draws at).
    void loadIcon(const std::string& path, const ColorSortParams& params, int leastHeldSize,
                  std::shared_ptr<LMApp> sender, IconProvider* provider, IconCache* cache);

    // The size, in pixels, at which the grid draws the group on screen; the loads that run
    // from now on keep their icons at least that large. 0 until a grid has said.
    void setDrawnIconSize(int pixels) { _drawnIconSize = pixels; }
    int drawnIconSize() const { return _drawnIconSize; }

    // On the main thread: takes the icons handed over until every queued load is done, or
    // `seconds` have passed; true when the queue ran empty. A panel about to show waits so
    // for the icons on screen, which the catalog queues first.
    bool takeIconsUntilQueueEmpty(double seconds);

    // Before the icon providers go (the program ends): drops the loads not started and
    // waits for the running ones, taking the icons they hand over meanwhile. Main thread only.
    void cancelAllLoads();

    IconLoader(const IconLoader&) = delete;
    IconLoader& operator=(const IconLoader&) = delete;

private:
    // The workers give way to the main thread, which takes their icons: with every
    // processor decoding, it would otherwise wait for a time slice at each hand-over.
    IconLoader() : _queue(kMaxConcurrentLoads, [] { lowerCurrentThreadPriority(); }) {}
    SkipTally _skipped;
    OperationQueue _queue;
    IconHandOver _handOver;
    std::atomic<int> _drawnIconSize{0};
};

}  // namespace lumo
