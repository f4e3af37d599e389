// Drawing the icon grid: a whole grid of 2,000 icons, the redraw that a
// selection change asks for (the two cells it touches), and the redraws that
// filter keys ask for (the cells whose fading they turn).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/fakes/FakeViewHost.h"
#include "../tests/fakes/FakeWorkspace.h"
#include "catalog/LMAppManager.h"
#include "grid/GridNotifications.h"
#include "grid/IconGridPainter.h"
#include "grid/LMIconView.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

constexpr std::size_t kAppCount = 2000;
constexpr std::size_t kScanFolders = 4;
// 2,000 / 20 makes every 100th application a running one: 0, 100, 200 and so on.
constexpr std::size_t kRunningCount = 20;
constexpr std::size_t kExcludedCount = 50;

// The Total group of 2,000 applications in four scan folders, a few running and
// a few excluded, so that every rule of a cell has something to decide.
class DrawBench {
public:
    // Defaults are registered before the catalog and the view are made, and the catalog is filled
    // before the view shows its group, so the first layout already has all the applications.
    DrawBench() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        LMIconView::registerDefaults(prefs);
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
        services->workspace = &workspace;
        // The folders do not exist, so the applications come from fillCatalog() alone and not from
        // lists on the machine.
        catalog = std::make_unique<LMAppManager>(services, CatalogFolders{"/nonexistent/user", "/nonexistent/local"},
                                                 prefs);
        // Stands in for the enclosing panel: the host's frame follows the size the view wants. It
        // is registered before the view is set up so that resizes asked for during setup are
        // caught too.
        NotificationCenter::defaultCenter().addObserver(
            this, kSubviewNeedsResizingNotification, [this](const Notification&) { host.frame = view->viewSize(); });
        host.maxSize = Size{2400, 1500};
        fillCatalog();
        view = std::make_unique<LMIconView>(catalog.get(), &host, prefs);
        view->awakeFromNib();
        view->setGroupToShow(AppGroup::Total);
        painter = std::make_unique<IconGridPainter>(*view, host);
    }
    // Takes things down in reverse order of use: the painter refers to the view, and the view to
    // the catalog. The observer has to be removed by hand, since the notification centre outlives
    // this object and the callback captures it.
    ~DrawBench() {
        painter.reset();
        view.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        catalog.reset();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }

    // The whole grid, as last sized by the resize notification.
    Rect bounds() const { return Rect(Point{0, 0}, host.frame); }

    ManualRunLoop loop;
    Preferences prefs;
    LogCapture quiet;
    testing::FakeWorkspace workspace;
    std::shared_ptr<AppServices> services = std::make_shared<AppServices>();
    std::unique_ptr<LMAppManager> catalog;
    testing::FakeViewHost host;
    std::unique_ptr<LMIconView> view;
    std::unique_ptr<IconGridPainter> painter;

private:
    void fillCatalog() {
        AppColumns columns(kScanFolders);
        for (std::size_t i = 0; i < kAppCount; ++i) {
            const std::string path = "/usr/share/applications/App " + std::to_string(i) + ".desktop";
            // Deals the applications out in turn: number 13 goes to column 1, position 3. Each
            // column ends up with 500.
            columns[i % kScanFolders].push_back(catalog->appForPath(path));
            if (i % (kAppCount / kRunningCount) == 0) workspace.addRunning(path);
        }
        catalog->setAllApps(columns);
        catalog->rebuildDependentApps();
        // Takes every third entry of column 1, up to position 147 of 500. Position j there is
        // application 4j + 1, so these are 1, 13, 25 and so on to 589. The running ones are all
        // multiples of 100 and sit in column 0, so no application is both running and excluded.
        for (std::size_t i = 0; i < kExcludedCount; ++i) catalog->excludeApp(columns[1][i * 3]);
        // The workspace was filled without the catalog being told; this one call lets it take in
        // the running applications.
        catalog->runningAppsListDidChange();
    }
};

// A canvas that only counts, to tell the painter's own cost from the recording's.
class CountingCanvas : public Canvas {
public:
    // State changes are accepted but not counted; only calls that put something on the canvas are.
    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void scale(double, double) override {}
    void clipToRect(const Rect&) override {}
    void clipToPath(const Path&, bool) override {}
    void fillRect(const Rect&, const Color&) override { ++operations; }
    void fillPath(const Path&, const Color&, bool) override { ++operations; }
    void strokePath(const Path&, const Color&, double) override { ++operations; }
    void drawLine(Point, Point, const Color&, double) override { ++operations; }
    void drawImage(const Image&, const Rect&, double, Interpolation) override { ++operations; }
    void drawText(const std::string&, Point, const TextAttributes&) override { ++operations; }
    // Has to give a plausible size even though nothing is drawn, because callers may place text by
    // it.
    Size measureText(const std::string& text, const TextAttributes& attributes) override {
        return approximateTextSize(text, attributes);
    }
    // Never reset, so it adds up over all iterations of a benchmark.
    std::size_t operations = 0;
};

void BM_DrawWholeGrid(benchmark::State& state) {
    DrawBench bench;
    RecordingCanvas canvas;
    for (auto _ : state) {
        // Emptied on each pass, so the recording does not grow with the iterations and the "ops"
        // figure below describes a single drawing.
        canvas.clear();
        bench.painter->drawRect(canvas, bench.bounds());
        benchmark::DoNotOptimize(canvas.ops().data());
    }
    state.counters["cells"] = static_cast<double>(bench.view->rowCount() * bench.view->colCount());
    state.counters["ops"] = static_cast<double>(canvas.ops().size());
}
BENCHMARK(BM_DrawWholeGrid)->Unit(benchmark::kMicrosecond);

void BM_DrawWholeGridWithoutRecording(benchmark::State& state) {
    DrawBench bench;
    CountingCanvas canvas;
    for (auto _ : state) {
        bench.painter->drawRect(canvas, bench.bounds());
        benchmark::DoNotOptimize(canvas.operations);
    }
    // The total divided by the passes gives the operations of one drawing.
    state.counters["ops/draw"] = static_cast<double>(canvas.operations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawWholeGridWithoutRecording)->Unit(benchmark::kMicrosecond);

// The pointer moves between two cells; each move redraws the two cells it touches.
void BM_DrawSelectionChange(benchmark::State& state) {
    DrawBench bench;
    RecordingCanvas canvas;
    // Two cells that touch at a corner only. Switching between them makes each step a real change
    // of selection.
    const Coords places[] = {Coords::cell(3, 5), Coords::cell(4, 6)};
    std::size_t next = 0;
    for (auto _ : state) {
        // Leaves only the rectangles that this move asks for.
        bench.host.redrawnRects.clear();
        bench.view->selectCoords(places[next]);
        next ^= 1;
        const std::vector<Rect>& pieces = bench.host.redrawnRects;
        // The union of two diagonal neighbours spans a block of four cells, so the separate pieces
        // are passed along with it to tell the painter which parts really need drawing.
        Rect dirty;
        for (const Rect& piece : pieces) dirty = unionRect(dirty, piece);
        canvas.clear();
        bench.painter->drawRect(canvas, dirty, pieces);
        benchmark::DoNotOptimize(canvas.ops().data());
    }
    // Counts the images of the last redraw only, since the canvas is cleared on each pass.
    state.counters["images"] = static_cast<double>(canvas.all<canvas_op::DrawImage>().size());
}
BENCHMARK(BM_DrawSelectionChange)->Unit(benchmark::kMicrosecond);

// "1", "12", Backspace, Backspace: each key, then the drawing of the cells it asked for,
// as the widget would paint them. A whole-grid redraw per key is BM_DrawWholeGrid.
void BM_DrawFilterKeys(benchmark::State& state) {
    DrawBench bench;
    RecordingCanvas canvas;
    // The two deletions undo the two digits, so the filter is empty again after each round and
    // every iteration starts from the same state.
    const char32_t keys[] = {U'1', U'2', KeyCharacter::Delete, KeyCharacter::Delete};
    std::size_t pieces = 0, images = 0;
    for (auto _ : state) {
        for (char32_t c : keys) {
            KeyEvent key;
            key.characters = key.charactersIgnoringModifiers = std::u32string(1, c);
            bench.host.redrawnRects.clear();
            bench.view->handleKeyDown(key);
            Rect dirty;
            for (const Rect& piece : bench.host.redrawnRects) dirty = unionRect(dirty, piece);
            canvas.clear();
            bench.painter->drawRect(canvas, dirty, bench.host.redrawnRects);
            // Summed over all keys, unlike the selection benchmark's figure, because the four keys
            // ask for different amounts of drawing.
            pieces += bench.host.redrawnRects.size();
            images += canvas.all<canvas_op::DrawImage>().size();
        }
    }
    // Four keys to an iteration: 100 iterations give 400 keys, and the counters are averages over
    // those.
    const auto keyCount = static_cast<double>(state.iterations() * std::size(keys));
    state.counters["rects/key"] = static_cast<double>(pieces) / keyCount;
    state.counters["images/key"] = static_cast<double>(images) / keyCount;
}
BENCHMARK(BM_DrawFilterKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumo

BENCHMARK_MAIN();
