#pragma once
// A painter on a real grid and catalog: fake workspace and host, a fresh
// preferences store with the grid's and the panel's defaults, a virtual clock.
// Drawing goes into a RecordingCanvas; the helpers find what was drawn for a cell.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/LMAppManager.h"
#include "fakes/FakeViewHost.h"
#include "fakes/FakeWorkspace.h"
#include "fakes/TempFolder.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "grid/IconGridPainter.h"
#include "grid/LMIconView.h"
#include "support/ManualRunLoop.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "support/RecordingCanvas.h"

namespace lumo::testing {

class IconGridPainterFixture : public ::testing::Test {
protected:
    IconGridPainterFixture() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
        services = std::make_shared<AppServices>();
        services->workspace = &workspace;
        catalog = std::make_unique<LMAppManager>(services, CatalogFolders{folder.file("user"), folder.file("local")},
                                                 prefs);
        NotificationCenter::defaultCenter().addObserver(this, kSubviewNeedsResizingNotification,
                                                        [this](const Notification&) { host.frame = view->viewSize(); });
    }
    ~IconGridPainterFixture() override {
        painter.reset();
        view.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        catalog.reset();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }

    LMAppRef app(const std::string& name) {
        LMAppRef record = catalog->appForPath("/apps/" + name + ".desktop");
        record->findLetters();
        return record;
    }
    AppList apps(const std::vector<std::string>& names) {
        AppList list;
        for (const std::string& name : names) list.push_back(app(name));
        return list;
    }
    // The scan's result: the Total (5, 6) and Included (1, 2) groups show it.
    void scanFound(AppColumns columns) {
        catalog->setAllApps(std::move(columns));
        catalog->rebuildDependentApps();
    }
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
        view = std::make_unique<LMIconView>(catalog.get(), &host);
        view->awakeFromNib();
        view->setGroupToShow(group);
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

    static KeyEvent key(char32_t c) {
        KeyEvent event;
        event.characters = event.charactersIgnoringModifiers = std::u32string(1, c);
        return event;
    }

    ManualRunLoop loop;
    Preferences prefs;
    TempFolder folder;
    FakeWorkspace workspace;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<LMAppManager> catalog;
    FakeViewHost host;
    std::unique_ptr<LMIconView> view;
    std::unique_ptr<IconGridPainter> painter;
};

}  // namespace lumo::testing
