/*
 * Packs an icon into one string of bytes and unpacks it again. The encoder writes magic, version,
 * key, sides, colours and pixels, then a hash of all that. The decoder checks the hash and the
 * magic first, then reads the other fields in the same order, so the two must change together,
 * along with the format version.
 */
#include "catalog/IconCacheFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lumo {

namespace {

constexpr char kMagic[8] = {'L', 'U', 'M', 'O', 'I', 'C', 'O', 'N'};
// Written in the machine's own byte order: a file from a machine of the other order
// reads as another version and is made again.
constexpr std::uint32_t kFormatVersion = 1;
// More colours than any analysis returns: a count past it is damage.
constexpr std::uint32_t kMostColors = 64;
constexpr int kLargestSide = 1024;

// Copies the value's raw bytes, so the type passed in fixes the field's width in the file: callers
// cast sizes to 32 bits first.
template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads fields in order from the front of the bytes; any read past the end fails
// every later one.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _rest(bytes) {}
    template <typename T>
    bool get(T& value) {
        if (_rest.size() < sizeof value) return false;
        std::memcpy(&value, _rest.data(), sizeof value);
        _rest.remove_prefix(sizeof value);
        return true;
    }
    // The taken view points into the bytes being read; it is valid only as long as they are.
    bool take(std::size_t count, std::string_view& taken) {
        if (_rest.size() < count) return false;
        taken = _rest.substr(0, count);
        _rest.remove_prefix(count);
        return true;
    }
    bool atEnd() const { return _rest.empty(); }

private:
    std::string_view _rest;
};

// Written field by field, so no padding bytes reach the file; getColor reads the same order.
void putColor(std::string& out, const HCLColor& color) {
    for (double v : {color.luv.l, color.luv.u, color.luv.v, color.luv.alpha}) put(out, v);
    put(out, color.count);
    for (double v : {color.hue, color.chroma, color.lightness}) put(out, v);
}

bool getColor(Reader& in, HCLColor& color) {
    return in.get(color.luv.l) && in.get(color.luv.u) && in.get(color.luv.v) && in.get(color.luv.alpha) &&
           in.get(color.count) && in.get(color.hue) && in.get(color.chroma) && in.get(color.lightness);
}

bool readColors(Reader& in, HCLColorArray& colors) {
    std::uint32_t count = 0;
    // Checked before the allocation, so a damaged count cannot ask for more than 64 entries. A
    // count of 0 succeeds and leaves the array as it was.
    if (!in.get(count) || count > kMostColors) return false;
    if (count == 0) return true;
    colors.colors.reset(static_cast<HCLColor*>(std::calloc(count, sizeof(HCLColor))));
    if (!colors.colors) return false;
    colors.count = count;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!getColor(in, colors.colors[i])) return false;
    return true;
}

}  // namespace

// The product wraps at 64 bits by design. IconCache also names its files by this hash, so a change
// here would orphan the files already stored.
std::uint64_t iconCacheHash(std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string encodeIconCacheFile(std::string_view key, const Bitmap& bitmap, const HCLColor* colors,
                                std::uint64_t colorCount) {
    std::string out(kMagic, sizeof kMagic);
    put(out, kFormatVersion);
    put(out, static_cast<std::uint32_t>(key.size()));
    out.append(key);
    put(out, static_cast<std::uint32_t>(bitmap.width()));
    put(out, static_cast<std::uint32_t>(bitmap.height()));
    // Capped at what readColors accepts: 70 colours are stored as the first 64. Null colours give
    // 0 whatever colorCount says.
    const std::uint32_t count = colors ? static_cast<std::uint32_t>(std::min<std::uint64_t>(colorCount, kMostColors)) : 0;
    put(out, count);
    for (std::uint32_t i = 0; i < count; ++i) putColor(out, colors[i]);
    out.append(reinterpret_cast<const char*>(bitmap.data()), bitmap.byteCount());
    // The hash is computed before put appends it, so it covers everything ahead of itself.
    put(out, iconCacheHash(out));
    return out;
}

std::optional<CachedIcon> decodeIconCacheFile(std::string_view bytes, std::string_view key, int pixelSize) {
    // At least 16 bytes, 8 of magic and 8 of checksum; with fewer, the subtraction below could
    // wrap around.
    if (pixelSize <= 0 || pixelSize > kLargestSide || bytes.size() < sizeof kMagic + sizeof(std::uint64_t))
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body.size(), sizeof stored);
    if (stored != iconCacheHash(body) || body.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
        return std::nullopt;

    Reader in(body.substr(sizeof kMagic));
    std::uint32_t version = 0, keyLength = 0, width = 0, height = 0;
    std::string_view storedKey, pixels;
    // The whole key is compared because the file's name is only a hash of its slot: another slot
    // could share it, and a changed icon file keeps it.
    if (!in.get(version) || version != kFormatVersion || !in.get(keyLength) || !in.take(keyLength, storedKey) ||
        storedKey != key)
        return std::nullopt;
    if (!in.get(width) || !in.get(height) || width != std::uint32_t(pixelSize) || height != width) return std::nullopt;
    CachedIcon icon;
    if (!readColors(in, icon.colors)) return std::nullopt;
    // Widened before multiplying; a side of 48 gives 48 * 48 * 4 = 9216 bytes. Bytes left over
    // after the pixels reject the file.
    const std::size_t byteCount = std::size_t(width) * height * 4;
    if (!in.take(byteCount, pixels) || !in.atEnd()) return std::nullopt;
    auto bitmap = std::make_shared<Bitmap>(pixelSize, pixelSize);
    std::memcpy(bitmap->data(), pixels.data(), byteCount);
    icon.bitmap = std::move(bitmap);
    return icon;
}

}  // namespace lumo
