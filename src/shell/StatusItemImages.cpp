#include "shell/StatusItemImages.h"

#include <algorithm>

#include "support/RecordingCanvas.h"

namespace lumo {

namespace {

// Lumo's icon: a three-by-three grid of rounded tiles, the launcher's grid in small.
ImageRef gridIcon(const Color& color, const std::string& name) {
    constexpr double tile = 4, gap = 1, first = 1;
    RecordingCanvas canvas;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            canvas.fillRoundedRect({first + col * (tile + gap), first + row * (tile + gap), tile, tile}, 1, color);
    return Image::fromPicture(canvas.picture(), {kStatusItemImageSide, kStatusItemImageSide}, name);
}

}  // namespace

ImageRef statusItemImageNamed(const std::string& name) {
    if (name == kStatusItemBlackImage) return gridIcon(Color::black(), name);
    if (name == kStatusItemWhiteImage) return gridIcon(Color::white(), name);
    return nullptr;
}

ImageRef progressImage(std::int32_t step, std::int32_t count, const Color& color) {
    if (count == 0) return nullptr;
    // A step past the end (or before the start) still fits the frame.
    const double fraction = std::clamp(static_cast<double>(step) / count, 0.0, 1.0);
    RecordingCanvas canvas;
    // The frame is the one-point ring just inside (1, 1, 14, 14), filled: a stroke
    // centred on the edges would smear over two pixels and bevel the corners.
    canvas.fillPath(Path().addRect({1, 1, 14, 14}).addRect({2, 2, 12, 12}), color, true);
    canvas.fillRect({2, 2, 12 * fraction, 12}, color);
    return Image::fromPicture(canvas.picture(), {kStatusItemImageSide, kStatusItemImageSide});
}

}  // namespace lumo
