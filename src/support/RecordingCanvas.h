#pragma once
// A canvas that records its operations. The recording is a Picture that tests
// read and that any other canvas can replay.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "support/Canvas.h"
#include "support/Image.h"

namespace lumo {

namespace canvas_op {
struct Save {};
struct Restore {};
struct Translate { double dx, dy; };
struct Scale { double sx, sy; };
struct ClipRect { Rect rect; };
struct ClipPath { Path path; bool evenOdd; };
struct FillRect { Rect rect; Color color; };
struct FillPath { Path path; Color color; bool evenOdd; };
struct StrokePath { Path path; Color color; double lineWidth; };
struct Line { Point from, to; Color color; double lineWidth; };
struct DrawImage { std::shared_ptr<const Image> image; Rect destination; double opacity; Interpolation interpolation; };
struct Text { std::string text; Point origin; TextAttributes attributes; };
}  // namespace canvas_op

using CanvasOp = std::variant<canvas_op::Save, canvas_op::Restore, canvas_op::Translate, canvas_op::Scale,
                              canvas_op::ClipRect, canvas_op::ClipPath, canvas_op::FillRect, canvas_op::FillPath,
                              canvas_op::StrokePath, canvas_op::Line, canvas_op::DrawImage, canvas_op::Text>;

class Picture {
public:
    explicit Picture(std::vector<CanvasOp> ops) : _ops(std::move(ops)) {}
    const std::vector<CanvasOp>& ops() const { return _ops; }
    void replay(Canvas& canvas) const;

    // The operations of one kind, in order (for tests).
    template <typename T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const CanvasOp& op : _ops)
            if (const T* t = std::get_if<T>(&op)) out.push_back(*t);
        return out;
    }

private:
    std::vector<CanvasOp> _ops;
};

class RecordingCanvas : public Canvas {
public:
    using TextMeasurer = std::function<Size(const std::string&, const TextAttributes&)>;

    RecordingCanvas() = default;
    // Text is measured by `measurer`; by default each character is 0.6 em wide and a
    // line 1.2 em tall, which keeps layout tests independent of fonts.
    explicit RecordingCanvas(TextMeasurer measurer) : _measurer(std::move(measurer)) {}

    void save() override { _ops.push_back(canvas_op::Save{}); }
    void restore() override { _ops.push_back(canvas_op::Restore{}); }
    void translate(double dx, double dy) override { _ops.push_back(canvas_op::Translate{dx, dy}); }
    void scale(double sx, double sy) override { _ops.push_back(canvas_op::Scale{sx, sy}); }
    void clipToRect(const Rect& r) override { _ops.push_back(canvas_op::ClipRect{r}); }
    void clipToPath(const Path& p, bool evenOdd = false) override { _ops.push_back(canvas_op::ClipPath{p, evenOdd}); }
    void fillRect(const Rect& r, const Color& c) override { _ops.push_back(canvas_op::FillRect{r, c}); }
    void fillPath(const Path& p, const Color& c, bool evenOdd = false) override {
        _ops.push_back(canvas_op::FillPath{p, c, evenOdd});
    }
    void strokePath(const Path& p, const Color& c, double w) override {
        _ops.push_back(canvas_op::StrokePath{p, c, w});
    }
    void drawLine(Point a, Point b, const Color& c, double w) override {
        _ops.push_back(canvas_op::Line{a, b, c, w});
    }
    void drawImage(const Image& image, const Rect& destination, double opacity,
                   Interpolation interpolation = Interpolation::Default) override;
    void drawText(const std::string& text, Point origin, const TextAttributes& attributes) override {
        _ops.push_back(canvas_op::Text{text, origin, attributes});
    }
    Size measureText(const std::string& text, const TextAttributes& attributes) override;

    const std::vector<CanvasOp>& ops() const { return _ops; }
    void clear() { _ops.clear(); }
    // The recording so far as a picture; the canvas keeps recording afterwards.
    std::shared_ptr<const Picture> picture() const { return std::make_shared<Picture>(_ops); }

    template <typename T>
    std::vector<T> all() const {
        return Picture(_ops).all<T>();
    }

private:
    TextMeasurer _measurer;
    std::vector<CanvasOp> _ops;
};

// Size of text by the default rule of RecordingCanvas.
Size approximateTextSize(const std::string& text, const TextAttributes& attributes);

}  // namespace lumo
