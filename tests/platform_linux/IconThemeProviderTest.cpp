// Application icons decoded into square premultiplied bitmaps, from many threads.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <atomic>
#include <thread>
#include <vector>

#include "DesktopEntryTestFixture.h"
#include "platform/linux/IconThemeProvider.h"

namespace lumo {
namespace {

using testing::XdgTree;

// Needs the folder to exist already, since QImage does not create it; hence the folder() calls
// before it in the fixture.
void writePng(const std::string& path, int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

// Four bytes in the order red, green, blue, alpha, with colour already multiplied by alpha.
std::vector<int> samples(const Bitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Lays out a small data folder of icons and desktop entries. An entry reaches its icon by a theme
// name or by an absolute path, and the tests look applications up by the path of their entry.
class IconThemeProviderTest : public ::testing::Test {
protected:
    IconThemeProviderTest() {
        // The scalable folder covers sizes 8 to 512, so the SVG matches a request for 128 as it
        // is, while the 48x48 bitmaps have to be scaled for it.
        tree.write("sys1/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,scalable/apps\n\n[48x48/apps]\nSize=48\n\n"
                   "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n");
        tree.folder("sys1/icons/hicolor/48x48/apps");
        tree.folder("sys1/pixmaps");
        tree.folder("elsewhere");
        writePng(tree.path("sys1/icons/hicolor/48x48/apps/wide.png"), 64, 32, QColor(255, 0, 0));
        writePng(tree.path("sys1/icons/hicolor/48x48/apps/glassy.png"), 48, 48, QColor(255, 0, 0, 128));
        tree.write("sys1/icons/hicolor/scalable/apps/vector.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='#0000ff'/></svg>");
        // The header gives width, height, number of colours and characters per pixel: 2 by 2
        // pixels, one colour, one character each.
        tree.write("sys1/pixmaps/old.xpm",
                   "/* XPM */\nstatic char *old[] = {\"2 2 1 1\", \". c #00FF00\", \"..\", \"..\"};\n");
        writePng(tree.path("elsewhere/absolute.png"), 16, 16, QColor(0, 0, 255));
        tree.write("elsewhere/broken.png", "not a png at all");
        // Named for one format, holding another: read by what it holds.
        tree.write("elsewhere/disguised.png",
                   "/* XPM */\nstatic char *d[] = {\"2 2 1 1\", \". c #FFFF00\", \"..\", \"..\"};\n");
        writePng(tree.path("elsewhere/nameless"), 8, 8, QColor(0, 255, 255));
        tree.write("elsewhere/logo.xpm",
                   "/* XPM */\nstatic char *logo[] = {\"2 2 2 1\", \"  c None\", \". c #FF00FF\", \"..\", \"..\"};\n");
        entry("wide", "Icon=wide\n");
        entry("glassy", "Icon=glassy\n");
        entry("vector", "Icon=vector\n");
        entry("old", "Icon=old\n");
        entry("absolute", "Icon=" + tree.path("elsewhere/absolute.png") + "\n");
        entry("broken", "Icon=" + tree.path("elsewhere/broken.png") + "\n");
        entry("disguised", "Icon=" + tree.path("elsewhere/disguised.png") + "\n");
        entry("nameless", "Icon=" + tree.path("elsewhere/nameless") + "\n");
        entry("missing", "Icon=no-such-icon\n");
        // Debian's python entry: kept out of the scan, yet a running one shows its icon.
        entry("interpreter", "Icon=" + tree.path("elsewhere/logo.xpm") + "\nNoDisplay=true\n");
        entry("retired", "Icon=" + tree.path("elsewhere/logo.xpm") + "\nHidden=true\n");
        // No Icon key at all, unlike missing, whose key names an icon that no folder has.
        entry("none", "");
    }
    void entry(const std::string& name, const std::string& extra) {
        tree.writeEntry("sys1/applications/" + name + ".desktop", name, extra);
    }
    std::string app(const std::string& name) { return tree.sys1Apps() + "/" + name + ".desktop"; }
    // Names the theme outright, so the icon theme set on the machine running the tests plays no
    // part. A new provider starts with empty caches.
    IconThemeProvider provider() {
        return IconThemeProvider(nullptr, IconTheme::forEnvironment("hicolor"));
    }
    XdgTree tree;
};

// The icon is fitted into a square of the size asked for. wide grows from 64x32 to 128x64 and is
// centred, so it fills rows 32 to 95: row 64 is red and row 10 clear. glassy has red 255 at alpha
// 128, stored as 255 * 128 / 255 = 128.
TEST_F(IconThemeProviderTest, RendersEachKindOfIconFile) {
    IconThemeProvider icons = provider();
    struct Case {
        const char* app;
        int size;
        int x, y;
        std::vector<int> expected;  // RGBA at (x, y), premultiplied
    } cases[] = {
        {"wide", 128, 64, 64, {255, 0, 0, 255}},  // 64x32 keeps its shape: centred band
        {"wide", 128, 64, 10, {0, 0, 0, 0}},      // above the band stays transparent
        {"glassy", 48, 24, 24, {128, 0, 0, 128}},  // colour premultiplied by alpha
        {"vector", 128, 127, 127, {0, 0, 255, 255}},  // drawn at the size, corner to corner
        {"old", 32, 16, 16, {0, 255, 0, 255}},
        {"absolute", 64, 0, 0, {0, 0, 255, 255}},
        {"disguised", 16, 8, 8, {255, 255, 0, 255}},
        {"nameless", 16, 8, 8, {0, 255, 255, 255}},
        {"interpreter", 32, 16, 16, {255, 0, 255, 255}},  // an absolute .xpm of a NoDisplay entry
        {"retired", 32, 16, 16, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        auto bitmap = icons.iconForApplication(app(c.app), c.size);
        ASSERT_TRUE(bitmap) << c.app;
        EXPECT_EQ(bitmap->width(), c.size) << c.app;
        EXPECT_EQ(bitmap->height(), c.size) << c.app;
        const std::vector<int> got = samples(*bitmap, c.x, c.y);
        // Scaling and premultiplying round, so 2 steps of difference are allowed.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 2) << c.app << " sample " << i;
    }
}

TEST_F(IconThemeProviderTest, NoIconGivesNone) {
    IconThemeProvider icons = provider();
    // A name without a file, an entry without an icon and a file that cannot be read must look the
    // same to the caller.
    for (const char* name : {"missing", "none", "broken"}) EXPECT_FALSE(icons.iconForApplication(app(name), 64)) << name;
    EXPECT_FALSE(icons.iconForApplication(tree.path("no/such.desktop"), 64));
    EXPECT_FALSE(icons.iconForApplication(app("wide"), 0));
}

// What the log tells the user about an application shown without its icon.
TEST_F(IconThemeProviderTest, SaysWhatTheEntryNamesAsItsIconEvenWhenNoFileIsFound) {
    IconThemeProvider icons = provider();
    struct Case {
        const char* app;
        const char* named;
        bool found;
    } cases[] = {
        {"none", "", false},
        {"missing", "no-such-icon", false},
        {"old", "old", true},
    };
    for (const Case& c : cases) {
        // What the entry names and whether a file is found are separate answers: missing gives its
        // name although the source lookup comes back empty.
        const std::optional<std::string> named = icons.iconNamedBy(app(c.app));
        ASSERT_TRUE(named) << c.app;
        EXPECT_EQ(*named, c.named) << c.app;
        EXPECT_EQ(!icons.iconSourceForApplication(app(c.app), 64).empty(), c.found) << c.app;
    }
}

TEST_F(IconThemeProviderTest, EightThreadsAtOnceAgree) {
    IconThemeProvider icons = provider();
    const char* names[] = {"wide", "glassy", "vector", "old", "absolute", "missing"};
    std::vector<std::shared_ptr<const Bitmap>> expected;
    // Decoded on one thread first, as the reference; this also fills the caches of icons before
    // the workers use them.
    for (const char* name : names) expected.push_back(icons.iconForApplication(app(name), 48));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            IconThemeProvider fresh = provider();  // cold caches raced from every thread
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < std::size(names); ++i) {
                    // Alternates by round and shifts by thread, so in each round half of the
                    // threads use the shared provider and half their own.
                    IconThemeProvider& which = (round + t) % 2 ? fresh : icons;
                    auto got = which.iconForApplication(app(names[i]), 48);
                    // Compares bitmaps by value, not by pointer, since two providers decode the
                    // same file into separate bitmaps; for missing, both sides must be null.
                    const bool same = (!got && !expected[i]) || (got && expected[i] && *got == *expected[i]);
                    if (!same) ++mismatches;
                }
            }
        });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace lumo
