#include "catalog/IconLoader.h"

#include <chrono>
#include <thread>

#include "catalog/IconLoadOperation.h"
#include "catalog/LMApp.h"
#include "support/PixelBufferPool.h"

namespace lumo {

IconLoader& IconLoader::sharedIconLoader() {
    // Never destroyed: its detached workers may still be finishing while the process exits.
    static IconLoader* loader = new IconLoader();
    return *loader;
}

void IconLoader::loadIcon(const std::string& path, const ColorSortParams& params, int leastHeldSize,
                          std::shared_ptr<LMApp> sender, IconProvider* provider, IconCache* cache) {
    auto operation = std::make_shared<IconLoadOperation>(path, params, leastHeldSize, std::move(sender), provider,
                                                         cache, _handOver);
    // A load queued while the bitmaps given up are kept for reuse keeps them until it ran.
    _queue.addOperation([operation, recycling = PixelBufferPool::shared().holdIfOpen()] { operation->main(); });
}

bool IconLoader::takeIconsUntilQueueEmpty(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    _queue.wakeWorkers();  // loads queued under a hold of their wakes would otherwise wait for nobody
    while (_queue.operationCount() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (_handOver.deliverPending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    _handOver.deliverPending();
    return _queue.operationCount() == 0;
}

void IconLoader::cancelAllLoads() {
    _queue.cancelAllOperations();
    // A running load ends by handing its icon over and, for most, waiting until it is taken.
    while (_queue.runningOperationCount() > 0) {
        if (_handOver.deliverPending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    _handOver.deliverPending();
}

}  // namespace lumo
