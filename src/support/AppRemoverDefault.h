#pragma once
// The application Lumo hands an application to for removal, when the user has
// chosen none: the desktop's software centre when one is installed (it shows
// the application with its remove button), else nothing, and then the
// contextual menu offers no "Send to" entry.

#include <string>
#include <vector>

namespace lumo {

struct AppRemover {
    std::string identifier;  // a desktop file id ("org.gnome.Software.desktop"); empty for none
    std::string name;        // the name the menu shows
};

// The first software centre whose entry lies in one of `applicationFolders`.
AppRemover defaultAppRemover(const std::vector<std::string>& applicationFolders);
// The same for the XDG applications folders of the environment.
AppRemover defaultAppRemover();

}  // namespace lumo
