// Icon files that appear, change or go while Lumo runs: the records whose icon
// goes by a changed name load it again, once per burst of changes, through the
// icon cache's checks and the colour analysis; the others are left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "catalog/IconCache.h"
#include "fakes/CatalogFixture.h"
#include "support/NotificationCenter.h"

namespace lumo::testing {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kRed{220, 30, 30}, kBlue{30, 60, 220};

// Sets only the names and leaves the rest of the changes at its defaults, so a test that wants
// every record reloaded sets that flag itself.
IconChanges named(std::initializer_list<const char*> names) {
    IconChanges changes;
    for (const char* name : names) changes.names.insert(name);
    return changes;
}

// Holds one real cache over a temporary directory for the whole test. The cases of one test
// therefore share the cache, the catalog and the list of decoded files.
class IconFilesChangedTest : public CatalogFixture {
protected:
    IconFilesChangedTest() : cache(std::make_unique<IconCache>(temp.file("cache/lumo"))) {
        services->iconCache = cache.get();
        // The loader is shared by the whole process, so the size is set here for each test and not
        // left as an earlier one had it.
        IconLoader::sharedIconLoader().setDrawnIconSize(0);
        prefs.setInteger("maximumIconSize", 32);
    }
    // An ASSERT that fails leaves the test body before its own removeObserver. The observer refers
    // to locals of that body, so it is removed here as well.
    ~IconFilesChangedTest() override { NotificationCenter::defaultCenter().removeObserver(this); }

    // An application giving the icon name `iconName`, its file holding `colour` (or no file).
    LMAppRef application(const std::string& name, const std::string& iconName, std::optional<Rgb> colour) {
        const std::string path = bundle(name + ".app");
        setIconFile(iconName, colour);
        // The path is given even when no file exists, so a file that appears later is found under
        // the same path and name.
        icons.setIconFile(path, iconFile(iconName));
        icons.setIconName(path, iconName);
        return catalog().appForPath(path);
    }
    std::string iconFile(const std::string& iconName) const { return temp.file("icons/" + iconName + ".rgb"); }
    void setIconFile(const std::string& iconName, std::optional<Rgb> colour) {
        std::error_code ec;
        std::filesystem::remove(iconFile(iconName), ec);  // a new file, as an install makes it
        // Each file is exactly three bytes, one per channel, so a red file and a blue one have the
        // same size and differ only in content and file times.
        if (colour) temp.write("icons/" + iconName + ".rgb", std::string{char(colour->r), char(colour->g), char(colour->b)});
    }
    // The catalog with these records, their icons loaded as at start.
    void startWith(const AppList& apps) {
        // Runs once per test, although a test may start with new records several times.
        if (!awake) catalog().awakeFromNib();  // it follows the icons for the colour order
        awake = true;
        catalog().setAllApps({apps});
        catalog().loadIconsForApps(catalog().allApps1D());
        drainIconQueue();
    }
    // Counts attempts by full path. A missing file counts too, while an icon taken from the cache
    // adds nothing.
    std::size_t decodesOf(const std::string& iconName) const {
        const std::vector<std::string> all = icons.decoded();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), iconFile(iconName)));
    }
    static std::optional<Rgb> centre(const LMAppRef& app) {
        // A record without a loaded icon still answers icon() with the not-found image, so
        // hasLoadedIcon() is asked first to keep that image from passing as a picture.
        if (!app->hasLoadedIcon() || !app->icon()->bitmap()) return std::nullopt;
        const Bitmap& bitmap = *app->icon()->bitmap();
        const std::uint8_t* px = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
        return Rgb{px[0], px[1], px[2]};
    }
    // Lets the reload's timer come due and takes the icons it loads.
    void settle(double seconds = 1.0) {
        // The timer must fire first, because it is what queues the loads; draining before it would
        // leave them in the queue.
        loop.advance(seconds);
        drainIconQueue();
    }

    // Owned here; the services get only the plain pointer set in the constructor.
    std::unique_ptr<IconCache> cache;
    bool awake = false;
};

bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(IconFilesChangedTest, TheRecordOfAChangedIconLoadsItAgainWithItsColours) {
    struct Case {
        const char* what;
        // An empty colour means that no file exists at that point.
        std::optional<Rgb> before, after;
    };
    const Case cases[] = {
        {"installed after its entry", std::nullopt, kRed},
        {"replaced by another picture", kRed, kBlue},
        {"removed", kRed, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the element's position in the array, giving icon-0, icon-1 and
        // icon-2. Separate names keep one case's cached icons and decode counts out of the next.
        const std::string name = std::string("icon-") + std::to_string(&c - cases);
        LMAppRef app = application(name, name, c.before);
        LMAppRef other = application(name + "-other", name + "-other", kRed);
        startWith({app, other});
        ASSERT_EQ(centre(app).has_value(), c.before.has_value());
        if (c.before) {
            ASSERT_TRUE(*centre(app) == *c.before);
        }
        const double sortValueBefore = app->colorSortValue();
        const std::size_t otherDecodes = decodesOf(name + "-other");
        int changesPosted = 0;
        // Hears the changes of every record and counts only this one's. The counter lives for one
        // pass of the loop, so the observer is removed before the pass ends.
        NotificationCenter::defaultCenter().addObserver(this, kAppIconChangedNotification, [&](const Notification& n) {
            if (n.object == app.get()) ++changesPosted;
        });

        setIconFile(name, c.after);
        catalog().iconFilesChanged(named({name.c_str()}));
        EXPECT_TRUE(catalog().isIconFileReloadPending());
        settle();

        EXPECT_FALSE(catalog().isIconFileReloadPending());
        ASSERT_EQ(centre(app).has_value(), c.after.has_value());
        if (c.after) {
            EXPECT_TRUE(*centre(app) == *c.after) << "the cached icon of the old file is not taken";
            EXPECT_GT(app->hclColorCount(), 0) << "the new icon's colours are analysed";
            // Only the red to blue case has colours on both sides to compare.
            if (c.before) {
                EXPECT_NE(app->colorSortValue(), sortValueBefore);
            }
        } else {
            EXPECT_EQ(app->icon(), LMApp::notFoundImage());
        }
        EXPECT_GE(changesPosted, 1) << "the colour order hears of it";
        EXPECT_TRUE(catalog().isColorSortTimerPending());
        EXPECT_EQ(decodesOf(name + "-other"), otherDecodes) << "an icon of another name is not read again";
        NotificationCenter::defaultCenter().removeObserver(this);
        // The run loop is shared by the cases, so time moves on here before the next one looks for
        // a pending colour sort.
        loop.advance(2.0);
    }
}

TEST_F(IconFilesChangedTest, ABurstOfChangesIsOneReloadASecondAfterTheLast) {
    LMAppRef app = application("Late", "lateicon", std::nullopt);
    startWith({app});
    ASSERT_FALSE(app->hasLoadedIcon());
    // The failed attempt at the missing file is the first decode, so a count of 2 further down
    // means exactly one reload.
    ASSERT_EQ(decodesOf("lateicon"), 1u);

    // An install writes its files one after another, the application's icon among them.
    setIconFile("lateicon", kRed);
    // Changes come 0.4 seconds apart, less than the second of quiet, and the eight rounds take 3.2
    // seconds, short of the five at which a reload no longer waits.
    for (int i = 0; i < 8; ++i) {
        catalog().iconFilesChanged(named({"lateicon", "another-package-icon"}));
        settle(0.4);
        ASSERT_EQ(decodesOf("lateicon"), 1u) << "nothing is reloaded while the files keep coming";
    }
    // The last change is now 0.4 + 0.5 = 0.9 seconds old; the next half second takes it to 1.4,
    // past the second of quiet.
    settle(0.5);
    EXPECT_EQ(decodesOf("lateicon"), 1u) << "the second of quiet is not over yet";
    settle(0.5);
    EXPECT_EQ(decodesOf("lateicon"), 2u) << "one reload for the whole burst";
    ASSERT_TRUE(centre(app).has_value());
    EXPECT_TRUE(*centre(app) == kRed);
    settle(5.0);
    EXPECT_EQ(decodesOf("lateicon"), 2u);
}

TEST_F(IconFilesChangedTest, ALongInstallShowsItsIconsWhileItGoesOn) {
    LMAppRef app = application("Late", "lateicon", std::nullopt);
    startWith({app});
    setIconFile("lateicon", kRed);
    double elapsed = 0;
    // A change every half second never leaves a second of quiet, so only the longest wait can
    // bring the reload. It is due after ten rounds, at 5.0 seconds; the limit of 5.5 allows one
    // more, and 8.0 ends the loop if no icon comes.
    while (!app->hasLoadedIcon() && elapsed < 8.0) {
        catalog().iconFilesChanged(named({"lateicon"}));
        settle(0.5);
        elapsed += 0.5;
    }
    EXPECT_TRUE(app->hasLoadedIcon()) << "files kept coming for 8 seconds";
    EXPECT_LE(elapsed, 5.5) << "the reload waits five seconds at the most";
}

TEST_F(IconFilesChangedTest, LostCountReloadsEveryRecordOnceAndTheCacheSparesTheUnchanged) {
    LMAppRef a = application("A", "a", kRed);
    LMAppRef b = application("B", "b", kBlue);
    startWith({a, b});
    // Lets the cache finish its writes first, so the decode counts below do not depend on how far
    // they had got.
    cache->finishWrites();
    const std::size_t decodes = icons.decodeCount();
    setIconFile("b", kRed);
    IconChanges lost;
    lost.everything = true;
    catalog().iconFilesChanged(lost);
    settle();
    EXPECT_EQ(decodesOf("a"), 1u) << "the unchanged file comes from the cache";
    // One more decode in all, with none of them for "a", leaves "b" as the only file read again.
    EXPECT_EQ(icons.decodeCount(), decodes + 1);
    ASSERT_TRUE(centre(b).has_value());
    EXPECT_TRUE(*centre(b) == kRed);
}

TEST_F(IconFilesChangedTest, NoChangeOrNoRecordOfTheNameReloadsNothing) {
    LMAppRef app = application("A", "a", kRed);
    startWith({app});
    const ImageRef icon = app->icon();
    // An empty set of changes does not even start the timer, whereas for an unknown name only the
    // outcome is checked.
    catalog().iconFilesChanged(IconChanges{});
    EXPECT_FALSE(catalog().isIconFileReloadPending());
    catalog().iconFilesChanged(named({"b"}));
    settle();
    // The icon itself is compared as well, since a reload answered by the cache would not show in
    // the decode count.
    EXPECT_EQ(app->icon(), icon);
    EXPECT_EQ(decodesOf("a"), 1u);
}

}  // namespace
}  // namespace lumo::testing
