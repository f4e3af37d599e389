#pragma once
// The desktop services the catalog and its records use, handed in by whoever
// builds the catalog (the program, or a test with fakes). Not owned here: they
// live as long as the process.

#include <string>

namespace lumo {

class Workspace;
class BundleInfo;
class FileSystem;
class IconProvider;
class IconCache;

struct AppServices {
    Workspace* workspace = nullptr;
    BundleInfo* bundleInfo = nullptr;
    FileSystem* fileSystem = nullptr;
    IconProvider* iconProvider = nullptr;
    IconCache* iconCache = nullptr;  // none: every icon is decoded from its file
    // Lumo's own application location, so that "the last active application" skips it.
    std::string ownApplicationPath;
};

}  // namespace lumo
