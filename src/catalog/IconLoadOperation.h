#pragma once
// One icon load: asks the desktop for an application's icon as a square bitmap
// of at most 128 pixels, analyses its colours with the parameters the record
// asked for, and hands both to the record on the main thread. The analysis runs
// here so that the main thread only takes results: with thousands of icons it,
// not the decoding, would otherwise set the pace of the whole queue.
//
// The colours are always analysed at the parameters' icon size, so that the
// colour order does not depend on how large the grid draws; the bitmap the record
// keeps is the size it is drawn at, which with thousands of icons is far smaller.
// With an icon cache, an icon whose file, stamp and parameters are unchanged comes
// from the cache with its colours, and a decoded one is stored there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalog/IconCacheKey.h"
#include "color/ColorSortParams.h"
#include "support/Bitmap.h"

namespace lumo {

class LMApp;
class IconProvider;
class IconHandOver;
class IconCache;
class AppColorState;

inline constexpr std::uint64_t kMaximumLoadedIconSize = 128;

class IconLoadOperation {
public:
    // `leastHeldSize`: the smallest side, in pixels, of the bitmap the record keeps. The
    // load keeps the larger of it and the size the grid draws at when the load runs
    // (IconLoader::drawnIconSize), or the analysed size when neither is known.
    IconLoadOperation(std::string path, const ColorSortParams& params, int leastHeldSize,
                      std::shared_ptr<LMApp> sender, IconProvider* provider, IconCache* cache,
                      IconHandOver& handOver);

    const std::string& filePath() const { return _filePath; }
    std::uint64_t iconSize() const { return _iconSize; }
    // The side of the bitmap the record will keep, as decided when the load runs.
    int heldSize() const;
    // Runs on a worker thread.
    void main();

    // The icon scaled to `size` square, or the icon itself when it already has that size;
    // null when no bitmap of that size can be made.
    static std::shared_ptr<const Bitmap> fitToSquare(const std::shared_ptr<const Bitmap>& icon, int size);

private:
    // The icon as the cache keeps it for this load, when the cache has it.
    bool deliverFromCache(const IconCacheKey& key);
    std::shared_ptr<const Bitmap> decode(const IconSource& source, int size) const;
    void deliverNothing();
    void deliver(const std::shared_ptr<const Bitmap>& held, std::shared_ptr<AppColorState> colours);
    std::optional<IconCacheKey> cacheKey(const IconSource& source) const;

    std::string _filePath;
    ColorSortParams _params;
    std::string _appName;  // read on the main thread, for the analysis's messages
    std::uint64_t _iconSize;
    int _leastHeldSize;
    int _heldSize = 0;  // decided in main()
    std::shared_ptr<LMApp> _sender;
    IconProvider* _provider;
    IconCache* _cache;
    IconHandOver& _handOver;
};

}  // namespace lumo
