// The theme's folders watched for the provider: an icon installed, replaced by a
// better size, or removed while Lumo runs is what the next lookup finds, and its
// name is handed on for the records that use it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>

#include "DesktopEntryTestFixture.h"
#include "fakes/GLibPump.h"
#include "platform/linux/IconThemeWatch.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::XdgTree;

// The tests edit a private tree of XDG folders, let the GLib main context run until the watch
// reports, and then ask the provider again. The handler given to the watch merges each report into
// `heard`, which the tests compare with desktop entries through iconMayBeAmong. Order matters: a
// lookup makes the theme read its folders, start() watches the provider's current theme, `heard`
// is reset, and only then is a file changed. After setTheme the watch has to be started again to
// follow the new theme.
void writePng(const std::string& path, int side, QColor color) {
    // QImage::save does not create folders. Making them here also lets a single call bring a whole
    // new icon folder into being, as the first case below needs.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    // ASSERT_TRUE leaves only this function, so a caller goes on after a failed save, with the
    // failure recorded.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

class IconThemeWatchTest : public ::testing::Test {
protected:
    // This body runs after the members are built, so the provider's theme exists before
    // index.theme is written. The fixture therefore relies on a theme reading nothing until it is
    // used.
    IconThemeWatchTest() {
        tree.write("sys1/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,64x64/apps\n\n[48x48/apps]\nSize=48\n\n"
                   "[64x64/apps]\nSize=64\n");
        // Both size folders exist but are empty, so an icon added there lands in a known folder.
        // The user's own icon folders are left out on purpose.
        tree.folder("sys1/icons/hicolor/48x48/apps");
        tree.folder("sys1/icons/hicolor/64x64/apps");
        // Two entries with different icon names: one is affected by the changes, the other shows
        // that unrelated records are left alone.
        tree.writeEntry("home/.local/share/applications/late.desktop", "Late", "Icon=lateicon\n");
        tree.writeEntry("home/.local/share/applications/other.desktop", "Other", "Icon=othericon\n");
    }
    std::string app(const std::string& name) const { return tree.userApps() + "/" + name + ".desktop"; }
    // Watches until the handler has heard of `name`; the changes it heard, merged.
    bool heardOf(const std::string& name) {
        return pumpUntil([&] { return heard.names.count(name) > 0; });
    }
    // Reports are merged because one change may arrive in several of them. The handler can also be
    // called before watch.start returns, so `heard` may hold something without any pumping.
    void start() {
        ASSERT_TRUE(watch.start([this](const IconChanges& changes) { heard.add(changes); }));
    }

    // Members are built in this order and destroyed in reverse, so the tree outlives the provider,
    // and the provider outlives the watch that was given it.
    XdgTree tree;
    IconThemeProvider provider{nullptr, IconTheme::forEnvironment("hicolor")};
    IconThemeWatch watch{provider};
    IconChanges heard;
};

TEST_F(IconThemeWatchTest, TheNextLookupFindsWhatWasInstalledReplacedOrRemoved) {
    const std::string user64 = "home/.local/share/icons/hicolor/64x64/apps/lateicon.png";
    const std::string sys48 = "sys1/icons/hicolor/48x48/apps/lateicon.png";
    const std::string sys64 = "sys1/icons/hicolor/64x64/apps/lateicon.png";
    struct Case {
        const char* what;
        std::vector<std::string> before;  // icon files there at start
        std::function<void()> act;
        std::string found;  // what a 64-pixel lookup finds afterwards, empty: nothing
    };
    // In the second case, for example, only the 48 icon exists at first and answers a 64-pixel
    // lookup; once the 64 one is written, the same lookup must return that file instead.
    const Case cases[] = {
        {"installed after its entry, in a folder the user did not have",
         {},
         [&] { writePng(tree.path(user64), 64, Qt::red); },
         user64},
        {"a better size installed beside the one found", {sys48}, [&] { writePng(tree.path(sys64), 64, Qt::red); }, sys64},
        {"the size found removed", {sys48, sys64}, [&] { std::filesystem::remove(tree.path(sys64)); }, sys48},
        {"the only one removed", {sys48}, [&] { std::filesystem::remove(tree.path(sys48)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder goes, not just the icon, because the first case needs it absent.
        // Removing a file that does not exist is no error for std::filesystem::remove, so the next
        // line needs no checks.
        std::filesystem::remove_all(tree.path("home/.local/share/icons"));
        for (const std::string& file : {user64, sys48, sys64}) std::filesystem::remove(tree.path(file));
        // The images are 48 pixels wide even under 64x64; the checks compare paths, so the real
        // size plays no part.
        for (const std::string& file : c.before) writePng(tree.path(file), 48, Qt::blue);
        // A new theme forgets what the previous case made the old one read.
        provider.setTheme(IconTheme::forEnvironment("hicolor"));
        const IconSource before = provider.iconSourceForApplication(app("late"), 64);  // the theme has looked
        start();
        // All cases use the same icon name, so a name left from the case before would satisfy
        // heardOf at once.
        heard = IconChanges{};

        c.act();
        ASSERT_TRUE(heardOf("lateicon"));
        EXPECT_TRUE(provider.iconMayBeAmong(app("late"), heard));
        // This also shows that `everything` is not set, since that flag would match the other
        // entry too.
        EXPECT_FALSE(provider.iconMayBeAmong(app("other"), heard));
        const IconSource after = provider.iconSourceForApplication(app("late"), 64);
        EXPECT_EQ(after.file, c.found.empty() ? "" : tree.path(c.found)) << "before: " << before.file;
        if (!c.found.empty()) {
            EXPECT_TRUE(provider.iconForApplication(app("late"), 64));
        }
    }
}

// A change between the theme's reading and start() leaves no event to receive, so start() itself
// has to report it. Nothing is pumped here: `heard` is checked straight after start() returns.
TEST_F(IconThemeWatchTest, WhatChangedBeforeTheWatchStartedReloadsEverything) {
    EXPECT_TRUE(provider.iconSourceForApplication(app("late"), 64).empty());  // the theme has looked
    writePng(tree.path("sys1/icons/hicolor/64x64/apps/lateicon.png"), 64, Qt::red);
    start();
    EXPECT_TRUE(heard.everything) << "nothing watched when it came";
    EXPECT_FALSE(provider.iconSourceForApplication(app("late"), 64).empty());

    heard = IconChanges{};
    // The new theme has done no lookup before start(), so it can hold no outdated answer.
    provider.setTheme(IconTheme::forEnvironment("hicolor"));
    start();
    EXPECT_TRUE(heard.empty()) << "a theme read just now has nothing to catch up on";
}

TEST_F(IconThemeWatchTest, AnotherThemeIsWatchedOnceStartedAgain) {
    tree.write("sys2/icons/Other/index.theme",
               "[Icon Theme]\nName=Other\nInherits=hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\n");
    tree.folder("sys2/icons/Other/32x32/apps");
    start();
    const std::size_t hicolorFolders = watch.folders().watchedFolderCount();
    provider.setTheme(IconTheme::forEnvironment("Other"));
    start();
    // The one extra folder is Other's 32x32/apps; hicolor is inherited, so its folders count for
    // both themes.
    EXPECT_EQ(watch.folders().watchedFolderCount(), hicolorFolders + 1) << "its parent's folders stay watched";
    writePng(tree.path("sys2/icons/Other/32x32/apps/othericon.png"), 32, Qt::green);
    ASSERT_TRUE(heardOf("othericon"));
    EXPECT_EQ(provider.iconSourceForApplication(app("other"), 32).file,
              tree.path("sys2/icons/Other/32x32/apps/othericon.png"));
}

// Both sys1/pixmaps/logo.png and logo.xpm come down to the name "logo". No such picture is
// written, so the match rests on the entry's text, not on a file being found.
TEST_F(IconThemeWatchTest, AnEntryNamingItsIconByPathOrWithAnExtensionGoesByTheFileName) {
    tree.writeEntry("home/.local/share/applications/bypath.desktop", "ByPath",
                    "Icon=" + tree.path("sys1/pixmaps/logo.png") + "\n");
    tree.writeEntry("home/.local/share/applications/suffixed.desktop", "Suffixed", "Icon=logo.xpm\n");
    tree.writeEntry("home/.local/share/applications/none.desktop", "None", "");
    // The changes are made by hand, so the matching is tested without a running watch.
    IconChanges logo;
    logo.names = {"logo"};
    EXPECT_TRUE(provider.iconMayBeAmong(app("bypath"), logo));
    EXPECT_TRUE(provider.iconMayBeAmong(app("suffixed"), logo));
    EXPECT_FALSE(provider.iconMayBeAmong(app("none"), logo));
    EXPECT_FALSE(provider.iconMayBeAmong(app("late"), logo));
    IconChanges everything;
    everything.everything = true;
    EXPECT_TRUE(provider.iconMayBeAmong(app("none"), everything)) << "lost count: every record looks again";
}

}  // namespace
}  // namespace lumo
