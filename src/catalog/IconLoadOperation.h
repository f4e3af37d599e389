#pragma once
// One icon load: asks the desktop for an application's icon as a square bitmap
// of at most 128 pixels, analyses its colours with the parameters the record
// asked for, and hands both to the record on the main thread. The analysis runs
// here so that the main thread only takes results: with thousands of icons it,
// not the decoding, would otherwise set the pace of the whole queue.

#include <cstdint>
#include <memory>
#include <string>

#include "color/ColorSortParams.h"
#include "support/Bitmap.h"

namespace lumo {

class LMApp;
class IconProvider;
class IconHandOver;

inline constexpr std::uint64_t kMaximumLoadedIconSize = 128;

class IconLoadOperation {
public:
    IconLoadOperation(std::string path, const ColorSortParams& params, std::shared_ptr<LMApp> sender,
                      IconProvider* provider, IconHandOver& handOver);

    const std::string& filePath() const { return _filePath; }
    std::uint64_t iconSize() const { return _iconSize; }
    // Runs on a worker thread.
    void main();

    // The icon scaled to `size` square, or the icon itself when it already has that size;
    // null when no bitmap of that size can be made.
    static std::shared_ptr<const Bitmap> fitToSquare(const std::shared_ptr<const Bitmap>& icon, int size);

private:
    std::string _filePath;
    ColorSortParams _params;
    std::string _appName;  // read on the main thread, for the analysis's messages
    std::uint64_t _iconSize;
    std::shared_ptr<LMApp> _sender;
    IconProvider* _provider;
    IconHandOver& _handOver;
};

}  // namespace lumo
