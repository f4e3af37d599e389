// The catalog's hot list operations at 1,000 and 10,000 applications, one in
// ten of them excluded: rebuilding the derived lists, sorting every group by
// name and by colour, and reading "AllApplications.plist".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "catalog/LMAppManager.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
#include "support/PropertyList.h"

namespace {

using namespace lumo;

// A catalog in a temporary folder with `count` applications in 4 columns and a
// tenth of them on the exclusion list.
class BenchCatalog {
public:
    // The run loop and the preferences store are set as the process-wide ones before the catalog
    // is made, and both point at members of this object. The lists travel through real files:
    // written first, then read back by the catalog's own readers, then combined by one rebuild.
    explicit BenchCatalog(int count) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumo-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, hence the writable
        // string.
        _folder = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(_folder + "/Lumo");
        RunLoop::setMain(&_loop);
        Preferences::setStandard(&_prefs);
        LMAppManager::registerDefaults(_prefs);
        _catalog = std::make_unique<LMAppManager>(nullptr, CatalogFolders{_folder + "/Lumo", _folder + "/local"}, _prefs);
        // A fixed seed gives each run of the program the same names, so that timings compare like
        // with like.
        std::mt19937 random(7);
        const char* words[] = {"Photo", "Mail", "Text", "Code", "Music", "Chess", "Map", "Note", "Calc", "Term"};
        ValueArray columns(4), excluded;
        for (int i = 0; i < count; ++i) {
            std::string name = std::string(words[random() % 10]) + " " + std::to_string(random() % 100000) + " " +
                               words[random() % 10];
            std::string path = "/usr/share/applications/c" + std::to_string(i % 4) + "/" + name + ".desktop";
            columns[i % 4].mutableArray().push_back(Value(path));
            // At 1,000 applications this takes 100. The indices 0, 10, 20, 30 fall in columns 0,
            // 2, 0, 2, so columns 1 and 3 have no excluded entry.
            if (i % 10 == 0) excluded.push_back(Value(path));
        }
        writePropertyListFile(_folder + "/Lumo/AllApplications.plist", Value(columns));
        writePropertyListFile(_folder + "/Lumo/ExcludedApplications.plist", Value(excluded));
        _catalog->readAllAppsFromDisk();
        _catalog->readExcludedApps1DFromDisk();
        // Runs after both reads because the derived lists depend on both.
        _catalog->rebuildDependentApps();
    }
    ~BenchCatalog() {
        // The catalog goes first, while the store and the run loop it was made with are still in
        // place.
        _catalog.reset();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(_folder, ec);
    }
    LMAppManager& catalog() { return *_catalog; }
    Preferences& prefs() { return _prefs; }
    // Scrambles the columns so that each sort has work to do.
    void shuffle() {
        // Works on a copy and hands it back. Applications change places within their own column
        // only, and the derived lists are rebuilt to follow the new order.
        AppColumns columns = _catalog->allApps();
        for (AppList& column : columns) std::shuffle(column.begin(), column.end(), _random);
        _catalog->setAllApps(std::move(columns));
        _catalog->rebuildDependentApps();
    }

private:
    std::string _folder;
    ManualRunLoop _loop;
    Preferences _prefs;
    std::unique_ptr<LMAppManager> _catalog;
    // Carries on from one shuffle to the next, so successive sorts get different orders.
    std::mt19937 _random{11};
};

void BM_RebuildDependentApps(benchmark::State& state) {
    BenchCatalog bench(static_cast<int>(state.range(0)));
    for (auto _ : state) bench.catalog().rebuildDependentApps();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sortAll(benchmark::State& state, std::int64_t order) {
    BenchCatalog bench(static_cast<int>(state.range(0)));
    bench.prefs().setInteger("groupContentsSortOrder", order);
    for (auto _ : state) {
        // Without a fresh shuffle, every sort after the first would get sorted input. The pause
        // keeps the shuffle and its rebuild out of the time.
        state.PauseTiming();
        bench.shuffle();
        state.ResumeTiming();
        bench.catalog().sortAllArrays();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortAllArraysByName(benchmark::State& state) { sortAll(state, 1); }
void BM_SortAllArraysByColor(benchmark::State& state) { sortAll(state, 2); }

void BM_ReadAllAppsFromDisk(benchmark::State& state) {
    BenchCatalog bench(static_cast<int>(state.range(0)));
    // Reads the file written by the constructor again on each pass; the exclusion list is not read
    // here.
    for (auto _ : state) bench.catalog().readAllAppsFromDisk();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RebuildDependentApps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAllArraysByName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAllArraysByColor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllAppsFromDisk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
