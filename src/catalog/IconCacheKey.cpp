/*
 * Makes the two texts that identify a cached icon. IconCache hashes slot() into the file name and
 * stores text() inside the file. When the source file or the analysis parameters change, the name
 * stays but the text differs, so the old entry misses and the next store replaces it.
 */
#include "catalog/IconCacheKey.h"

#include <sys/stat.h>

#include "support/Log.h"

namespace lumo {

// Follows symbolic links, so the stamp is the target's; a folder or a missing file gives none.
std::optional<IconFileStamp> stampOfIconFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    IconFileStamp stamp;
    stamp.modifiedNanoseconds = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = std::uint64_t(info.st_size);
    stamp.inode = std::uint64_t(info.st_ino);
    stamp.device = std::uint64_t(info.st_dev);
    return stamp;
}

std::string IconCacheKey::slot() const {
    // %a writes a floating value exactly, so 1.5 becomes 0x1.8p+0 and nearly equal scales stay
    // apart.
    return formatString("%s\n%s\n%d\n%a", source.file.c_str(), source.theme.c_str(), pixelSize, scale);
}

std::string IconCacheKey::text() const {
    return slot() + formatString("\n%lld %llu %llu %llu\n%llu %a %d %a %a %a",
                                 static_cast<long long>(stamp.modifiedNanoseconds),
                                 static_cast<unsigned long long>(stamp.size),
                                 static_cast<unsigned long long>(stamp.inode),
                                 static_cast<unsigned long long>(stamp.device),
                                 static_cast<unsigned long long>(params.iconSize), double(params.colorFraction),
                                 params.sortGrayBySecColor ? 1 : 0, double(params.wrapHue),
                                 double(params.colorfulness), double(params.lightness));
}

}  // namespace lumo
