// The icon cache in the real lumo: a start fills $XDG_CACHE_HOME/lumo/icons, and
// the panel of every later start looks as the first did, whether its icons come
// from the cache, from cache files cut short, or (the folder unwritable) from the
// icon files again.

#include <filesystem>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"
#include "support/AtomicFile.h"

namespace lumo {
namespace {

using namespace lumo::testing;

constexpr std::size_t kFixtureIcons = 4;

class IconCacheEndToEnd : public LumoEndToEnd {
protected:
    std::string cacheFolder() const { return _tmp.file("home/.cache/lumo/icons"); }
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), ec))
            if (entry.path().filename().string().find(".tmp.") == std::string::npos) files.push_back(entry.path());
        return files;
    }
    // One start of Lumo: the panel as it settles with its icons, then Lumo ends.
    std::string panelOfOneStart(const std::string& name) {
        startLumo();
        EXPECT_TRUE(waitFor(panelIsMapped, 30)) << "the panel never appeared\n" << log();
        runCommand({"xdotool", "mousemove", "0", "0"});  // no label, no highlight over the grid
        _panel = settledPanelGeometry();
        waitFor([&] { return saturatedPixels(screenshot(_tmp.file(name + "-wait.png")), _panel) > 1000; }, 60);
        const std::string shot = settledShot(_tmp.file(name), _panel);
        EXPECT_TRUE(panelIsMapped()) << name << ": Lumo ended\n" << log();
        stopProgram(_lumo);
        _lumo = 0;
        return shot;
    }

    Geometry _panel;
};

TEST_F(IconCacheEndToEnd, LaterStartsShowTheSameIconsFromTheCacheOrDamagedOrUnwritableOne) {
    const std::string first = panelOfOneStart("first");
    ASSERT_GT(saturatedPixels(first, _panel), 1000) << "the fixture's icons are on screen";
    ASSERT_TRUE(waitFor([&] { return cacheFiles().size() >= kFixtureIcons; }, 10)) << log();
    const std::vector<std::string> files = cacheFiles();
    ASSERT_EQ(files.size(), kFixtureIcons) << "one file per icon";
    std::vector<std::string> whole;
    for (const std::string& file : files) whole.push_back(*readWholeFile(file));

    const std::filesystem::file_time_type written = std::filesystem::last_write_time(files.front());
    EXPECT_LT(changedShare(first, panelOfOneStart("cached"), _panel), 0.01) << "icons from the cache";
    EXPECT_EQ(std::filesystem::last_write_time(files.front()), written) << "a cached icon is not written again";

    for (std::size_t i = 0; i < files.size(); ++i)
        ASSERT_TRUE(writeFileAtomically(files[i], whole[i].substr(0, whole[i].size() / 2)));
    EXPECT_LT(changedShare(first, panelOfOneStart("damaged"), _panel), 0.01) << "icons past cut cache files";
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(*readWholeFile(files[i]), whole[i]) << "made again";

    std::filesystem::remove_all(_tmp.file("home/.cache/lumo"));
    _tmp.write("home/.cache/lumo", "a file where the cache folder should be");
    EXPECT_LT(changedShare(first, panelOfOneStart("unwritable"), _panel), 0.01) << "icons without a cache";
    const std::string said = log();
    std::size_t times = 0;
    for (std::size_t at = said.find("icon cache"); at != std::string::npos; at = said.find("icon cache", at + 1)) ++times;
    EXPECT_EQ(times, 1u) << said;
}

}  // namespace
}  // namespace lumo
