// The icon cache: a later start takes its icons and colours from the cache
// without decoding, and whatever makes a cached icon wrong (another file, a
// replaced file, other parameters, a damaged cache file) sends the load back to
// the icon file, with the right icon and colours and no crash. A cache that
// cannot be written is said once; two Lumos writing the same cache never read
// a torn or foreign icon.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "fakes/CatalogFixture.h"
#include "catalog/IconCache.h"
#include "catalog/IconCacheFile.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

namespace lumo::testing {
namespace {

// Loads the same icons again and again over one cache folder and checks that a cached icon looks
// exactly like a decoded one. A test makes an application with a one-colour icon file, calls
// start() once per launch of Lumo and reads the result through seen(). The decode counter tells
// whether the cache or the icon file supplied the icon. start() waits for the load and then for
// the cache's writes, so the next start finds finished files. Two tests go below this level, one
// to the encoded bytes and one to two caches that share a folder.
struct Rgb {
    std::uint8_t r, g, b;
};
// One is mostly red and the other mostly blue, so an icon taken from the wrong file shows at its
// centre pixel.
constexpr Rgb kRed{220, 30, 30}, kBlue{30, 60, 220};

// What a user sees of a loaded icon: its pixels and its place in the colour order.
struct LoadedIcon {
    // The defaults describe an icon that did not load, and seen() returns them unchanged in that
    // case.
    bool loaded = false;
    int side = 0;
    std::array<std::uint8_t, 4> centre{};
    double colorSortValue = 0;
    std::int64_t colorCount = 0;
    std::vector<double> hues;
};

class IconCacheTest : public CatalogFixture {
protected:
    IconCacheTest() : cache(std::make_unique<IconCache>(temp.file("cache/lumo"))) {
        // The services hold a plain pointer to a cache that this fixture owns, so whoever replaces
        // the cache must set the pointer again.
        services->iconCache = cache.get();
        // The loader is shared by the whole process, so a size left over from another test would
        // change what is loaded here.
        IconLoader::sharedIconLoader().setDrawnIconSize(0);
    }

    // An application whose icon file holds `colour`.
    std::string application(const std::string& name, Rgb colour) {
        const std::string path = bundle(name + ".app");
        writeIconFile(name, colour);
        // The bundle does not carry its icon; this call ties its path to the icon file. Calling
        // application() again with the same name also restores that tie.
        icons.setIconFile(path, iconFile(name));
        return path;
    }
    std::string iconFile(const std::string& name) const { return temp.file("icons/" + name + ".rgb"); }
    void writeIconFile(const std::string& name, Rgb colour) {
        // One byte per channel, so every icon file made here is three bytes long and file size
        // alone cannot tell two colours apart.
        temp.write("icons/" + name + ".rgb", std::string{char(colour.r), char(colour.g), char(colour.b)});
    }

    // One start of Lumo as far as icons go: a fresh record loads its icon, and the
    // cache's files are written before the next start looks at them.
    LMAppRef start(const std::string& path, const ColorSortParams& p = defaultParams()) {
        // A new record has no icon yet, so whatever it shows comes from the cache or the file and
        // not from an earlier start.
        LMAppRef app = LMApp::make(path, services);
        app->setIconParameters(p);
        drainIconQueue();
        // The writes follow from the load, so the icon queue is drained first. The pointer is null
        // while decodedWithoutCache() runs.
        if (services->iconCache) services->iconCache->finishWrites();
        return app;
    }
    static ColorSortParams defaultParams() {
        ColorSortParams p;
        p.iconSize = 32;
        p.colorfulness = 0.2f;
        p.lightness = 0.1f;
        return p;
    }
    static LoadedIcon seen(const LMAppRef& app) {
        LoadedIcon icon;
        icon.loaded = app->hasLoadedIcon() && app->icon()->bitmap();
        if (!icon.loaded) return icon;
        const Bitmap& bitmap = *app->icon()->bitmap();
        icon.side = bitmap.width();
        // The icons have a single colour, so the centre pixel stands for the whole picture.
        const std::uint8_t* px = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
        icon.centre = {px[0], px[1], px[2], px[3]};
        icon.colorSortValue = app->colorSortValue();
        icon.colorCount = app->hclColorCount();
        for (std::int64_t i = 0; i < app->hclColorCount(); ++i) icon.hues.push_back(app->hclColors()[i].hue);
        return icon;
    }
    // The icon as a load without any cache makes it.
    LoadedIcon decodedWithoutCache(const std::string& path, const ColorSortParams& p = defaultParams()) {
        // Takes the cache away for one load and puts it back. That load adds one to the decode
        // count, so a test that compares counts has to read the number again afterwards.
        services->iconCache = nullptr;
        LoadedIcon icon = seen(start(path, p));
        services->iconCache = cache.get();
        return icon;
    }
    static void expectSame(const LoadedIcon& a, const LoadedIcon& b, const std::string& what) {
        // A fatal check ends just this helper and not the calling test. It protects the
        // comparisons below from matching two icons that both failed to load.
        ASSERT_TRUE(a.loaded && b.loaded) << what;
        EXPECT_EQ(a.side, b.side) << what;
        EXPECT_EQ(a.centre, b.centre) << what;
        // Compared exactly and not within a tolerance: going through the cache may not change the
        // value at all.
        EXPECT_EQ(a.colorSortValue, b.colorSortValue) << what;
        EXPECT_EQ(a.colorCount, b.colorCount) << what;
        EXPECT_EQ(a.hues, b.hues) << what;
    }
    static std::array<std::uint8_t, 4> opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> files;
        // With the error code, a cache folder that does not exist gives an empty list and not an
        // exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(temp.file("cache/lumo/icons"), ec))
            files.push_back(entry.path().string());
        return files;
    }

    std::unique_ptr<IconCache> cache;
};

TEST_F(IconCacheTest, ALaterStartTakesTheIconAndItsColoursFromTheCacheWithoutDecoding) {
    const std::string path = application("Mail", kRed);
    const LoadedIcon first = seen(start(path));
    ASSERT_EQ(icons.decodeCount(), 1u);
    ASSERT_EQ(first.centre, opaque(kRed));
    ASSERT_GT(first.colorCount, 0) << "the analysis found the icon's colour";
    ASSERT_EQ(cacheFiles().size(), 1u);

    const LMAppRef again = start(path);
    EXPECT_EQ(icons.decodeCount(), 1u) << "the second start decodes nothing";
    // The record counts its own analyses. Zero means the colours came along with the cached icon.
    EXPECT_EQ(again->colorState().analysisCount(), 0u) << "nor analyses the colours again";
    expectSame(seen(again), first, "the cached icon");
}

TEST_F(IconCacheTest, WhatChangedSinceTheIconWasCachedSendsTheLoadBackToTheFile) {
    struct Case {
        const char* what;
        // Changes the world after the first start; answers the parameters of the second.
        std::function<ColorSortParams(const std::string& path)> change;
        Rgb expected;
    };
    const std::vector<Case> cases = {
        {"the icon file rewritten with another colour",
         [this](const std::string&) {
             // The new contents have the same length as the old, so the file's time has to reveal
             // the change.
             writeIconFile("Icon", kBlue);
             timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};  // an older time than before: only "other" counts
             ::utimensat(AT_FDCWD, iconFile("Icon").c_str(), times, 0);
             return defaultParams();
         },
         kBlue},
        {"the icon file replaced by one of the same size and time",
         [this](const std::string&) {
             struct stat before {};
             ::stat(iconFile("Icon").c_str(), &before);
             // Written beside the original while that still exists, so the two are different files
             // on disk. With size and modification time made equal, the file's identity is what
             // remains to tell them apart.
             const std::string other = temp.write("icons/other.rgb", std::string{char(kBlue.r), char(kBlue.g), char(kBlue.b)});
             timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, other.c_str(), times, 0);
             // The times are copied before this step, because a rename keeps the modification time
             // of the file it moves.
             std::filesystem::rename(other, iconFile("Icon"));
             return defaultParams();
         },
         kBlue},
        {"the entry naming another icon file",
         [this](const std::string& path) {
             writeIconFile("Other", kBlue);
             // The first icon file stays as it was, so a cache that checked just that file would
             // still serve red.
             icons.setIconFile(path, iconFile("Other"));
             return defaultParams();
         },
         kBlue},
        {"another colour analysis parameter",
         [](const std::string&) {
             ColorSortParams p = defaultParams();
             // The pixels stay red; the stored colours are what no longer fits, as they were
             // worked out with 0.2.
             p.colorfulness = 0.5f;
             return p;
         },
         kRed},
        {"another analysed icon size",
         [](const std::string&) {
             ColorSortParams p = defaultParams();
             p.iconSize = 48;
             return p;
         },
         kRed},
        {"another size the grid draws at",
         [](const std::string&) {
             // This changes the shared loader and not the parameters, so it is undone before each
             // case and once more after the loop.
             IconLoader::sharedIconLoader().setDrawnIconSize(16);
             return defaultParams();
         },
         kRed},
        {"another icon theme",
         [this](const std::string&) {
             // The same icon file is used under both themes, so the theme's name by itself has to
             // make the cached entry unusable.
             icons.setTheme("Adwaita");
             return defaultParams();
         },
         kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no cached icon and no icon files, so nothing stored by the case
        // before can answer its first start.
        std::filesystem::remove_all(temp.file("cache"));
        std::filesystem::remove_all(temp.file("icons"));
        icons.setTheme("hicolor");
        IconLoader::sharedIconLoader().setDrawnIconSize(0);
        const std::string path = application("Icon", kRed);
        start(path);
        const std::size_t decodedBefore = icons.decodeCount();

        const ColorSortParams params = c.change(path);
        const LoadedIcon changed = seen(start(path, params));
        EXPECT_EQ(icons.decodeCount(), decodedBefore + 1) << "decoded again";
        EXPECT_EQ(changed.centre, opaque(c.expected));
        expectSame(changed, decodedWithoutCache(path, params), "as a load without cache gives it");

        // Read again here, because the comparison without a cache has just decoded once more.
        const std::size_t decodedAfter = icons.decodeCount();
        expectSame(seen(start(path, params)), changed, "the cache keeps the new icon");
        EXPECT_EQ(icons.decodeCount(), decodedAfter) << "and serves it at the next start";
    }
    IconLoader::sharedIconLoader().setDrawnIconSize(0);
}

TEST_F(IconCacheTest, ADamagedCacheFileIsDecodedAgainAndReplaced) {
    struct Case {
        const char* what;
        // Receives the intact bytes of this icon's cache file and those of another icon's, and
        // returns what is written in their place.
        std::function<std::string(const std::string& bytes, const std::string& foreign)> damage;
    };
    // The cases range from a single changed bit to a file of the wrong kind. The last one is well
    // formed in itself, so it can be refused only because it was made for another icon.
    const std::vector<Case> cases = {
        {"one byte flipped in the pixels", [](std::string b, const std::string&) { b[b.size() - 20] ^= 0x40; return b; }},
        {"one byte flipped in the checksum", [](std::string b, const std::string&) { b.back() ^= 1; return b; }},
        {"cut in half", [](const std::string& b, const std::string&) { return b.substr(0, b.size() / 2); }},
        {"empty", [](const std::string&, const std::string&) { return std::string(); }},
        {"a byte added", [](const std::string& b, const std::string&) { return b + "x"; }},
        {"not a cache file", [](const std::string&, const std::string&) { return std::string(200, '\xff'); }},
        {"the whole file of another icon", [](const std::string&, const std::string& foreign) { return foreign; }},
    };
    const std::string path = application("Notes", kRed);
    const std::string otherPath = application("Other", kBlue);
    const LoadedIcon good = seen(start(path));
    start(otherPath);
    std::string file, foreign;
    // The files are told apart by their contents: the one that contains the name Notes belongs to
    // the first application. This way the test need not know how cache files are named.
    for (const std::string& candidate : cacheFiles())
        (readWholeFile(candidate)->find("Notes") != std::string::npos ? file : foreign) = candidate;
    ASSERT_FALSE(file.empty());
    const std::string intact = *readWholeFile(file), foreignBytes = *readWholeFile(foreign);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileAtomically(file, c.damage(intact, foreignBytes)));
        const std::size_t decodedBefore = icons.decodeCount();
        expectSame(seen(start(path)), good, "the icon read from its file");
        EXPECT_EQ(icons.decodeCount(), decodedBefore + 1);
        // Compared byte for byte, so storing the same icon twice has to give identical files. It
        // also leaves an intact file for the next case to damage.
        EXPECT_EQ(*readWholeFile(file), intact) << "the cache file is made again";
    }
}

TEST_F(IconCacheTest, EveryCutOfACacheFileIsRefused) {
    Bitmap bitmap(4, 4);
    // The pixel lies off the diagonal, so rows and columns swapped in the encoding would make the
    // bitmaps differ.
    bitmap.setStraightPixel(1, 2, 10, 20, 30, 255);
    HCLColor colors[2];
    colors[0].count = 7;
    colors[0].hue = 120;
    colors[1].count = 3;
    const std::string bytes = encodeIconCacheFile("key", bitmap, colors, 2);
    const std::optional<CachedIcon> whole = decodeIconCacheFile(bytes, "key", 4);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole->bitmap, bitmap);
    ASSERT_EQ(whole->colors.count, 2u);
    EXPECT_EQ(whole->colors.colors[0].hue, 120);
    EXPECT_EQ(whole->colors.colors[1].count, 3u);
    // Tries each length from 0 up to one byte short of the whole; the full length was accepted
    // above.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(decodeIconCacheFile(std::string_view(bytes).substr(0, length), "key", 4)) << length << " bytes";
    // The bytes are intact here. The key and the size the caller asks for must match as well.
    EXPECT_FALSE(decodeIconCacheFile(bytes, "other key", 4)) << "made for another key";
    EXPECT_FALSE(decodeIconCacheFile(bytes, "key", 8)) << "of another size";
}

TEST_F(IconCacheTest, ACacheFolderThatCannotBeWrittenIsSaidOnceAndIconsStillLoad) {
    // A plain file where a parent folder is needed makes the cache folder impossible to create,
    // even for a user whose permissions allow writing anywhere.
    temp.write("blocked", "a file where the cache folder should be");
    cache = std::make_unique<IconCache>(temp.file("blocked/lumo"));
    // Replacing the cache destroyed the old one, so until this line the services point to an
    // object that is gone.
    services->iconCache = cache.get();
    // The capture begins after the cache is made, so the one message counted below has to come
    // from using it.
    LogCapture log;
    const std::vector<std::pair<std::string, Rgb>> apps = {{"A", kRed}, {"B", kBlue}, {"C", kRed}};
    for (int round = 0; round < 2; ++round)
        for (const auto& [name, colour] : apps) {
            const std::string path = application(name, colour);
            const LoadedIcon icon = seen(start(path));
            ASSERT_TRUE(icon.loaded) << name;
            EXPECT_EQ(icon.centre, opaque(colour)) << name;
            EXPECT_GT(icon.colorCount, 0) << name;
        }
    // Two rounds of three applications, with nothing kept from the first round for the second.
    EXPECT_EQ(icons.decodeCount(), 6u) << "without a cache every start decodes";
    EXPECT_EQ(log.count("icon cache"), 1u) << "the folder is said once";
    EXPECT_TRUE(log.contains(temp.file("blocked/lumo")));
}

TEST_F(IconCacheTest, TwoLumosWritingOneCacheNeverReadATornOrForeignIcon) {
    constexpr int kIcons = 12, kRounds = 150, kThreadsPerLumo = 4;
    // Two separate objects on one folder stand for two running programs: they share the files but
    // no state in memory.
    IconCache first(temp.file("shared/lumo")), second(temp.file("shared/lumo"));
    struct Stored {
        IconCacheKey key;
        Bitmap bitmap;
        HCLColor color;
    };
    std::vector<Stored> stored;
    // The key, pixels, count and hue all follow from i, so a mix-up is visible. Icon 3 has red 60,
    // count 4 and hue 30. The largest red is 11 x 20 = 220, which still fits a byte.
    for (int i = 0; i < kIcons; ++i) {
        Stored s{IconCacheKey{}, Bitmap(24, 24), HCLColor{}};
        s.key.source = {"/icons/" + std::to_string(i) + ".png", "hicolor"};
        s.key.stamp.size = std::uint64_t(i);
        s.key.pixelSize = 24;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) s.bitmap.setStraightPixel(x, y, std::uint8_t(i * 20), std::uint8_t(x), 7, 255);
        s.color.count = std::uint64_t(i + 1);
        s.color.hue = i * 10.0;
        stored.push_back(std::move(s));
    }
    // The threads count into atomics, and the checks are made on the main thread once they have
    // all been joined.
    std::atomic<int> wrong{0}, hits{0};
    std::vector<std::thread> lumos;
    for (int t = 0; t < 2 * kThreadsPerLumo; ++t)
        lumos.emplace_back([&, t] {
            // Odd threads use one cache and even threads the other, four each.
            IconCache& cache = t % 2 ? second : first;
            for (int round = 0; round < kRounds; ++round) {
                // Neighbouring threads meet on the same icon a round apart: thread 0 in round 1
                // and thread 1 in round 0 both write icon 1, through different caches.
                const Stored& write = stored[(round + t) % kIcons];
                cache.store(write.key, std::make_shared<const Bitmap>(write.bitmap), {write.color});
                // Steps of 7 over 12 icons reach all of them: thread 0 reads 0, 7, 2, 9 and so on,
                // mostly not the icon it has just written.
                const Stored& read = stored[(round * 7 + t) % kIcons];
                // Finding nothing is allowed while writes are under way; finding the wrong pixels
                // or colour is not.
                if (std::optional<CachedIcon> found = cache.lookup(read.key)) {
                    ++hits;
                    if (!(*found->bitmap == read.bitmap) || found->colors.count != 1 ||
                        found->colors.colors[0].hue != read.color.hue)
                        ++wrong;
                }
            }
        });
    for (std::thread& lumo : lumos) lumo.join();
    first.finishWrites();
    second.finishWrites();
    EXPECT_EQ(wrong.load(), 0);
    // Without a single hit the zero above would prove nothing.
    EXPECT_GT(hits.load(), 0);
    for (const Stored& s : stored)
        for (IconCache* cache : {&first, &second}) {
            // After the writes have finished a miss is no longer allowed: both caches must find
            // all the icons, whichever of them stored them.
            const std::optional<CachedIcon> found = cache->lookup(s.key);
            ASSERT_TRUE(found) << s.key.source.file;
            EXPECT_EQ(*found->bitmap, s.bitmap);
        }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file("shared/lumo/icons"))) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << "no write left half done";
        ++files;
    }
    // One file per key, however many times and by however many threads it was written.
    EXPECT_EQ(files, std::size_t(kIcons));
}

}  // namespace
}  // namespace lumo::testing
