#include "catalog/IconLoadOperation.h"

#include <algorithm>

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

IconLoadOperation::IconLoadOperation(std::string path, const ColorSortParams& params, std::shared_ptr<LMApp> sender,
                                     IconProvider* provider, IconHandOver& handOver)
    : _filePath(std::move(path)),
      _params(params),
      _appName(sender ? sender->name() : std::string()),
      _iconSize(std::min<std::uint64_t>(params.iconSize, kMaximumLoadedIconSize)),
      _sender(std::move(sender)),
      _provider(provider),
      _handOver(handOver) {}

std::shared_ptr<const Bitmap> IconLoadOperation::fitToSquare(const std::shared_ptr<const Bitmap>& icon, int size) {
    if (!icon || icon->isEmpty() || size <= 0) return nullptr;
    if (icon->width() == size && icon->height() == size) return icon;
    auto fitted = std::make_shared<Bitmap>(size, size);
    resampleInto(*icon, *fitted);
    return fitted;
}

void IconLoadOperation::main() {
    const int size = static_cast<int>(_iconSize);
    std::shared_ptr<const Bitmap> icon = _provider ? _provider->iconForApplication(_filePath, size) : nullptr;
    std::shared_ptr<LMApp> sender = _sender;
    if (!icon || icon->isEmpty()) {
        // The running list asks again at each of its changes: a record's missing icon is
        // counted, and the first of all said in full, once.
        if (sender->noteIconFailure() &&
            IconLoader::sharedIconLoader().skipped().add("Skipped %s entries without an icon in all."))
            logFormat("%s Error loading icon for path: %s", kCompletionName, _filePath.c_str());
        _handOver.send([sender] { sender->setIcon(nullptr); }, false);
        return;
    }
    std::shared_ptr<const Bitmap> bitmap = fitToSquare(icon, size);
    if (!bitmap) {
        logFormat("Needed to resample the bitmap image, but couldn't create a new bitmap image in %s", __func__);
        _handOver.send([sender] { sender->setIcon(nullptr); }, false);
        return;
    }
    ImageRef image = Image::fromBitmap(bitmap, lastPathComponent(_filePath));
    auto colours = std::make_shared<AppColorState>();
    colours->setColorSortParameters(_params, image, _appName);
    // Waiting here keeps at most one rendered bitmap per worker in flight.
    _handOver.send([sender, image, colours] { sender->setIcon(image, std::move(*colours)); }, true);
}

}  // namespace lumo
