#pragma once
// The bytes of one file of the icon cache: the key it was made for, the icon's
// pixels at the size it is drawn and the result of its colour analysis, closed
// by a checksum. Reading checks everything a damaged, truncated or foreign file
// could get wrong and answers nothing then: the cache is a copy, never the truth.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "color/HCLColor.h"
#include "support/Bitmap.h"

namespace lumo {

struct CachedIcon {
    std::shared_ptr<const Bitmap> bitmap;
    HCLColorArray colors;  // count 0: the analysis found no colours
};

// FNV-1a over `bytes`: the files' checksum, and the hash that names them. Enough to see
// a torn or flipped file; the cache guards against accidents, not against someone forging
// its files (the folder is the user's own).
std::uint64_t iconCacheHash(std::string_view bytes);

// The file for `key` holding `bitmap` and the `colorCount` colours at `colors` (none: null).
std::string encodeIconCacheFile(std::string_view key, const Bitmap& bitmap, const HCLColor* colors,
                                std::uint64_t colorCount);

// The icon stored in `bytes` when they are whole, unchanged and made for `key`
// with a square bitmap of `pixelSize`; nullopt otherwise.
std::optional<CachedIcon> decodeIconCacheFile(std::string_view bytes, std::string_view key, int pixelSize);

}  // namespace lumo
