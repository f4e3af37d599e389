/*
 * Records the blank icon, a white frame and a white bar on one canvas and returns the picture as
 * an image, with the frame and bar scaled to the icon's size.
 */
#include "shell/DockProgressIcon.h"

#include <algorithm>

#include "support/RecordingCanvas.h"

namespace lumo {

namespace {
constexpr double kSideWithoutBlank = 128;
}

ImageRef dockProgressIcon(std::int64_t step, std::int64_t count, const ImageRef& blank) {
    if (count <= 0) return nullptr;
    const Size size = blank ? blank->size() : Size{kSideWithoutBlank, kSideWithoutBlank};
    const double w = size.width, h = size.height;
    RecordingCanvas canvas;
    if (blank) canvas.drawImage(*blank, {0, 0, w, h}, 1.0);
    const Rect frame{w / 12, h / 12, 5 * w / 6, 5 * h / 6};
    canvas.strokeRect(frame, Color::white(), 1);
    const Rect inner{frame.origin.x + 1, frame.origin.y + 1, frame.size.width - 2, frame.size.height - 2};
    // A step past the last still stays inside the frame.
    const double steps = static_cast<double>(std::clamp<std::int64_t>(step, 0, count));
    // At 128 points the inside is about 104.67 wide, so step 3 of 4 gives a bar 78.5 wide; step 0
    // gives an empty one.
    canvas.fillRect({inner.origin.x, inner.origin.y, inner.size.width / count * steps, inner.size.height},
                    Color::white());
    return Image::fromPicture(canvas.picture(), size, "lumo_progress");
}

}  // namespace lumo
