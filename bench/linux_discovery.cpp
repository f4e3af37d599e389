// Discovery on Linux against bare baselines measured in the same run:
// - a generated tree of 10,000 desktop entries in 100 folders, scanned into
//   records (kinds and records, no icons), against listing the same folders and
//   reading every file;
// - 2,000 icons (128-pixel PNGs) loaded through the catalog's 8-worker icon queue
//   until every record holds its icon, against decoding the same files on 8 threads;
//   at the default icon size (64: the files are scaled down) and at the largest (128).

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/XdgFileSystem.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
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

// The main run loop, the preferences store and a quiet log for one benchmark.
struct MainThreadSetting {
    ManualRunLoop loop;
    Preferences prefs;
    LogCapture quiet;
    MainThreadSetting() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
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
    MainThreadSetting main;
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
void BM_IconBareDecode8Threads(benchmark::State& state) {
    const std::vector<std::string> files = iconFiles();
    for (auto _ : state) {
        onEightThreads(files.size(), [&](std::size_t i) {
            QImage image = QImageReader(QString::fromStdString(files[i])).read();
            benchmark::DoNotOptimize(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits());
        });
    }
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

// Every record's icon through the theme lookup, the decode, the 8-worker queue and the
// hand-over to the main thread, until the queue is empty (each load waits for its hand-over).
// The argument is the icon size asked for ("maximumIconSize").
void BM_IconQueue(benchmark::State& state) {
    Tree& tree = Tree::shared();
    MainThreadSetting main;
    ManualRunLoop& loop = main.loop;
    Preferences& prefs = main.prefs;
    auto reader = std::make_shared<DesktopEntryReader>();
    XdgFileSystem fileSystem(reader, XdgApplicationFolders());
    DesktopEntryBundleInfo bundleInfo(reader, XdgApplicationFolders());
    IconThemeProvider icons(reader, IconTheme::forEnvironment("hicolor"));
    auto services = std::make_shared<AppServices>();
    services->fileSystem = &fileSystem;
    services->bundleInfo = &bundleInfo;
    services->iconProvider = &icons;
    LMAppManager catalog(services, CatalogFolders{tree.root + "/lumo", tree.root + "/lumo-local"}, prefs);
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", tree.iconRoot}})}));
    prefs.setInteger("maximumIconSize", state.range(0));
    catalog.scanSearchFoldersForAllApps();
    OperationQueue& queue = IconLoader::sharedIconLoader().queue();
    std::size_t withIcons = 0;
    for (auto _ : state) {
        catalog.clearIconsForAllApps();
        loop.runUntil([&] { return queue.operationCount() == 0; }, 600.0);
        loop.runPending();
        state.PauseTiming();
        withIcons = 0;
        for (const LMAppRef& app : catalog.allApps1D())
            if (app->loadedIcon() && app->loadedIcon() != LMApp::dotImage() && app->loadedIcon() != LMApp::notFoundImage())
                ++withIcons;
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(catalog.allApps1D().size());
    state.counters["withIcons"] = static_cast<double>(withIcons);
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconQueue)->Arg(64)->Arg(kIconSize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
