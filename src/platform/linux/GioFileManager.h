#pragma once
// Shows a file in the user's file manager: the freedesktop FileManager1
// interface over the session bus (the file manager opens the folder with the
// item selected), or, where no file manager offers it, the folder that holds
// the item opened with the default application for folders.

#include <string>

#include "platform/OpenResult.h"

namespace lumo {

class GioFileManager {
public:
    // Says why when the item does not exist or nothing could show it.
    static OpenResult reveal(const std::string& path);

private:
    static bool showItemsOverDBus(const std::string& uri);
    static OpenResult openContainingFolder(const std::string& path);
};

}  // namespace lumo
