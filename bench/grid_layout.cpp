// Laying a group out: choosing rows, columns and the icon size, filling the
// lookup table and building the rectangles, for flat lists and for bunches.

#include <benchmark/benchmark.h>

#include "grid_fixture.h"

namespace lumo::bench {
namespace {

// Lays the shown group out again, as a catalog change or a new screen does.
void layOut(benchmark::State& state, GridBench& bench) {
    for (auto _ : state) {
        bench.view->resizeViewForced(true);
        benchmark::DoNotOptimize(bench.view->cellAt(0, 0));
    }
    state.counters["rows"] = static_cast<double>(bench.view->rowCount());
    state.counters["cols"] = static_cast<double>(bench.view->colCount());
    state.counters["bunches"] = static_cast<double>(bench.view->bunchCount());
}

void BM_LayoutFlat(benchmark::State& state) {
    GridBench bench;
    bench.show({bench.makeApps(static_cast<std::size_t>(state.range(0)))}, AppGroup::TotalFlat);
    layOut(state, bench);
}
BENCHMARK(BM_LayoutFlat)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Bunches of 50 applications (40 or 200 bunches), as bands of columns.
void BM_LayoutBunches(benchmark::State& state) {
    GridBench bench;
    bench.show(bench.makeBunches(static_cast<std::size_t>(state.range(0)), 50), AppGroup::Total);
    layOut(state, bench);
}
BENCHMARK(BM_LayoutBunches)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Switching between the bunched and the flat view of the same applications puts
// other records into most cells: the cost of a layout that rewrites the table.
void BM_LayoutSwitchingBunchedAndFlat(benchmark::State& state) {
    GridBench bench;
    bench.show(bench.makeBunches(static_cast<std::size_t>(state.range(0)), 50), AppGroup::Total);
    bool flat = false;
    for (auto _ : state) {
        flat = !flat;
        bench.view->setGroupToShow(flat ? AppGroup::TotalFlat : AppGroup::Total);
        benchmark::DoNotOptimize(bench.view->cellAt(0, 0));
    }
}
BENCHMARK(BM_LayoutSwitchingBunchedAndFlat)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumo::bench

BENCHMARK_MAIN();
