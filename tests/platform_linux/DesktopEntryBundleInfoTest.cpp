// What a desktop entry tells about its application.

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopEntryTestFixture.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/XdgFileSystem.h"

namespace lumo {
namespace {

using testing::ScopedEnv;
using testing::XdgTree;

TEST(DesktopEntryBundleInfoTest, DescribesNameIdAndIcon) {
    XdgTree tree;
    ScopedEnv language("LANGUAGE", "de");
    ScopedEnv all("LC_ALL", "C.UTF-8");
    const std::string nested = tree.writeEntry("sys1/applications/gnome/calc.desktop", "Calculator",
                                               "Name[de]=Rechner\nIcon=accessories-calculator\nVersion=1.5\n");
    const std::string outside = tree.writeEntry("apps/tool.desktop", "Tool", "Icon=/opt/tool/tool.png\n");
    const std::string hidden = tree.writeEntry("apps/gone.desktop", "Gone", "Hidden=true\n");

    DesktopEntryBundleInfo info(nullptr, XdgApplicationFolders());
    auto calc = info.describe(nested);
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->displayName, "Rechner");
    EXPECT_EQ(calc->identifier, "gnome-calc.desktop");
    EXPECT_EQ(calc->iconReference, "accessories-calculator");
    // Version is the entry format's version, not the application's.
    EXPECT_EQ(calc->shortVersion, "");

    auto tool = info.describe(outside);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->displayName, "Tool");
    EXPECT_EQ(tool->identifier, "tool.desktop");
    EXPECT_EQ(tool->iconReference, "/opt/tool/tool.png");

    EXPECT_FALSE(info.describe(hidden));
    EXPECT_FALSE(info.describe(tree.path("apps/none.desktop")));
    EXPECT_FALSE(info.describe(tree.path("apps")));

    // The name alone, which the catalog sorts by, is the description's.
    for (const std::string& path : {nested, outside, hidden, tree.path("apps/none.desktop"), tree.path("apps")}) {
        const std::optional<BundleDescription> described = info.describe(path);
        EXPECT_EQ(info.displayName(path), described ? std::optional<std::string>(described->displayName) : std::nullopt)
            << path;
    }
}

// The localised Name and Icon are what GLib's own g_key_file_get_locale_string gives
// for the same file, whatever the languages: translations for some of them, an empty
// one, one that is not UTF-8, a translation without a plain value.
TEST(DesktopEntryBundleInfoTest, LocalisedValuesAreWhatGLibGives) {
    XdgTree tree;
    ScopedEnv all("LC_ALL", "C.UTF-8");
    const std::vector<std::string> entries = {
        "Name=Calculator\nName[de]=Rechner\nName[de_AT]=Rechenmaschine\nName[fr]=Calculatrice\n"
        "Icon=calc\nIcon[de]=rechner\n",
        "Name=Editor\nName[de]=\nIcon=edit\n",
        "Name=Viewer\nName[de]=Bet\xff" "rachter\nName[fr]=Visionneuse\nIcon=view\n",
        "Name[de]=Nur deutsch\nIcon=only\n",
    };
    const char* languages[] = {"de", "de_AT:fr", "fr:de", "it", "it:de_AT.UTF-8:fr"};
    auto glibValue = [](const std::string& path, const char* key) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        GKeyFile* file = g_key_file_new();
        std::string out;
        if (g_key_file_load_from_data(file, text.str().data(), text.str().size(), G_KEY_FILE_NONE, nullptr)) {
            gchar* value = g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr);
            out = value ? value : "";
            g_free(value);
        }
        g_key_file_free(file);
        return out;
    };
    for (const char* language : languages) {
        ScopedEnv languageList("LANGUAGE", language);
        DesktopEntryBundleInfo info(nullptr, XdgApplicationFolders());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string path = tree.write("apps/entry" + std::to_string(i) + ".desktop",
                                                "[Desktop Entry]\nType=Application\nExec=true\n" + entries[i]);
            const std::string name = glibValue(path, "Name");
            auto described = info.describe(path);
            ASSERT_EQ(!name.empty(), described.has_value()) << language << ", entry " << i;
            if (!described) continue;
            EXPECT_EQ(name, described->displayName) << language << ", entry " << i;
            EXPECT_EQ(glibValue(path, "Icon"), described->iconReference) << language << ", entry " << i;
        }
    }
}

TEST(DesktopEntryBundleInfoTest, RereadsAnEntryThatChanged) {
    XdgTree tree;
    const std::string path = tree.writeEntry("apps/app.desktop", "One");
    DesktopEntryBundleInfo info(nullptr, XdgApplicationFolders());
    ASSERT_TRUE(info.describe(path));
    EXPECT_EQ(info.describe(path)->displayName, "One");
    tree.writeEntry("apps/app.desktop", "Second name");
    ASSERT_TRUE(info.describe(path));
    EXPECT_EQ(info.describe(path)->displayName, "Second name");
    tree.writeEntry("apps/app.desktop", "Third", "NoDisplay=true\n");
    EXPECT_FALSE(info.describe(path));
}

// A stored catalog has its entries read ahead, on helpers, while it is sorted by name:
// the names are those of the files as they are when asked, an entry edited or removed
// after it was read ahead included, and a path that is no entry stays undescribed.
// That holds however the read-ahead ends: a later one, or the scan's end letting it go.
TEST(DesktopEntryBundleInfoTest, EntriesReadAheadAnswerAsTheFilesAreWhenAsked) {
    const struct {
        const char* what;
        void (*end)(XdgFileSystem&);
    } endings[] = {
        {"a later read-ahead", [](XdgFileSystem& files) { files.readAhead({}); }},
        {"the scan's end", [](XdgFileSystem& files) { files.scanEnded(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        XdgTree tree;
        std::vector<std::string> paths;
        for (int i = 0; i < 48; ++i)
            paths.push_back(tree.writeEntry("apps/e" + std::to_string(i) + ".desktop", "App " + std::to_string(i)));
        paths.push_back(tree.path("apps/never-there.desktop"));
        paths.push_back(tree.path("apps"));
        auto reader = std::make_shared<DesktopEntryReader>();
        XdgFileSystem files(reader, XdgApplicationFolders());
        DesktopEntryBundleInfo info(reader, XdgApplicationFolders());

        files.readAhead(paths);
        ending.end(files);  // what the read-ahead read is kept
        tree.writeEntry("apps/e7.desktop", "Renamed while read ahead");
        std::filesystem::remove(paths[9]);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::optional<BundleDescription> described = info.describe(paths[i]);
            if (i == 7) {
                ASSERT_TRUE(described);
                EXPECT_EQ(described->displayName, "Renamed while read ahead");
            } else if (i == 9 || i >= 48) {
                EXPECT_FALSE(described) << paths[i];
            } else {
                ASSERT_TRUE(described) << paths[i];
                EXPECT_EQ(described->displayName, "App " + std::to_string(i));
            }
        }
    }
}

// Right after a stored catalog's read-ahead each record asks for its entry and its file
// number once; whatever happens to the file after that first ask shows at the next one,
// and a file gone before the start shows as gone at once.
TEST(DesktopEntryBundleInfoTest, EachAskAfterTheFirstSeesTheFileAsItIsThen) {
    enum class Change { None, Edit, Replace, Remove };
    struct Case {
        const char* what;
        bool goneBeforeStart;
        Change afterFirstAsk;
    };
    const Case cases[] = {
        {"untouched", false, Change::None},
        {"edited in place", false, Change::Edit},
        {"replaced by another file", false, Change::Replace},
        {"removed", false, Change::Remove},
        {"removed before the start", true, Change::None},
    };
    XdgTree tree;
    auto entryPath = [&](std::size_t i) { return tree.path("apps/e" + std::to_string(i) + ".desktop"); };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < 40; ++i)
        paths.push_back(tree.writeEntry("apps/e" + std::to_string(i) + ".desktop", "App " + std::to_string(i)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].goneBeforeStart) std::filesystem::remove(entryPath(i));
    auto reader = std::make_shared<DesktopEntryReader>();
    XdgFileSystem files(reader, XdgApplicationFolders());
    DesktopEntryBundleInfo info(reader, XdgApplicationFolders());
    files.readAhead(paths);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string path = entryPath(i);
        EXPECT_EQ(info.describe(path).has_value(), !c.goneBeforeStart);
        EXPECT_EQ(files.fileNumber(path).has_value(), !c.goneBeforeStart);
        switch (c.afterFirstAsk) {
            case Change::None: break;
            case Change::Edit: tree.writeEntry("apps/e" + std::to_string(i) + ".desktop", "Edited name"); break;
            case Change::Replace:
                tree.writeEntry("apps/replacement.desktop", "Replacement");
                std::filesystem::rename(tree.path("apps/replacement.desktop"), path);
                break;
            case Change::Remove: std::filesystem::remove(path); break;
        }
        struct stat now {};
        const bool exists = ::stat(path.c_str(), &now) == 0;
        const std::optional<std::uint64_t> number = files.fileNumber(path);
        ASSERT_EQ(number.has_value(), exists);
        if (exists) {
            EXPECT_EQ(*number, static_cast<std::uint64_t>(now.st_ino));
        }
        const std::optional<BundleDescription> described = info.describe(path);
        ASSERT_EQ(described.has_value(), exists);
        if (!exists) continue;
        const char* expectedName = c.afterFirstAsk == Change::Edit      ? "Edited name"
                                   : c.afterFirstAsk == Change::Replace ? "Replacement"
                                                                        : nullptr;
        EXPECT_EQ(described->displayName, expectedName ? std::string(expectedName) : "App " + std::to_string(i));
    }

    // The last entry's number asked for first, before its entry, maybe before a helper
    // has looked at it: a replacement after that ask still shows at the next.
    const std::string last = paths.back();
    ASSERT_TRUE(files.fileNumber(last).has_value());
    tree.writeEntry("apps/replacement.desktop", "Replacement");
    std::filesystem::rename(tree.path("apps/replacement.desktop"), last);
    struct stat now {};
    ASSERT_EQ(::stat(last.c_str(), &now), 0);
    EXPECT_EQ(files.fileNumber(last), std::optional<std::uint64_t>(now.st_ino));
}

// A scan that has ended hands its looks to no one: a file replaced after it is seen anew.
TEST(DesktopEntryBundleInfoTest, FileNumbersAfterTheScanEndedAreLookedUpAnew) {
    XdgTree tree;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) paths.push_back(tree.writeEntry("apps/e" + std::to_string(i) + ".desktop", "App"));
    auto reader = std::make_shared<DesktopEntryReader>();
    XdgFileSystem files(reader, XdgApplicationFolders());
    files.readAhead(paths);
    EXPECT_TRUE(reader->read(paths[3])->isApplication());
    files.scanEnded();
    tree.writeEntry("apps/other.desktop", "Other");
    std::filesystem::rename(tree.path("apps/other.desktop"), paths[3]);
    struct stat now {};
    ASSERT_EQ(::stat(paths[3].c_str(), &now), 0);
    EXPECT_EQ(files.fileNumber(paths[3]), std::optional<std::uint64_t>(now.st_ino));
    std::filesystem::remove(paths[4]);
    EXPECT_EQ(files.fileNumber(paths[4]), std::nullopt);
}

}  // namespace
}  // namespace lumo
