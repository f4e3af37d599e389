// The icon cache's reading at start-up, in the two forms it could take: one small
// file per icon (what Lumo does: written whole and renamed, so two Lumos can fill
// it and a damaged file costs one icon), against one file holding every icon,
// mapped into memory once. Eight threads take the icons, as the icon queue's
// workers do; the page cache is warm, as at a later start. Arg: how many icons.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "catalog/IconCache.h"
#include "catalog/IconCacheFile.h"
#include "fakes/TempFolder.h"
#include "support/AtomicFile.h"

namespace {

using namespace lumo;

constexpr int kSide = 16;  // the size a panel of thousands draws
constexpr int kWorkers = 8;

IconCacheKey keyFor(int i) {
    IconCacheKey key;
    key.source = {"/usr/share/icons/hicolor/64x64/apps/app-" + std::to_string(i) + ".png", "hicolor"};
    key.stamp.size = 4096 + std::uint64_t(i);
    key.stamp.inode = 100000 + std::uint64_t(i);
    key.pixelSize = kSide;
    return key;
}

// Runs `take(i)` for every icon, split over the workers; answers how many were found.
template <typename Take>
int takeAll(int count, Take take) {
    std::atomic<int> next{0}, found{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) found += take(i) ? 1 : 0;
        });
    for (std::thread& worker : workers) worker.join();
    return found.load();
}

void BM_OneFilePerIcon(benchmark::State& state) {
    const int count = int(state.range(0));
    testing::TempFolder folder;
    IconCache cache(folder.file("lumo"));
    auto bitmap = std::make_shared<const Bitmap>(kSide, kSide);
    for (int i = 0; i < count; ++i) cache.store(keyFor(i), bitmap, std::vector<HCLColor>(6));
    for (auto _ : state) {
        const int found = takeAll(count, [&](int i) { return cache.lookup(keyFor(i)).has_value(); });
        if (found != count) state.SkipWithError("an icon was not found");
    }
}
BENCHMARK(BM_OneFilePerIcon)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneMappedFile(benchmark::State& state) {
    const int count = int(state.range(0));
    testing::TempFolder folder;
    Bitmap bitmap(kSide, kSide);
    HCLColor colors[6] = {};
    // Records one after the other, each led by its key's hash and its length.
    std::string all;
    for (int i = 0; i < count; ++i) {
        const std::string text = keyFor(i).text();
        const std::string record = encodeIconCacheFile(text, bitmap, colors, 6);
        const std::uint64_t name = iconCacheHash(text);
        const std::uint32_t length = std::uint32_t(record.size());
        all.append(reinterpret_cast<const char*>(&name), sizeof name);
        all.append(reinterpret_cast<const char*>(&length), sizeof length).append(record);
    }
    const std::string path = folder.file("icons.cache");
    writeFileAtomically(path, all, WriteDurability::Unsynced);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        void* mapped = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        const std::string_view bytes(static_cast<const char*>(mapped), std::size_t(info.st_size));
        // The index a reader must build before it can find any icon.
        std::unordered_map<std::uint64_t, std::string_view> index;
        for (std::size_t at = 0; at + 12 <= bytes.size();) {
            std::uint64_t name = 0;
            std::uint32_t length = 0;
            std::memcpy(&name, bytes.data() + at, sizeof name);
            std::memcpy(&length, bytes.data() + at + 8, sizeof length);
            index.emplace(name, bytes.substr(at + 12, length));
            at += 12 + length;
        }
        const int found = takeAll(count, [&](int i) {
            const std::string text = keyFor(i).text();
            const auto record = index.find(iconCacheHash(text));
            return record != index.end() && decodeIconCacheFile(record->second, text, kSide).has_value();
        });
        ::munmap(mapped, std::size_t(info.st_size));
        if (found != count) state.SkipWithError("an icon was not found");
    }
}
BENCHMARK(BM_OneMappedFile)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
