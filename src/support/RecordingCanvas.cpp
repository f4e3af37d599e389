/*
 * Plays a recorded list of drawing operations back on another canvas, and holds the recording
 * steps that take more than storing their arguments. Recorded images are copied, so a picture can
 * be replayed after the caller's image is gone. Measuring text adds nothing to the recording.
 */
#include "support/RecordingCanvas.h"

#include "support/Unicode.h"

namespace lumo {

void Picture::replay(Canvas& canvas) const {
    using namespace canvas_op;
    for (const CanvasOp& op : _ops) {
        std::visit(
            [&canvas](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                // The branches must be `if constexpr`: each operation type has only its own
                // fields, so the others would not compile for it. A type added to CanvasOp without
                // a branch here would be skipped silently.
                if constexpr (std::is_same_v<T, Save>) canvas.save();
                else if constexpr (std::is_same_v<T, Restore>) canvas.restore();
                else if constexpr (std::is_same_v<T, Translate>) canvas.translate(o.dx, o.dy);
                else if constexpr (std::is_same_v<T, Scale>) canvas.scale(o.sx, o.sy);
                else if constexpr (std::is_same_v<T, ClipRect>) canvas.clipToRect(o.rect);
                else if constexpr (std::is_same_v<T, ClipPath>) canvas.clipToPath(o.path, o.evenOdd);
                else if constexpr (std::is_same_v<T, FillRect>) canvas.fillRect(o.rect, o.color);
                else if constexpr (std::is_same_v<T, FillPath>) canvas.fillPath(o.path, o.color, o.evenOdd);
                else if constexpr (std::is_same_v<T, StrokePath>) canvas.strokePath(o.path, o.color, o.lineWidth);
                else if constexpr (std::is_same_v<T, Line>) canvas.drawLine(o.from, o.to, o.color, o.lineWidth);
                else if constexpr (std::is_same_v<T, DrawImage>) {
                    if (o.image) canvas.drawImage(*o.image, o.destination, o.opacity, o.interpolation);
                } else if constexpr (std::is_same_v<T, Text>) canvas.drawText(o.text, o.origin, o.attributes);
            },
            op);
    }
}

void RecordingCanvas::drawImage(const Image& image, const Rect& destination, double opacity,
                                Interpolation interpolation) {
    // The copy is shared by all pictures taken from this recording, since copying the operations
    // copies only the pointer.
    _ops.push_back(canvas_op::DrawImage{std::make_shared<Image>(image), destination, opacity, interpolation});
}

Size RecordingCanvas::measureText(const std::string& text, const TextAttributes& attributes) {
    return _measurer ? _measurer(text, attributes) : approximateTextSize(text, attributes);
}

Size approximateTextSize(const std::string& text, const TextAttributes& attributes) {
    // Counts code points, not bytes: "Café" is five bytes but four characters, so at 10 points it
    // measures 24 by 12.
    double chars = static_cast<double>(toCodePoints(text).size());
    return {chars * 0.6 * attributes.pointSize, 1.2 * attributes.pointSize};
}

}  // namespace lumo
