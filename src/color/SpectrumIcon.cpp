// The spectrum icon: a picture of the colours that placed an application in the
// colour order. The ring shows the deciding colour; the pie shows the others by
// weight, the first slice centred on the top of the circle.

#include <cstdint>

#include "color/AppColorState.h"
#include "support/RecordingCanvas.h"

namespace lumo {

namespace {

Color entryColor(const Value& entry) {
    Color color = Color::black();
    unarchiveColor(entry["color"], color);
    return color;
}

std::int32_t entryCount(const Value& entry) { return static_cast<std::int32_t>(entry["count"].toInteger()); }

void drawPie(Canvas& canvas, const std::vector<Value>& colors, double side) {
    std::uint32_t sum = 0;
    for (std::size_t k = 1; k < colors.size(); ++k) sum += static_cast<std::uint32_t>(entryCount(colors[k]));
    const auto total = static_cast<std::int32_t>(sum);
    if (total <= 0) return;  // no weights to share the circle out by
    const Point centre{side / 2, side / 2};
    const double radius = 0.8 * side / 2 - 1;
    double start = 0;
    for (std::size_t k = 1; k < colors.size(); ++k) {
        const double sweep = double(entryCount(colors[k])) / total * 360;
        if (k == 1) start = 90 - sweep / 2;
        canvas.fillPath(Path().addPieSlice(centre, radius, start, start + sweep), entryColor(colors[k]));
        start += sweep;
    }
}

void drawRing(Canvas& canvas, const Value& entry, double side) {
    Path ring;
    ring.addOval(Rect{0, 0, side, side});
    ring.addOval(insetRect(Rect{0, 0, side, side}, side / 10, side / 10));
    canvas.fillPath(ring, entryColor(entry), true);
}

}  // namespace

ImageRef AppColorState::spectrumIcon(const ImageRef& icon) const {
    const double side = static_cast<double>(_colorSortParams.iconSize);
    const std::vector<Value>& colors = sortedColors();
    if (_colorSortParams.iconSize == 0 || colors.empty()) return icon;
    RecordingCanvas canvas;
    if (colors.size() > 1) drawPie(canvas, colors, side);
    drawRing(canvas, colors.front(), side);
    return Image::fromPicture(canvas.picture(), Size{side, side}, "spectrum");
}

}  // namespace lumo
