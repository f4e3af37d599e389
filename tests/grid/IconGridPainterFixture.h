#pragma once
// A painter on the grid fixture's real grid and catalog, with the panel's
// defaults registered as the panel would. Drawing goes into a RecordingCanvas;
// the helpers find what was drawn for a cell.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/GridFixture.h"
#include "grid/IconGridPainter.h"
#include "support/PreferenceTable.h"
#include "support/RecordingCanvas.h"

namespace lumo::testing {

class IconGridPainterFixture : public GridFixture {
protected:
    IconGridPainterFixture() { prefs.registerDefaults(defaultsRegisteredBy(Registrar::Panel)); }
    // The painter refers to the view, which the grid fixture destroys.
    ~IconGridPainterFixture() override { painter.reset(); }

    // Favourites in bunches, as the user would drop them.
    void favorites(const std::vector<std::vector<std::string>>& bunches) {
        for (std::size_t b = 0; b < bunches.size(); ++b)
            for (const std::string& name : bunches[b])
                catalog->moveApp(app(name), AppGroup::Favorites, static_cast<std::int64_t>(b), kAtEnd);
    }
    void setRunning(const std::vector<std::string>& names) {
        for (const std::string& name : names) workspace.addRunning("/apps/" + name + ".desktop");
        catalog->runningAppsListDidChange();
    }
    void show(std::int64_t group) {
        painter.reset();
        makeView(group);
        painter = std::make_unique<IconGridPainter>(*view, host);
    }
    Rect bounds() const { return Rect(Point{0, 0}, host.frame); }

    // Draws the whole view into a fresh recording.
    RecordingCanvas draw() const {
        RecordingCanvas canvas;
        painter->drawRect(canvas, bounds());
        return canvas;
    }

    // Where the cell of `name` is; fails the test when it has none.
    Coords cellOf(const std::string& name) {
        const Coords place = view->coordsOfApp(app(name).get());
        EXPECT_TRUE(place.hasCell()) << name << " has no cell";
        return place;
    }
    Rect cellRect(const Coords& place) const { return view->cellAt(place.row, place.col).rect; }
    Rect iconRect(const Coords& place) const {
        const double p = static_cast<double>(view->cellPadding());
        return insetRect(cellRect(place), p, p);
    }

    // The images drawn inside a rectangle (a cell), in drawing order.
    static std::vector<canvas_op::DrawImage> imagesIn(const RecordingCanvas& canvas, const Rect& area) {
        std::vector<canvas_op::DrawImage> found;
        for (const canvas_op::DrawImage& op : canvas.all<canvas_op::DrawImage>())
            if (containsRect(area, op.destination)) found.push_back(op);
        return found;
    }
    // The opacity of the one icon drawn in `name`'s cell; nothing when there is not exactly one.
    std::optional<double> iconOpacity(const RecordingCanvas& canvas, const std::string& name) {
        const std::vector<canvas_op::DrawImage> found = imagesIn(canvas, cellRect(cellOf(name)));
        if (found.size() != 1) return std::nullopt;
        return found.front().opacity;
    }
    // The filled paths that lie inside a rectangle, by their points.
    static std::vector<canvas_op::FillPath> fillsIn(const RecordingCanvas& canvas, const Rect& area) {
        std::vector<canvas_op::FillPath> found;
        for (const canvas_op::FillPath& op : canvas.all<canvas_op::FillPath>()) {
            bool inside = !op.path.isEmpty();
            for (const Path::Element& e : op.path.elements())
                if (e.op != Path::Op::Close && e.op != Path::Op::Arc)
                    inside = inside && e.point.x >= area.minX() && e.point.x <= area.maxX() &&
                             e.point.y >= area.minY() && e.point.y <= area.maxY();
            if (inside) found.push_back(op);
        }
        return found;
    }
    static std::vector<Point> pointsOf(const Path& path) {
        std::vector<Point> points;
        for (const Path::Element& e : path.elements())
            if (e.op == Path::Op::MoveTo || e.op == Path::Op::LineTo) points.push_back(e.point);
        return points;
    }
    static bool isTriangle(const Path& path) { return pointsOf(path).size() == 3 && path.elements().size() == 4; }

    std::unique_ptr<IconGridPainter> painter;
};

}  // namespace lumo::testing
