// One keystroke of type-to-filter over 10,000 applications: the key itself and
// what a redraw then asks of the grid, whether each cell's application matches,
// counting the cells whose look changes from the previous filter.

#include <benchmark/benchmark.h>

#include "grid_fixture.h"

namespace lumo::bench {
namespace {

KeyEvent keyDown(char32_t c) {
    KeyEvent event;
    event.characters = event.charactersIgnoringModifiers = std::u32string(1, c);
    return event;
}

// Marks each cell matching or not; answers how many cells changed.
std::size_t matchCells(const LMIconView& view, std::vector<char>& faded) {
    std::size_t changed = 0;
    for (std::uint64_t r = 0; r < view.rowCount(); ++r)
        for (std::uint64_t c = 0; c < view.colCount(); ++c) {
            const char out = view.isCellKeyFilteredOut(r, c);
            char& cell = faded[r * view.colCount() + c];
            changed += cell != out;
            cell = out;
        }
    return changed;
}

// The first key of a filter: a letter tested against each application's letter set.
void BM_FilterFirstKey(benchmark::State& state) {
    GridBench bench;
    bench.show({bench.makeApps(10000)}, AppGroup::TotalFlat);
    std::vector<char> faded(bench.view->rowCount() * bench.view->colCount(), 0);
    std::size_t changed = 0;
    const char32_t letters[] = {U's', U'm'};
    std::size_t i = 0;
    for (auto _ : state) {
        bench.view->cancelFilterSubstringTimer();  // each key starts a new filter
        bench.view->handleKeyDown(keyDown(letters[i++ % 2]));
        changed = matchCells(*bench.view, faded);
    }
    state.counters["changedCells"] = static_cast<double>(changed);
}
BENCHMARK(BM_FilterFirstKey)->Unit(benchmark::kMicrosecond);

// The second key: a substring search in every name; `accent` names take the
// full Unicode path rather than the ASCII one.
void filterSecondKey(benchmark::State& state, const std::string& accent) {
    GridBench bench;
    bench.show({bench.makeApps(10000, accent)}, AppGroup::TotalFlat);
    std::vector<char> faded(bench.view->rowCount() * bench.view->colCount(), 0);
    std::size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.view->cancelFilterSubstringTimer();
        bench.view->handleKeyDown(keyDown(U's'));
        matchCells(*bench.view, faded);
        state.ResumeTiming();
        bench.view->handleKeyDown(keyDown(U'a'));
        changed = matchCells(*bench.view, faded);
    }
    state.counters["changedCells"] = static_cast<double>(changed);
}
void BM_FilterSecondKeyAsciiNames(benchmark::State& state) { filterSecondKey(state, ""); }
void BM_FilterSecondKeyAccentedNames(benchmark::State& state) { filterSecondKey(state, "\xC3\x89"); }
BENCHMARK(BM_FilterSecondKeyAsciiNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterSecondKeyAccentedNames)->Unit(benchmark::kMicrosecond);

// The first key after something happened to the grid; `prepare` is not timed.
template <typename Prepare>
void filterFirstKeyAfter(benchmark::State& state, Prepare prepare) {
    GridBench bench;
    const AppList apps = bench.makeApps(10000);
    bench.show({apps}, AppGroup::TotalFlat);
    std::vector<char> faded(bench.view->rowCount() * bench.view->colCount(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bench, apps);
        bench.view->cancelFilterSubstringTimer();
        state.ResumeTiming();
        bench.view->handleKeyDown(keyDown(U's'));
        matchCells(*bench.view, faded);
    }
}

// A layout keeps the filter keys of the cells that keep their records.
void BM_FilterFirstKeyAfterLayout(benchmark::State& state) {
    filterFirstKeyAfter(state, [](GridBench& bench, const AppList&) { bench.view->resizeViewForced(false); });
}
BENCHMARK(BM_FilterFirstKeyAfterLayout)->Unit(benchmark::kMicrosecond);

// After the catalog changed, the cells' keys are gathered from the records again.
void BM_FilterFirstKeyAfterCatalogChange(benchmark::State& state) {
    filterFirstKeyAfter(state, [](GridBench& bench, const AppList& apps) { bench.catalog->setAllApps({apps}); });
}
BENCHMARK(BM_FilterFirstKeyAfterCatalogChange)->Unit(benchmark::kMicrosecond);

// Matching through the records themselves, as isAppKeyFilteredOut does, for comparison.
void BM_FilterFirstKeyThroughRecords(benchmark::State& state) {
    GridBench bench;
    bench.show({bench.makeApps(10000)}, AppGroup::TotalFlat);
    const LMIconView& view = *bench.view;
    std::size_t out = 0;
    for (auto _ : state) {
        bench.view->cancelFilterSubstringTimer();
        bench.view->handleKeyDown(keyDown(U's'));
        out = 0;
        for (std::uint64_t r = 0; r < view.rowCount(); ++r)
            for (std::uint64_t c = 0; c < view.colCount(); ++c) out += view.isAppKeyFilteredOut(view.cellAt(r, c).app.get());
    }
    state.counters["filteredOut"] = static_cast<double>(out);
}
BENCHMARK(BM_FilterFirstKeyThroughRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumo::bench

BENCHMARK_MAIN();
