#pragma once
// The icon of an application as a square RGBA premultiplied bitmap.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "support/Bitmap.h"

namespace lumo {

// Where an application's icon is read from: the image file and the icon theme that
// chose it. Empty when the provider cannot name a file (the icon is then never cached).
struct IconSource {
    std::string file;
    std::string theme;
    bool empty() const { return file.empty(); }
};

// Icon files that appeared, changed or went while Lumo runs, by the names icons are
// asked for with ("firefox" for ".../48x48/apps/firefox.png"); `everything` when
// the desktop lost count of them.
struct IconChanges {
    std::set<std::string> names;
    bool everything = false;
    bool empty() const { return names.empty() && !everything; }
    void add(const IconChanges& more) {
        names.insert(more.names.begin(), more.names.end());
        everything = everything || more.everything;
    }
};

class IconProvider {
public:
    virtual ~IconProvider() = default;
    // The icon of the application at `appPath`, `pixelSize` pixels square; null when it
    // has none. Called from the icon queue's worker threads, several at once.
    virtual std::shared_ptr<const Bitmap> iconForApplication(const std::string& appPath, int pixelSize) = 0;
    // The file the icon of `appPath` at `pixelSize` would be read from, without reading it;
    // empty when there is none or the provider does not read files. Any thread.
    virtual IconSource iconSourceForApplication(const std::string& /*appPath*/, int /*pixelSize*/) { return {}; }
    // What the application at `appPath` gives as its icon (a name or a path), for telling
    // the user why none was shown: empty when it gives none, nothing when the provider
    // does not say. Any thread.
    virtual std::optional<std::string> iconNamedBy(const std::string& /*appPath*/) { return std::nullopt; }
    // Whether the icon of `appPath` may be one of `changes`: its icon is then looked up
    // and read afresh. False when the provider cannot tell. Main thread.
    virtual bool iconMayBeAmong(const std::string& /*appPath*/, const IconChanges& changes) {
        return changes.everything;
    }
    // The image of `source` fitted into a `pixelSize` square; null when it cannot be read.
    // Any thread.
    virtual std::shared_ptr<const Bitmap> iconFromSource(const IconSource& /*source*/, int /*pixelSize*/) {
        return nullptr;
    }
};

}  // namespace lumo
