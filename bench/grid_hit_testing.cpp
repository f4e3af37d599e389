// coordsOfPoint over a full grid: 256 x 256 cells of a flat list, and bunches
// side by side, at points spread over the whole view.

#include <benchmark/benchmark.h>

#include <random>

#include "grid_fixture.h"

namespace lumo::bench {
namespace {

std::vector<Point> pointsOver(Size size, std::size_t count) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(0, size.width), y(0, size.height);
    std::vector<Point> points(count);
    for (Point& p : points) p = Point{x(random), y(random)};
    return points;
}

void hitTest(benchmark::State& state, GridBench& bench) {
    const std::vector<Point> points = pointsOver(bench.view->viewSize(), 4096);
    std::size_t i = 0, cells = 0;
    for (auto _ : state) {
        const Coords place = bench.view->coordsOfPoint(points[i++ % points.size()]);
        cells += place.hasCell();
        benchmark::DoNotOptimize(place);
    }
    state.counters["rows"] = static_cast<double>(bench.view->rowCount());
    state.counters["cols"] = static_cast<double>(bench.view->colCount());
    state.counters["hitCells%"] = 100.0 * static_cast<double>(cells) / static_cast<double>(std::max<std::size_t>(i, 1));
}

void BM_CoordsOfPointFullFlatGrid(benchmark::State& state) {
    GridBench bench;
    bench.show({bench.makeApps(65536)}, AppGroup::TotalFlat);
    hitTest(state, bench);
}
BENCHMARK(BM_CoordsOfPointFullFlatGrid);

void BM_CoordsOfPointFullBunchedGrid(benchmark::State& state) {
    GridBench bench;
    bench.show(bench.makeBunches(65536, 1024), AppGroup::Total);
    hitTest(state, bench);
}
BENCHMARK(BM_CoordsOfPointFullBunchedGrid);

// The pointer moving over a full grid: the place, the selection and its
// notification with the application's rectangle.
void BM_MouseMovedFullFlatGrid(benchmark::State& state) {
    GridBench bench;
    bench.show({bench.makeApps(65536)}, AppGroup::TotalFlat);
    const std::vector<Point> points = pointsOver(bench.view->viewSize(), 4096);
    std::size_t i = 0;
    for (auto _ : state) {
        MouseEvent event;
        event.locationInWindow = points[i++ % points.size()];
        bench.view->myMouseMoved(event);
    }
}
BENCHMARK(BM_MouseMovedFullFlatGrid);

}  // namespace
}  // namespace lumo::bench

BENCHMARK_MAIN();
