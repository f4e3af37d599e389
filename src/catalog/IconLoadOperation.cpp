#include "catalog/IconLoadOperation.h"

#include <algorithm>
#include <vector>

#include "catalog/IconCache.h"
#include "catalog/IconHandOver.h"
#include "catalog/IconLoader.h"
#include "catalog/LMApp.h"
#include "color/AppColorState.h"
#include "catalog/StandardPath.h"
#include "platform/IconProvider.h"
#include "support/Image.h"
#include "support/Log.h"

namespace lumo {

namespace {
constexpr const char* kCompletionName = "setIcon:";
// These applications are still shown, with the "notfound" image.
constexpr const char* kNoIconSummary = "%s applications have no icon and are shown with a placeholder.";

// " (it names no icon)": what was missing, when the provider says what the icon is.
std::string whyNoIcon(const std::optional<std::string>& named, const IconSource& source) {
    if (!named) return "";
    if (named->empty()) return " (it names no icon)";
    if (source.empty()) return " (no icon named \"" + *named + "\" is installed)";
    return " (\"" + source.file + "\" could not be read)";
}

// Area-averaging resample of premultiplied pixels: each target pixel is the mean
// of the source pixels it covers (or the nearest one when enlarging).
void resampleInto(const Bitmap& source, Bitmap& target) {
    const int sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = ty * sh / th, y1 = std::max(y0 + 1, (ty + 1) * sh / th);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * sw / tw, x1 = std::max(x0 + 1, (tx + 1) * sw / tw);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int s = 0; s < 4; ++s) sum[s] += source.pixel(x, y)[s];
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            for (int s = 0; s < 4; ++s) target.pixel(tx, ty)[s] = static_cast<std::uint8_t>((sum[s] + n / 2) / n);
        }
    }
}
}  // namespace

IconLoadOperation::IconLoadOperation(std::string path, const ColorSortParams& params, int leastHeldSize,
                                     std::shared_ptr<LMApp> sender, IconProvider* provider, IconCache* cache,
                                     IconHandOver& handOver)
    : _filePath(std::move(path)),
      _params(params),
      _appName(sender ? sender->name() : std::string()),
      _iconSize(std::min<std::uint64_t>(params.iconSize, kMaximumLoadedIconSize)),
      _leastHeldSize(std::max(0, leastHeldSize)),
      _sender(std::move(sender)),
      _provider(provider),
      _cache(cache),
      _handOver(handOver) {}

std::shared_ptr<const Bitmap> IconLoadOperation::fitToSquare(const std::shared_ptr<const Bitmap>& icon, int size) {
    if (!icon || icon->isEmpty() || size <= 0) return nullptr;
    if (icon->width() == size && icon->height() == size) return icon;
    auto fitted = std::make_shared<Bitmap>(size, size);
    resampleInto(*icon, *fitted);
    return fitted;
}

int IconLoadOperation::heldSize() const {
    const int wanted = std::max(_leastHeldSize, IconLoader::sharedIconLoader().drawnIconSize());
    return wanted > 0 ? std::min(wanted, int(kMaximumLoadedIconSize)) : int(_iconSize);
}

void IconLoadOperation::main() {
    _heldSize = heldSize();
    const int analysedSize = static_cast<int>(_iconSize);
    // Read once at the larger of the two sizes, so that neither is enlarged from the other.
    const int readSize = std::max(analysedSize, _heldSize);
    const IconSource source = _provider ? _provider->iconSourceForApplication(_filePath, readSize) : IconSource{};
    const std::optional<IconCacheKey> key = cacheKey(source);
    if (key && deliverFromCache(*key)) return;

    std::shared_ptr<const Bitmap> icon = decode(source, readSize);
    if (!icon || icon->isEmpty()) {
        // The running list asks again at each of its changes: a record's missing icon is
        // counted, and the first of all said in full, once. The path is the application's;
        // the reason says what of its icon was not there.
        if (_sender->noteIconFailure() && IconLoader::sharedIconLoader().skipped().add(kNoIconSummary, _filePath))
            logFormat("%s Error loading icon for path: %s%s", kCompletionName, _filePath.c_str(),
                      whyNoIcon(_provider ? _provider->iconNamedBy(_filePath) : std::nullopt, source).c_str());
        deliverNothing();
        return;
    }
    std::shared_ptr<const Bitmap> analysed = fitToSquare(icon, analysedSize);
    std::shared_ptr<const Bitmap> held = _heldSize == analysedSize ? analysed : fitToSquare(icon, _heldSize);
    if (!analysed || !held) {
        logFormat("Needed to resample the bitmap image, but couldn't create a new bitmap image in %s", __func__);
        deliverNothing();
        return;
    }
    auto colours = std::make_shared<AppColorState>();
    colours->setColorSortParameters(_params, Image::fromBitmap(analysed), _appName);
    analysed.reset();  // only the held size stays
    // The record takes the colours over on the main thread: the file gets a copy, written
    // after the hand-over so that the icon is on its way meanwhile.
    std::vector<HCLColor> found = colours->hclColors()
        ? std::vector<HCLColor>(colours->hclColors(), colours->hclColors() + std::max<std::int64_t>(0, colours->hclColorCount()))
        : std::vector<HCLColor>();
    deliver(held, std::move(colours));
    if (key) _cache->store(*key, std::move(held), std::move(found));
}

std::optional<IconCacheKey> IconLoadOperation::cacheKey(const IconSource& source) const {
    if (!_cache || source.empty()) return std::nullopt;
    const std::optional<IconFileStamp> stamp = stampOfIconFile(source.file);
    if (!stamp) return std::nullopt;
    IconCacheKey key;
    key.source = source;
    key.stamp = *stamp;
    key.pixelSize = _heldSize;
    key.params = _params;
    return key;
}

bool IconLoadOperation::deliverFromCache(const IconCacheKey& key) {
    std::optional<CachedIcon> cached = _cache->lookup(key);
    if (!cached) return false;
    auto colours = std::make_shared<AppColorState>();
    colours->restoreAnalysis(_params, std::move(cached->colors), _appName);
    deliver(cached->bitmap, colours);
    return true;
}

std::shared_ptr<const Bitmap> IconLoadOperation::decode(const IconSource& source, int size) const {
    if (!_provider) return nullptr;
    return source.empty() ? _provider->iconForApplication(_filePath, size) : _provider->iconFromSource(source, size);
}

void IconLoadOperation::deliverNothing() {
    std::shared_ptr<LMApp> sender = _sender;
    _handOver.send([sender] { sender->setIcon(nullptr); }, false);
}

void IconLoadOperation::deliver(const std::shared_ptr<const Bitmap>& held, std::shared_ptr<AppColorState> colours) {
    std::shared_ptr<LMApp> sender = _sender;
    // Unnamed: nothing asks a loaded icon for its name, and thousands of records would
    // each hold their entry's file name a second time.
    ImageRef image = Image::fromBitmap(held);
    // Paced: a bounded number of icons, each at the size it is drawn, wait in flight.
    _handOver.sendPaced([sender, image, colours] { sender->setIcon(image, std::move(*colours)); });
}

}  // namespace lumo
