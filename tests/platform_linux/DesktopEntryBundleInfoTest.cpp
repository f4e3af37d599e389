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

}  // namespace
}  // namespace lumo
