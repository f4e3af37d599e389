#pragma once
// Decoded icons kept between starts, one file per icon at the size it is held,
// with its colour analysis, under $XDG_CACHE_HOME/lumo/icons. A stored catalog
// then brings its icons back without decoding and analysing every image again.
//
// Every file is checked against its key and its checksum when it is read: a
// damaged, truncated or outdated one is simply decoded again and replaced. Files
// are written whole under a temporary name and renamed, so two Lumos writing the
// same icon at once leave one whole file, written on a thread of the cache's own
// (IconCacheWriter). A folder that cannot be written is said once; Lumo then
// decodes as if there were no cache. Safe from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalog/IconCacheFile.h"
#include "catalog/IconCacheKey.h"
#include "catalog/IconCacheWriter.h"

namespace lumo {

class IconCache {
public:
    // The cache in `folder` (made when the first icon is stored).
    explicit IconCache(std::string folder);
    // $XDG_CACHE_HOME/lumo.
    static std::string standardFolder();

    std::optional<CachedIcon> lookup(const IconCacheKey& key) const;
    // Keeps `bitmap` (square, key.pixelSize) and `colors` for `key`; a failure is logged once.
    // The file is written soon after; a lookup meanwhile finds the icon already. The
    // bitmap is shared, not copied, until then: it must not change.
    void store(const IconCacheKey& key, std::shared_ptr<const Bitmap> bitmap, std::vector<HCLColor> colors);
    // Returns once the files of every icon stored so far are written.
    void finishWrites() { _writer.finish(); }

    // The file that holds the icon of `key`.
    std::string fileFor(const IconCacheKey& key) const;

    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

private:
    // Makes the folder once and clears what interrupted writes left there long ago.
    bool prepareFolder();
    void logWriteFailure(const std::string& why);

    std::string _folder, _iconFolder;
    std::once_flag _prepared;
    std::atomic<bool> _folderUsable{false};
    std::atomic<bool> _failureLogged{false};
    IconCacheWriter _writer;  // last: it writes its last files before the rest goes
};

}  // namespace lumo
