#pragma once
// What an icon in the cache depends on: the image file (named, and stamped by
// its change time, size and inode, so that an edited or replaced file is seen),
// the theme that chose it, the size it is held at and the colour analysis's
// parameters. A cached icon is used only when every part still matches.

#include <cstdint>
#include <optional>
#include <string>

#include "color/ColorSortParams.h"
#include "platform/IconProvider.h"

namespace lumo {

struct IconFileStamp {
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const IconFileStamp&) const = default;
};

// The stamp of the file `path` leads to; nullopt when it is not a readable regular file.
std::optional<IconFileStamp> stampOfIconFile(const std::string& path);

struct IconCacheKey {
    IconSource source;
    IconFileStamp stamp;
    int pixelSize = 0;   // side of the held bitmap, in device pixels
    double scale = 1;    // device pixels per point where it is drawn
    ColorSortParams params;

    // Every part, written out exactly (floats in hexadecimal), for the file to repeat.
    std::string text() const;
    // The part that names the cache file: a newer stamp or other parameters replace
    // the file of the same icon at the same size instead of adding one beside it.
    std::string slot() const;
};

}  // namespace lumo
