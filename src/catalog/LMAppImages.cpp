// The two bundle images of a record, drawn by Lumo as pictures so that the
// core needs no image decoder: "dot" stands in while an icon loads, "notfound"
// when there is none.

#include <mutex>

#include "catalog/LMApp.h"
#include "support/RecordingCanvas.h"

namespace lumo {

namespace {
constexpr double kSide = 128.0;

// A small grey dot in the middle: quiet enough not to flash while icons stream in.
ImageRef drawDot() {
    RecordingCanvas canvas;
    const double d = kSide * 0.18;
    Path dot;
    dot.addOval(Rect{{(kSide - d) / 2, (kSide - d) / 2}, {d, d}});
    canvas.fillPath(dot, Color{0.55, 0.55, 0.55, 0.9});
    return Image::fromPicture(canvas.picture(), Size{kSide, kSide}, "dot");
}

// An empty rounded frame crossed by a slash: plainly "no icon".
ImageRef drawNotFound() {
    RecordingCanvas canvas;
    const double inset = kSide * 0.1;
    Rect tile{{inset, inset}, {kSide - 2 * inset, kSide - 2 * inset}};
    Path frame;
    frame.addRoundedRect(tile, kSide * 0.16, kSide * 0.16);
    canvas.fillPath(frame, Color{0.85, 0.85, 0.85, 0.6});
    canvas.strokePath(frame, Color{0.45, 0.45, 0.45, 1.0}, kSide * 0.04);
    Point a{inset * 2.2, inset * 2.2};
    Point b{kSide - inset * 2.2, kSide - inset * 2.2};
    canvas.drawLine(a, b, Color{0.75, 0.2, 0.2, 1.0}, kSide * 0.06);
    return Image::fromPicture(canvas.picture(), Size{kSide, kSide}, "notfound");
}
}  // namespace

ImageRef LMApp::dotImage() {
    static const ImageRef image = drawDot();
    return image;
}

ImageRef LMApp::notFoundImage() {
    static const ImageRef image = drawNotFound();
    return image;
}

}  // namespace lumo
