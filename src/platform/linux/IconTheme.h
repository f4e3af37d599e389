#pragma once
// Finds the file of a named icon the way the freedesktop icon theme rules say:
// the chosen theme, then its parents, then "hicolor", then the plain fallback
// folders; in each theme the folder made for the size wins, else the closest.
// Safe to call from several threads: the theme descriptions and the folder
// listings are read once under one lock, and the answer is a plain path.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class IconTheme {
public:
    // `baseFolders`: where themes live ($XDG_DATA_HOME/icons, ~/.icons, each data dir's icons);
    // `fallbackFolders`: where unthemed icons lie (each data dir's pixmaps).
    IconTheme(std::vector<std::string> baseFolders, std::string themeName, std::vector<std::string> fallbackFolders);
    // The folders of the environment, with `themeName` as the user's theme.
    static std::shared_ptr<IconTheme> forEnvironment(const std::string& themeName);

    // The file of the icon `name` best made for `size` pixels, empty when there is none.
    std::string findIcon(const std::string& name, int size);

    const std::string& themeName() const { return _themeName; }

private:
    enum class SizeType { Fixed, Scalable, Threshold };
    struct Directory {
        std::string path;  // relative to the theme folder
        int size = 0, scale = 1, minSize = 0, maxSize = 0, threshold = 2;
        SizeType type = SizeType::Threshold;
        bool matches(int wanted) const;
        int distance(int wanted) const;
    };
    struct Theme {
        std::vector<std::string> parents;
        std::vector<Directory> directories;
    };
    struct Listing {
        std::int64_t modified = -1;  // of the folder when it was listed; -1 when it does not exist
        std::set<std::string> names;
    };

    std::string findInTheme(const std::string& name, int size, const std::string& theme, std::set<std::string>& seen);
    std::string lookupInTheme(const std::string& name, int size, const Theme& theme, const std::string& themeName);
    std::string lookupFallback(const std::string& name);
    const Theme& theme(const std::string& name);
    const Listing& listing(const std::string& folder);
    // Whether a listed folder changed since it was read; refreshes those that did.
    bool refreshChangedListings();
    std::string findIconLocked(const std::string& name, int size);

    std::vector<std::string> _baseFolders;
    std::string _themeName;
    std::vector<std::string> _fallbackFolders;

    std::mutex _mutex;
    std::map<std::string, Theme> _themes;
    std::map<std::string, Listing> _listings;
};

}  // namespace lumo
