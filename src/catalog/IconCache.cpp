#include "catalog/IconCache.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/PrivateFolder.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {

// What waits for the writer at most: a few hundred icons at the sizes the grid draws.
constexpr std::size_t kMostBytesWaitingToBeWritten = 2u * 1024 * 1024;

// A temporary file older than this was left by a write that never finished (a
// write takes milliseconds); younger ones may belong to another Lumo writing now.
constexpr auto kAbandonedAfter = std::chrono::hours(1);

bool isAbandonedTemporary(const std::filesystem::directory_entry& entry) {
    if (entry.path().filename().string().find(".tmp.") == std::string::npos) return false;
    std::error_code ec;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return false;
    const auto modified = entry.last_write_time(ec);
    return !ec && std::filesystem::file_time_type::clock::now() - modified > kAbandonedAfter;
}

}  // namespace

IconCache::IconCache(std::string folder)
    : _folder(std::move(folder)),
      _iconFolder(_folder + "/icons"),
      _writer([](const std::string& file,
                 const std::string& bytes) { return writeFileAtomically(file, bytes, WriteDurability::Unsynced); },
              [this](const std::string& file) { logWriteFailure(file + " could not be written"); },
              kMostBytesWaitingToBeWritten) {}

std::string IconCache::standardFolder() { return xdg::cacheHome() + "/lumo"; }

std::string IconCache::fileFor(const IconCacheKey& key) const {
    return formatString("%s/%016llx", _iconFolder.c_str(), static_cast<unsigned long long>(iconCacheHash(key.slot())));
}

std::optional<CachedIcon> IconCache::lookup(const IconCacheKey& key) const {
    const std::string file = fileFor(key);
    std::optional<std::string> bytes = _writer.waiting(file);
    if (!bytes) bytes = readWholeFile(file);
    if (!bytes) return std::nullopt;
    return decodeIconCacheFile(*bytes, key.text(), key.pixelSize);
}

void IconCache::store(const IconCacheKey& key, std::shared_ptr<const Bitmap> bitmap, std::vector<HCLColor> colors) {
    std::call_once(_prepared, [this] { _folderUsable = prepareFolder(); });
    if (!_folderUsable || !bitmap) return;
    std::string file = fileFor(key);
    std::string text = key.text();
    // About the file's size: the bound is on what would wait as files.
    const std::size_t byteCount = text.size() + bitmap->byteCount() + colors.size() * sizeof(HCLColor);
    IconCacheWriter::Bytes bytes = [text = std::move(text), bitmap = std::move(bitmap), colors = std::move(colors)] {
        return encodeIconCacheFile(text, *bitmap, colors.data(), colors.size());
    };
    if (_writer.give(std::move(file), std::move(bytes), byteCount)) return;
    // The writer is that far behind: this thread writes the file itself.
    if (!writeFileAtomically(file, bytes(), WriteDurability::Unsynced)) logWriteFailure(file + " could not be written");
}

bool IconCache::prepareFolder() {
    if (const std::string why = makePrivateFolder(_iconFolder); !why.empty()) {
        logWriteFailure(why);
        return false;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_iconFolder, ec))
        if (isAbandonedTemporary(entry)) std::filesystem::remove(entry.path(), ec);
    return true;
}

void IconCache::logWriteFailure(const std::string& why) {
    if (_failureLogged.exchange(true)) return;
    logFormat("The icon cache in %s cannot be written (%s); icons are read from their files instead.",
              _folder.c_str(), why.c_str());
}

}  // namespace lumo
