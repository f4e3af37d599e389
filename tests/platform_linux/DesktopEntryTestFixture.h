#pragma once
// A private XDG tree for one test: a home folder with its data home, two system
// data folders, and the environment pointing at them while the test runs.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fakes/TempFolder.h"

namespace lumo::testing {

class XdgTree {
public:
    XdgTree()
        : _home("HOME", _root.file("home")),
          _dataHome("XDG_DATA_HOME", _root.file("home/.local/share")),
          _dataDirs("XDG_DATA_DIRS", _root.file("sys1") + ":" + _root.file("sys2")) {
        for (const char* folder : {"home/.local/share/applications", "sys1/applications", "sys2/applications"})
            std::filesystem::create_directories(_root.file(folder));
    }

    const TempFolder& root() const { return _root; }
    std::string path(const std::string& relative) const { return _root.file(relative); }
    std::string userApps() const { return path("home/.local/share/applications"); }
    std::string sys1Apps() const { return path("sys1/applications"); }
    std::string sys2Apps() const { return path("sys2/applications"); }

    // An application entry named `name`, with `extra` lines added to its group.
    std::string writeEntry(const std::string& relative, const std::string& name, const std::string& extra = "") const {
        return write(relative, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n" + extra);
    }
    std::string write(const std::string& relative, const std::string& contents) const {
        return _root.write(relative, contents);
    }
    std::string folder(const std::string& relative) const {
        std::filesystem::create_directories(path(relative));
        return path(relative);
    }
    std::string link(const std::string& relative, const std::string& target) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        ::symlink(target.c_str(), path(relative).c_str());
        return path(relative);
    }

private:
    TempFolder _root;
    ScopedEnv _home, _dataHome, _dataDirs;
};

}  // namespace lumo::testing
