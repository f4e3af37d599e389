#pragma once
// Finds the file of a named icon the way the freedesktop icon theme rules say:
// the chosen theme, then its parents, then "hicolor", then the plain fallback
// folders; in each theme the folder made for the size wins, else the closest.
// Safe to call from several threads: the theme descriptions and the folder
// listings are read once, under an exclusive lock; after that, lookups share
// the lock (the icon queue's workers look up at the same time) and the answer
// is a plain path.

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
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
    // Where the environment keeps themes, in the order they are searched.
    static std::vector<std::string> environmentBaseFolders();
    // Whether a theme `name` is described (an index.theme) under one of `baseFolders`.
    static bool isInstalled(const std::string& name, const std::vector<std::string>& baseFolders);

    // The file of the icon `name` best made for `size` pixels, empty when there is none.
    std::string findIcon(const std::string& name, int size);

    const std::string& themeName() const { return _themeName; }

    // Every folder a search may look into, whether it exists or not: the plain fallback
    // folders first, then each theme's folders in search order. Reads the themes once.
    std::vector<std::string> searchedFolders();
    // The files of `folders` changed while Lumo runs: they are listed afresh, so that a
    // lookup finds an icon made there, or a better size of one found before.
    void rereadFolders(const std::set<std::string>& folders);
    // Lists afresh every folder changed since it was read; true when there was one (an
    // icon came or went while nothing watched).
    bool rereadChangedFolders();
    // The name an icon file goes by: "firefox" for "firefox.png"; a name that is not an
    // image file's is answered as it is.
    static std::string iconNameOfFile(const std::string& fileName);

private:
    enum class SizeType { Fixed, Scalable, Threshold };
    struct Directory {
        std::string path;  // relative to the theme folder
        int size = 0, scale = 1, minSize = 0, maxSize = 0, threshold = 2;
        SizeType type = SizeType::Threshold;
        bool matches(int wanted) const;
        int distance(int wanted) const;
    };
    struct Listing {
        std::int64_t modified = -1;  // of the folder when it was listed; -1 when it does not exist
        std::set<std::string> names;
    };
    // One of a theme's folders: a directory of the theme under one base folder.
    struct Place {
        const Directory* directory = nullptr;
        std::string folder;
        const Listing* files = nullptr;
    };
    struct Theme {
        std::vector<std::string> parents;
        std::vector<Directory> directories;
        std::vector<Place> places;  // directory by directory, each under every base folder in order
    };
    // The icon name with each image extension, in the order they are tried.
    using NamedFiles = std::vector<std::string>;

    // Reads every theme a search can reach and every folder it can look into.
    void loadOnce();
    void addToSearchOrder(const std::string& themeName);
    const Theme& theme(const std::string& name);
    const Listing& listing(const std::string& folder);
    // Whether a listed folder changed since it was read; refreshes those that did.
    bool refreshChangedListings();
    // The search itself, on what loadOnce() read: it changes nothing.
    std::string findLoaded(const NamedFiles& files, int size) const;
    static std::string lookupInTheme(const NamedFiles& files, int size, const Theme& theme);
    std::string lookupFallback(const NamedFiles& files) const;

    std::vector<std::string> _baseFolders;
    std::string _themeName;
    std::vector<std::string> _fallbackFolders;

    mutable std::shared_mutex _mutex;
    bool _loaded = false;
    std::map<std::string, Theme> _themes;      // nodes stay put: places point into
    std::map<std::string, Listing> _listings;  // these maps
    std::vector<const Theme*> _searchOrder;    // the user's theme, its parents depth first, then hicolor
    std::vector<const Listing*> _fallbackListings;
};

}  // namespace lumo
