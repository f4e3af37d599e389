/*
 * Resolves an icon name and a pixel size to a file path by searching in-memory lists of file names
 * instead of probing the disk for each candidate. The first lookup reads the index of the chosen
 * theme, then of its parents and of hicolor, and lists every folder they name in every base
 * folder. Themes are searched in that order, the unthemed fallback folders last. Lookups share
 * `_mutex` once loading is done; loading and rereading take it exclusively, since they change the
 * lists that the search order and places point into.
 */
#include "platform/linux/IconTheme.h"

#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "support/XdgPaths.h"

namespace lumo {

namespace {

constexpr const char* kFallbackTheme = "hicolor";
constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};

// Nanoseconds, or -1 when the path is missing or is no folder. The -1 is stored like any other
// time, so a folder that appears later differs from its stored value and gets listed.
std::int64_t modifiedTime(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* item = ::readdir(dir)) names.insert(item->d_name);
        ::closedir(dir);
    }
    return names;
}

// With these bounds the largest product below is (65536 + 65536) * 64 = 8388608, well inside an
// int.
constexpr int kLargestIconSize = 1 << 16;
constexpr int kLargestIconScale = 64;

int integerValue(GKeyFile* file, const char* group, const char* key, int fallback) {
    GError* error = nullptr;
    int value = g_key_file_get_integer(file, group, key, &error);
    if (error) {
        g_error_free(error);
        return fallback;
    }
    return value;
}

std::vector<std::string> listValue(GKeyFile* file, const char* group, const char* key) {
    std::vector<std::string> out;
    gsize count = 0;
    if (gchar** items = g_key_file_get_string_list(file, group, key, &count, nullptr)) {
        for (gsize i = 0; i < count; ++i) {
            if (items[i][0]) out.emplace_back(items[i]);
        }
        g_strfreev(items);
    }
    return out;
}

// A theme name or icon name is one path component: nothing that climbs out of its folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Takes off one known extension: "firefox.png" becomes "firefox", while "org.gnome.Maps" stays
// whole because ".Maps" is not in the list. A bare ".png" is left alone rather than turned into an
// empty name.
std::string withoutImageExtension(const std::string& name) {
    for (const char* extension : kExtensions) {
        const std::string e = extension;
        if (name.size() > e.size() && name.ends_with(e))
            return name.substr(0, name.size() - e.size());
    }
    return name;
}

}  // namespace

// An exact match, which ends the search of a theme. A Threshold folder of size 48 and threshold 2
// takes 46 to 50. Folders with a scale above 1 never match here and can be chosen only by
// distance.
bool IconTheme::Directory::matches(int wanted) const {
    if (scale != 1) return false;
    switch (type) {
        case SizeType::Fixed: return wanted == size;
        case SizeType::Scalable: return minSize <= wanted && wanted <= maxSize;
        case SizeType::Threshold: return size - threshold <= wanted && wanted <= size + threshold;
    }
    return false;
}

// How far the folder's real pixels are from the wanted ones. A Fixed folder of size 24 at scale 2
// is 0 away from 48, yet an exact match at scale 1 still wins, even when listed later.
int IconTheme::Directory::distance(int wanted) const {
    switch (type) {
        case SizeType::Fixed: return std::abs(size * scale - wanted);
        case SizeType::Scalable:
            if (wanted < minSize * scale) return minSize * scale - wanted;
            if (wanted > maxSize * scale) return wanted - maxSize * scale;
            return 0;
        case SizeType::Threshold:
            if (wanted < (size - threshold) * scale) return minSize * scale - wanted;
            if (wanted > (size + threshold) * scale) return wanted - maxSize * scale;
            return 0;
    }
    return INT_MAX;
}

// A name that is empty or holds a slash falls back to hicolor, because it is later joined into
// paths.
IconTheme::IconTheme(std::vector<std::string> baseFolders, std::string themeName, std::vector<std::string> fallbackFolders)
    : _baseFolders(std::move(baseFolders)),
      _themeName(isPlainName(themeName) ? std::move(themeName) : std::string(kFallbackTheme)),
      _fallbackFolders(std::move(fallbackFolders)) {}

// Order is precedence: the user's own folders come before the system's, so their copy of a theme's
// index or icon is met first.
std::vector<std::string> IconTheme::environmentBaseFolders() {
    std::vector<std::string> bases{xdg::dataHome() + "/icons", xdg::homeFolder() + "/.icons"};
    for (const std::string& dir : xdg::dataDirs()) bases.push_back(dir + "/icons");
    return bases;
}

std::shared_ptr<IconTheme> IconTheme::forEnvironment(const std::string& themeName) {
    std::vector<std::string> fallbacks;
    for (const std::string& dir : xdg::dataDirs()) fallbacks.push_back(dir + "/pixmaps");
    return std::make_shared<IconTheme>(environmentBaseFolders(), themeName, fallbacks);
}

bool IconTheme::isInstalled(const std::string& name, const std::vector<std::string>& baseFolders) {
    if (!isPlainName(name)) return false;
    struct stat info {};
    for (const std::string& base : baseFolders) {
        const std::string index = base + "/" + name + "/index.theme";
        if (::stat(index.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    }
    return false;
}

// The usual case, a known icon, is answered under the shared lock so that several threads can
// search together. Only a first use or a miss goes on to the exclusive lock.
std::string IconTheme::findIcon(const std::string& requested, int size) {
    const std::string name = withoutImageExtension(requested);
    if (!isPlainName(name) || size <= 0) return {};
    NamedFiles files;
    for (const char* extension : kExtensions) files.push_back(name + extension);
    {
        std::shared_lock lock(_mutex);
        if (_loaded) {
            std::string found = findLoaded(files, size);
            if (!found.empty()) return found;
        }
    }
    // A shared lock cannot be upgraded, so it was released first. Another thread may have loaded
    // or refreshed in between, which is why loadOnce() checks again and the search is repeated.
    std::unique_lock lock(_mutex);
    loadOnce();
    std::string found = findLoaded(files, size);
    // An application installed while Lumo runs brings its icons along: look again
    // when a folder read earlier has changed since.
    if (found.empty() && refreshChangedListings()) found = findLoaded(files, size);
    return found;
}

// The caller holds `_mutex` exclusively. hicolor is added last, but keeps an earlier place if the
// chosen theme already inherits it.
void IconTheme::loadOnce() {
    if (_loaded) return;
    addToSearchOrder(_themeName);
    addToSearchOrder(kFallbackTheme);
    // Index i here must stay the listing of `_fallbackFolders[i]`: lookupFallback() joins the two
    // by index.
    for (const std::string& folder : _fallbackFolders) _fallbackListings.push_back(&listing(folder));
    _loaded = true;
}

// Depth first, each theme once: parents may name each other.
void IconTheme::addToSearchOrder(const std::string& themeName) {
    if (!isPlainName(themeName)) return;
    const Theme& described = theme(themeName);
    // Comparing addresses is enough because theme() returns the same stored object for the same
    // name. The theme is entered before its parents are visited, so A inheriting B inheriting A
    // stops at the second A.
    if (std::find(_searchOrder.begin(), _searchOrder.end(), &described) != _searchOrder.end()) return;
    _searchOrder.push_back(&described);
    for (const std::string& parent : described.parents) addToSearchOrder(parent);
}

// Theme order outranks size: a 16 pixel icon in the chosen theme is taken before an exact 48 pixel
// one in its parent.
std::string IconTheme::findLoaded(const NamedFiles& files, int size) const {
    for (const Theme* described : _searchOrder)
        if (std::string found = lookupInTheme(files, size, *described); !found.empty()) return found;
    return lookupFallback(files);
}

// The first exact match returns at once; otherwise the nearest folder wins. With Fixed folders of
// 32 and 64 and a wanted 48, both are 16 away, and the strict comparison keeps the one listed
// first. Within one folder the order of `files` decides, so a PNG goes before an SVG.
std::string IconTheme::lookupInTheme(const NamedFiles& files, int size, const Theme& described) {
    const Place* closest = nullptr;
    const std::string* closestFile = nullptr;
    int closestDistance = INT_MAX;
    for (const Place& place : described.places) {
        for (const std::string& file : files) {
            if (!place.files->names.count(file)) continue;
            if (place.directory->matches(size)) return place.folder + "/" + file;
            const int distance = place.directory->distance(size);
            if (distance < closestDistance) {
                closest = &place;
                closestFile = &file;
                closestDistance = distance;
            }
        }
    }
    return closest ? closest->folder + "/" + *closestFile : std::string();
}

// These folders have no index and so no sizes: the first folder holding the name wins, whatever
// size was asked for.
std::string IconTheme::lookupFallback(const NamedFiles& files) const {
    for (std::size_t i = 0; i < _fallbackListings.size(); ++i) {
        for (const std::string& file : files)
            if (_fallbackListings[i]->names.count(file)) return _fallbackFolders[i] + "/" + file;
    }
    return {};
}

// Reads a theme's index once and keeps the result, even when no index was found; such a theme has
// no parents and no places. The caller must hold `_mutex` exclusively once threads share the
// object, as this fills both `_themes` and `_listings`.
const IconTheme::Theme& IconTheme::theme(const std::string& name) {
    auto known = _themes.find(name);
    if (known != _themes.end()) return known->second;
    Theme described;
    GKeyFile* file = g_key_file_new();
    g_key_file_set_list_separator(file, ',');  // theme lists are comma-separated
    for (const std::string& base : _baseFolders) {
        const std::string index = base + "/" + name + "/index.theme";
        // An index that is missing or does not parse passes the turn to the next base folder.
        if (!g_key_file_load_from_file(file, index.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
        const char* group = "Icon Theme";
        described.parents = listValue(file, group, "Inherits");
        std::vector<std::string> paths = listValue(file, group, "Directories");
        for (const std::string& scaled : listValue(file, group, "ScaledDirectories")) paths.push_back(scaled);
        for (const std::string& path : paths) {
            // A folder listed without a group of its own has no size to judge it by and is left
            // out.
            if (!g_key_file_has_group(file, path.c_str())) continue;
            Directory d;
            d.path = path;
            // Anyone may write a theme under ~/.icons: numbers are kept to what an icon
            // can be, so that the size sums and products below cannot overflow.
            d.size = std::clamp(integerValue(file, path.c_str(), "Size", 0), 0, kLargestIconSize);
            d.scale = std::clamp(integerValue(file, path.c_str(), "Scale", 1), 1, kLargestIconScale);
            // Without its own MinSize or MaxSize, a Scalable folder of size 48 covers just 48.
            d.minSize = std::clamp(integerValue(file, path.c_str(), "MinSize", d.size), 0, kLargestIconSize);
            d.maxSize = std::clamp(integerValue(file, path.c_str(), "MaxSize", d.size), 0, kLargestIconSize);
            d.threshold = std::clamp(integerValue(file, path.c_str(), "Threshold", 2), 0, kLargestIconSize);
            gchar* type = g_key_file_get_string(file, path.c_str(), "Type", nullptr);
            const std::string t = type ? type : "Threshold";
            g_free(type);
            d.type = t == "Fixed" ? SizeType::Fixed : t == "Scalable" ? SizeType::Scalable : SizeType::Threshold;
            // A missing, malformed or negative Size has become 0 by now, and the folder is
            // dropped.
            if (d.size > 0) described.directories.push_back(d);
        }
        break;  // the first index of the theme describes it
    }
    g_key_file_free(file);
    // Places point at the directories, so they are built only after the theme has moved to its
    // final home. `directories` must not grow or be reordered from here on.
    Theme& stored = _themes.emplace(name, std::move(described)).first->second;
    // One index describes the theme, but its files may be spread over all the bases: 3 directories
    // and 4 bases make 12 places. Directory order comes first, base order second.
    for (const Directory& directory : stored.directories) {
        for (const std::string& base : _baseFolders) {
            std::string folder = base + "/" + name + "/" + directory.path;
            // Missing folders get an empty listing too, which lets a later refresh notice when
            // they are created.
            const Listing& files = listing(folder);
            stored.places.push_back(Place{&directory, std::move(folder), &files});
        }
    }
    return stored;
}

// Each folder is read once and shared by whoever asks for the same path. Search code keeps
// pointers to these entries, so later rereads change them in place and none may be erased.
const IconTheme::Listing& IconTheme::listing(const std::string& folder) {
    auto known = _listings.find(folder);
    if (known != _listings.end()) return known->second;
    Listing files;
    // The time is taken before the names: a file added between the two steps leaves an older time
    // stored, so the next refresh lists the folder again.
    files.modified = modifiedTime(folder);
    if (files.modified >= 0) files.names = namesIn(folder);
    return _listings.emplace(folder, std::move(files)).first->second;
}

// Gives the fallback folders first, then the theme folders in search order, without repeating a
// path already taken. Folders that do not exist are included, so a caller can wait for them to be
// made.
std::vector<std::string> IconTheme::searchedFolders() {
    std::unique_lock lock(_mutex);
    loadOnce();
    std::vector<std::string> folders = _fallbackFolders;
    std::set<std::string> taken(folders.begin(), folders.end());
    for (const Theme* described : _searchOrder)
        for (const Place& place : described->places)
            if (taken.insert(place.folder).second) folders.push_back(place.folder);
    return folders;
}

// Paths must be spelled as searchedFolders() gives them, since listings are found by exact string.
void IconTheme::rereadFolders(const std::set<std::string>& folders) {
    std::unique_lock lock(_mutex);
    for (const std::string& folder : folders) {
        auto known = _listings.find(folder);
        if (known == _listings.end()) continue;  // never searched: nothing to mend
        Listing& files = known->second;
        // Listed whatever the time says: two changes within one tick of the clock leave it as it was.
        files.modified = modifiedTime(folder);
        // A folder that has gone is emptied, so lookups stop returning paths into it.
        files.names = files.modified >= 0 ? namesIn(folder) : std::set<std::string>{};
    }
}

bool IconTheme::rereadChangedFolders() {
    std::unique_lock lock(_mutex);
    return refreshChangedListings();
}

std::string IconTheme::iconNameOfFile(const std::string& fileName) { return withoutImageExtension(fileName); }

// The caller holds `_mutex` exclusively. This costs one stat per known folder, and only the
// changed ones are listed again. A folder's time moves when entries are added, removed or renamed,
// which is what the name lists depend on; a file rewritten in place keeps its name and needs no
// reread.
bool IconTheme::refreshChangedListings() {
    bool changed = false;
    for (auto& [folder, files] : _listings) {
        const std::int64_t now = modifiedTime(folder);
        if (now == files.modified) continue;
        files.modified = now;
        files.names = now >= 0 ? namesIn(folder) : std::set<std::string>{};
        changed = true;
    }
    return changed;
}

}  // namespace lumo
