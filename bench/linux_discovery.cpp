// Discovery on Linux against bare baselines measured in the same run:
// - a generated tree of 10,000 desktop entries in 100 folders, scanned into
//   records (kinds and records, no icons), against listing the same folders and
//   reading every file;
// - 2,000 icons (128-pixel PNGs) loaded through the catalog's 8-worker icon queue
//   until every record holds its icon (handed over through the program's own Qt main
//   loop), against decoding the same files on 8 threads;
//   at the default icon size (64: the files are scaled down) and at the largest (128),
//   apart and paired in the same iterations (BM_IconQueueAgainstBareDecode);
// - icon names looked up in icon themes laid out as distributions ship them, on one
//   thread and on 8 at once (what the queue's workers do first for every icon).

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalog/CatalogResources.h"
#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/IconTheme.h"
#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/XdgFileSystem.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
#include "ui/qt/QtRunLoop.h"
#include "realistic_icon.h"

namespace {

using namespace lumo;

constexpr int kFolders = 100;
constexpr int kEntriesPerFolder = 100;
constexpr int kIcons = 2000;
constexpr int kIconSize = 128;

// A desktop entry shaped like the ones distributions ship: a handful of translations.
std::string entryText(int folder, int index, bool withIcon) {
    std::string name = "Application " + std::to_string(folder) + "-" + std::to_string(index);
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n";
    const char* languages[] = {"de", "fr", "es", "it", "ja", "nl", "pl", "pt_BR", "ru", "zh_CN"};
    for (const char* language : languages) {
        text += std::string("Name[") + language + "]=" + name + " (" + language + ")\n";
        text += std::string("Comment[") + language + "]=Does useful things in " + language + "\n";
    }
    text += "Comment=Does useful things\nCategories=Utility;\nKeywords=tool;thing;\nTerminal=false\n";
    if (withIcon) text += "Icon=app-" + std::to_string(folder * kEntriesPerFolder + index) + "\n";
    return text;
}

// Runs work(0) .. work(count - 1) on 8 threads taking the next index as they finish.
void onEightThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;) work(i);
        });
    }
    for (std::thread& w : workers) w.join();
}

// The seconds `work` takes, on the steady clock.
double secondsTaken(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The generated XDG tree, made once per run and removed at exit.
class Tree {
public:
    static Tree& shared() {
        static Tree tree;
        return tree;
    }
    std::string root;
    std::string scanRoot;   // $XDG_DATA_DIRS/applications with 100 folders of 100 entries
    std::string iconRoot;   // 2,000 entries with icons in a second data dir
    std::vector<std::string> folders;

private:
    Tree() {
        char pattern[] = "/tmp/lumo-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        scanRoot = root + "/share/applications";
        iconRoot = root + "/icons-share/applications";
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root + "/share:" + root + "/icons-share").c_str(), 1);
        std::filesystem::create_directories(root + "/home/.local/share/applications");
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = scanRoot + "/group-" + std::to_string(f);
            std::filesystem::create_directories(folder);
            folders.push_back(folder);
            for (int i = 0; i < kEntriesPerFolder; ++i)
                std::ofstream(folder + "/app-" + std::to_string(i) + ".desktop") << entryText(f, i, false);
        }
        makeIcons();
    }
    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void makeIcons() {
        const std::string theme = root + "/icons-share/icons/hicolor";
        std::filesystem::create_directories(theme + "/128x128/apps");
        std::filesystem::create_directories(iconRoot);
        std::ofstream(theme + "/index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=128x128/apps\n\n"
                                                 "[128x128/apps]\nSize=128\nType=Fixed\n";
        onEightThreads(kIcons, [&](std::size_t i) {
            // Drawn icons of their own each, a few thousand colours apiece, as real icons have.
            const int n = static_cast<int>(i);
            const auto bitmap = bench::realisticIcon(kIconSize, n);
            const QImage image(bitmap->data(), kIconSize, kIconSize, bitmap->bytesPerRow(),
                               QImage::Format_RGBA8888_Premultiplied);
            image.save(QString::fromStdString(theme + "/128x128/apps/app-" + std::to_string(n) + ".png"), "PNG");
            std::ofstream(iconRoot + "/app-" + std::to_string(n) + ".desktop")
                << entryText(n / kEntriesPerFolder, n % kEntriesPerFolder, true);
        });
    }
};

// Makes the QCoreApplication of the run, once, before the Qt main loop that needs it.
struct QtApplicationOnce {
    QtApplicationOnce() {
        static int argc = 1;
        static char name[] = "bench_linux_discovery";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
};

// The program's own main loop: icon hand-overs take the way they take in Lumo.
struct QtMainLoop : QtApplicationOnce, QtRunLoop {
    // Runs the loop until `done` answers true, or 600 s have passed (a broken queue does not
    // hang the run). A 1 ms timer wakes the loop now and then: a worker can count itself
    // done after its last hand-over was handled.
    void runUntil(const std::function<bool()>& done) {
        QTimer tick;
        tick.start(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
};

// The main run loop, the preferences store and a quiet log for one benchmark.
template <class Loop>
struct MainThreadSetting {
    Loop loop;
    Preferences prefs;
    LogCapture quiet;
    MainThreadSetting() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
    }
    ~MainThreadSetting() {
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }
};

// What any scan must do at least: list every folder and read every file.
void BM_BareListAndRead(benchmark::State& state) {
    Tree& tree = Tree::shared();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& folder : tree.folders) {
            DIR* dir = ::opendir(folder.c_str());
            while (dirent* item = ::readdir(dir)) {
                if (item->d_name[0] == '.') continue;
                int fd = ::open((folder + "/" + item->d_name).c_str(), O_RDONLY);
                for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += static_cast<std::size_t>(n);
                ::close(fd);
            }
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kEntriesPerFolder);
}
BENCHMARK(BM_BareListAndRead)->Unit(benchmark::kMillisecond);

// The catalog's scan over the tree: kinds from the entries, one record per entry.
// `freshEntries`: a new entry reader per scan (the first scan after launch), else the
// reader of the previous scan (a rescan: unchanged entries are not parsed again).
void scanTree(benchmark::State& state, bool freshEntries) {
    Tree& tree = Tree::shared();
    MainThreadSetting<ManualRunLoop> main;
    Preferences& prefs = main.prefs;
    auto reader = std::make_shared<DesktopEntryReader>();
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (freshEntries) reader = std::make_shared<DesktopEntryReader>();
        auto fileSystem = std::make_unique<XdgFileSystem>(reader, XdgApplicationFolders());
        auto services = std::make_shared<AppServices>();
        services->fileSystem = fileSystem.get();
        auto catalog = std::make_unique<LMAppManager>(services, CatalogFolders{tree.root + "/lumo", tree.root + "/lumo-local"},
                                                      prefs);
        AppList list;
        state.ResumeTiming();
        catalog->scanAppsUnderPath(tree.scanRoot, list, nullptr);
        found = list.size();
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * kFolders * kEntriesPerFolder);
}
void BM_ScanFirst(benchmark::State& state) { scanTree(state, true); }
void BM_Rescan(benchmark::State& state) { scanTree(state, false); }
BENCHMARK(BM_ScanFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond);

std::vector<std::string> iconFiles() {
    Tree& tree = Tree::shared();
    std::vector<std::string> files;
    for (int n = 0; n < kIcons; ++n)
        files.push_back(tree.root + "/icons-share/icons/hicolor/128x128/apps/app-" + std::to_string(n) + ".png");
    return files;
}

// The least any icon loading must do: decode every file, on 8 threads.
void decodeOnEightThreads(const std::vector<std::string>& files) {
    onEightThreads(files.size(), [&](std::size_t i) {
        QImage image = QImageReader(QString::fromStdString(files[i])).read();
        benchmark::DoNotOptimize(std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits());
    });
}

void BM_IconBareDecode8Threads(benchmark::State& state) {
    const std::vector<std::string> files = iconFiles();
    for (auto _ : state) decodeOnEightThreads(files);
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconBareDecode8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Linux provider alone (entry, theme lookup, decode, scaling, centring) on 8 threads:
// what the queue's workers do, without the queue and the colour analysis. The argument is
// the icon size asked for.
void BM_IconProvider8Threads(benchmark::State& state) {
    Tree& tree = Tree::shared();
    auto reader = std::make_shared<DesktopEntryReader>();
    std::vector<std::string> entries;
    for (int n = 0; n < kIcons; ++n) entries.push_back(tree.iconRoot + "/app-" + std::to_string(n) + ".desktop");
    IconThemeProvider icons(reader, IconTheme::forEnvironment("hicolor"));
    std::atomic<int> missing{0};
    for (auto _ : state) {
        onEightThreads(entries.size(), [&](std::size_t i) {
            if (!icons.iconForApplication(entries[i], static_cast<int>(state.range(0)))) ++missing;
        });
    }
    state.counters["missing"] = missing.load();
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconProvider8Threads)->Arg(64)->Arg(kIconSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catalog of the entries with icons, with the Linux services and a main loop,
// ready to load every record's icon at `iconSize` ("maximumIconSize").
class IconQueueSetting {
public:
    explicit IconQueueSetting(int iconSize)
        : _tree(Tree::shared()),
          _reader(std::make_shared<DesktopEntryReader>()),
          _fileSystem(_reader, XdgApplicationFolders()),
          _bundleInfo(_reader, XdgApplicationFolders()),
          _icons(_reader, IconTheme::forEnvironment("hicolor")),
          _services(makeServices()),
          _catalog(_services, CatalogFolders{_tree.root + "/lumo", _tree.root + "/lumo-local"}, _main.prefs) {
        setResourceFolder(std::string(LUMO_SOURCE_DIR) + "/resources");  // the keywords that mark helpers
        _main.prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", _tree.iconRoot}})}));
        _main.prefs.setInteger("maximumIconSize", iconSize);
        _catalog.scanSearchFoldersForAllApps();
    }

    // Every record's icon through the theme lookup, the decode, the 8-worker queue and
    // the hand-over to the main thread, until the queue is empty (each load waits for
    // its hand-over). Answers the seconds the main thread took to queue the loads: the
    // icons decoded meanwhile wait for it.
    double loadEveryIcon() {
        OperationQueue& queue = IconLoader::sharedIconLoader().queue();
        const double queueing = secondsTaken([&] { _catalog.clearIconsForAllApps(); });
        _main.loop.runUntil([&] { return queue.operationCount() == 0; });
        return queueing;
    }

    std::size_t recordCount() const { return _catalog.allApps1D().size(); }
    std::size_t recordsWithIcons() const {
        std::size_t withIcons = 0;
        for (const LMAppRef& app : _catalog.allApps1D())
            if (app->loadedIcon() && app->loadedIcon() != LMApp::dotImage() && app->loadedIcon() != LMApp::notFoundImage())
                ++withIcons;
        return withIcons;
    }

private:
    std::shared_ptr<AppServices> makeServices() {
        auto services = std::make_shared<AppServices>();
        services->fileSystem = &_fileSystem;
        services->bundleInfo = &_bundleInfo;
        services->iconProvider = &_icons;
        return services;
    }

    Tree& _tree;  // first: it sets the XDG environment that the services read
    MainThreadSetting<QtMainLoop> _main;
    std::shared_ptr<DesktopEntryReader> _reader;
    XdgFileSystem _fileSystem;
    DesktopEntryBundleInfo _bundleInfo;
    IconThemeProvider _icons;
    std::shared_ptr<AppServices> _services;
    LMAppManager _catalog;
};

// The argument is the icon size asked for.
void BM_IconQueue(benchmark::State& state) {
    IconQueueSetting setting(static_cast<int>(state.range(0)));
    std::size_t withIcons = 0;
    double queueing = 0;
    for (auto _ : state) {
        queueing += setting.loadEveryIcon();
        state.PauseTiming();
        withIcons = setting.recordsWithIcons();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(setting.recordCount());
    state.counters["withIcons"] = static_cast<double>(withIcons);
    state.counters["queueing_ms"] = 1000 * queueing / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconQueue)->Arg(64)->Arg(kIconSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The queue and the bare decode one right after the other in every iteration, so
// that both meet the same machine: this one's speed changes from second to second.
// The time is the queue's; `ratio` is the median of the iterations' queue / bare
// ratios, `bestRatio` the ratio of the two fastest times. The argument is the icon size.
// Every load after the first is a reload (the catalog's rescan: the icons are cleared
// and loaded again), whose bitmaps reuse the memory of those given up; `firstRatio` is
// the first load's, whose bitmaps all need fresh memory.
void BM_IconQueueAgainstBareDecode(benchmark::State& state) {
    const std::vector<std::string> files = iconFiles();
    IconQueueSetting setting(static_cast<int>(state.range(0)));
    std::vector<double> ratios;
    double bestBare = INFINITY, bestQueue = INFINITY;
    for (auto _ : state) {
        const double bare = secondsTaken([&] { decodeOnEightThreads(files); });
        const double queue = secondsTaken([&] { setting.loadEveryIcon(); });
        state.SetIterationTime(queue);
        ratios.push_back(queue / bare);
        bestBare = std::min(bestBare, bare);
        bestQueue = std::min(bestQueue, queue);
    }
    state.counters["firstRatio"] = ratios.front();
    std::sort(ratios.begin(), ratios.end());
    state.counters["bareBest_ms"] = bestBare * 1000;
    state.counters["queueBest_ms"] = bestQueue * 1000;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["bestRatio"] = bestQueue / bestBare;
    state.counters["withIcons"] = static_cast<double>(setting.recordsWithIcons());
}
BENCHMARK(BM_IconQueueAgainstBareDecode)
    ->Arg(64)
    ->Arg(kIconSize)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A user's icon theme and hicolor as distributions lay them out: ten sizes of five
// kinds each (50 folders), under the last of four base folders (the others do not
// exist, as ~/.icons often does not), with 300 application icons in each apps folder.
// The user's theme inherits hicolor.
class RealisticThemes {
public:
    static RealisticThemes& shared() {
        static RealisticThemes themes;
        return themes;
    }
    std::vector<std::string> bases;

private:
    RealisticThemes() {
        const std::string root = Tree::shared().root + "/themes";
        for (int b = 0; b < 4; ++b) bases.push_back(root + "/base-" + std::to_string(b));
        std::string directories, groups;
        for (int size : kSizes) {
            for (const char* kind : {"actions", "devices", "places", "status", "apps"}) {
                const std::string directory = folderOf(size, kind);
                directories += (directories.empty() ? "" : ",") + directory;
                groups += "[" + directory + "]\nSize=" + std::to_string(size) + "\nType=Fixed\n\n";
            }
        }
        for (const std::string theme : {"Distro", "hicolor"}) {
            const std::string folder = bases.back() + "/" + theme;
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/index.theme") << "[Icon Theme]\nName=" << theme << "\n"
                                                  << (theme == "Distro" ? "Inherits=hicolor\n" : "")
                                                  << "Directories=" << directories << "\n\n" << groups;
            for (int size : kSizes) {
                const std::string apps = folder + "/" + folderOf(size, "apps");
                std::filesystem::create_directories(apps);
                for (int n = 0; n < 300; ++n) std::ofstream(apps + "/" + theme + "-app-" + std::to_string(n) + ".png");
            }
        }
    }
    static std::string folderOf(int size, const char* kind) {
        return std::to_string(size) + "x" + std::to_string(size) + "/" + kind;
    }
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256, 512};
};

// 2,000 look-ups at 64 pixels, half found in the user's theme and half only in hicolor
// (after every folder of the user's theme); on one thread, then on 8 sharing one theme.
void BM_IconThemeLookup(benchmark::State& state) {
    IconTheme theme(RealisticThemes::shared().bases, "Distro", {});
    std::vector<std::string> names;
    for (int n = 0; n < kIcons; ++n) names.push_back((n % 2 ? "hicolor" : "Distro") + std::string("-app-") + std::to_string(n % 300));
    std::atomic<int> missing{0};
    auto lookUp = [&](std::size_t i) {
        if (theme.findIcon(names[i], 64).empty()) ++missing;
    };
    for (auto _ : state) {
        if (state.range(0) == 8) onEightThreads(names.size(), lookUp);
        else for (std::size_t i = 0; i < names.size(); ++i) lookUp(i);
    }
    state.counters["missing"] = missing.load();
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconThemeLookup)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
