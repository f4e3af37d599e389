#pragma once
// The real lumo on a private X display with a window manager and a compositor,
// against a private XDG tree of fixture applications whose Exec writes their name
// into a marker file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fakes/RunCommand.h"
#include "support/PropertyList.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"

namespace lumo::testing {

const std::string kLumo = std::string(LUMO_BINARY_DIR) + "/lumo";

// A fixture application: its desktop entry runs a script that writes its name into a marker file,
// or "id|document" on a line for each document it is given. Its icon is a gradient in the private
// icon theme, so that the screenshot shows real icons.
inline void writeApplication(const TempFolder& tmp, const std::string& id, const std::string& name,
                             const std::string& gradient, const std::string& marker,
                             const std::string& mimeTypes = "") {
    std::string script = tmp.write("bin/" + id, "#!/bin/sh\nif [ $# -eq 0 ]; then echo " + id + " >> '" + marker +
                                                    "'; fi\nfor f in \"$@\"; do printf '%s|%s\\n' " + id +
                                                    " \"$f\" >> '" + marker + "'; done\n");
    ::chmod(script.c_str(), 0755);
    tmp.write("system/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + script + " %F\nIcon=" + id + "\n" +
                  (mimeTypes.empty() ? "" : "MimeType=" + mimeTypes + "\n"));
    std::string icons = tmp.file("system/icons/hicolor/64x64/apps");
    std::filesystem::create_directories(icons);
    runCommand({"convert", "-size", "64x64", "gradient:" + gradient, icons + "/" + id + ".png"});
}

// Qt keeps the fade in _NET_WM_WINDOW_OPACITY; at full opacity it is gone or all ones.
inline bool panelIsOpaque() {
    CommandResult r = runCommand({"xprop", "-name", "Lumo Main", "_NET_WM_WINDOW_OPACITY"});
    return r.exitCode == 0 && (r.output.find("not found") != std::string::npos ||
                               r.output.find("4294967295") != std::string::npos);
}

inline bool panelHasTheFocus() {
    CommandResult r = runCommand({"xdotool", "getwindowfocus", "getwindowname"});
    return r.exitCode == 0 && r.output == "Lumo Main\n";
}

inline bool panelIsMapped() {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Main$"});
    return r.exitCode == 0 && !r.output.empty();
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LumoEndToEnd : public ::testing::Test {
protected:
    // A suite that runs Lumo under a window manager without EWMH answers false.
    virtual bool withWindowManager() const { return true; }

    void SetUp() override {
        if (!XvfbSession::available() || !XvfbSession::windowManagerAvailable())
            GTEST_SKIP() << "Xvfb and openbox are needed";
        if (!std::filesystem::exists(kLumo)) GTEST_SKIP() << "lumo is not built";
        if (runCommand({"xdotool", "--version"}).exitCode != 0) GTEST_SKIP() << "xdotool is needed";
        _display = std::make_unique<XvfbSession>(withWindowManager(), screenSize());
        ASSERT_TRUE(_display->ok()) << _display->error();

        _env.push_back(std::make_unique<ScopedEnv>("HOME", _tmp.file("home")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", _tmp.file("home/.local/share")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", _tmp.file("home/.config")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", _tmp.file("home/.cache")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", _tmp.file("system")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", _tmp.file("run")));
        _env.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        std::filesystem::create_directories(_tmp.file("home/.local/share/applications"));
        std::filesystem::create_directories(_tmp.file("run"));
        ::chmod(_tmp.file("run").c_str(), 0700);

        _marker = _tmp.file("launched.txt");
        writeApplication(_tmp, "zebra-paint", "Zebra Paint", "red-yellow", _marker);
        writeApplication(_tmp, "alpha-calculator", "Alpha Calculator", "royalblue-cyan", _marker);
        writeApplication(_tmp, "mail-reader", "Mail Reader", "seagreen-palegreen", _marker, "text/plain;");
        writeApplication(_tmp, "violet-notes", "Violet Notes", "purple-pink", _marker);
        _tmp.write("system/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        runCommand({"update-desktop-database", _tmp.file("system/applications")});
        if (withCompositor()) _compositor = startProgram({"xcompmgr"});
    }

    // The private display's screen, as Xvfb takes it.
    virtual std::string screenSize() const { return "1280x800x24"; }
    // Whether a compositing manager blends the windows (xcompmgr).
    virtual bool withCompositor() const { return true; }

    void TearDown() override {
        stopProgram(_lumo);
        stopProgram(_compositor);
        _display.reset();
    }

    // Before a start: unless the test wrote preferences of its own, the tour of a first
    // start is taken as done (its window would take the focus from the panel).
    void skipTheWelcomeTour() {
        if (!std::filesystem::exists(preferencesFile())) writePreferences({{"showWelcomeWindow", false}});
    }
    void writePreferences(const ValueDict& values) {
        std::filesystem::create_directories(_tmp.file("home/.config/lumo"));
        ASSERT_TRUE(writePropertyListFile(preferencesFile(), Value(values)));
    }
    std::string preferencesFile() const { return _tmp.file("home/.config/lumo/preferences.plist"); }

    void startLumo() {
        skipTheWelcomeTour();
        _lumo = startProgram({kLumo}, _tmp.file("lumo.log"));
        ASSERT_GT(_lumo, 0);
    }

    std::string log() { return readFile(_tmp.file("lumo.log")); }

    TempFolder _tmp;
    std::vector<std::unique_ptr<ScopedEnv>> _env;
    std::unique_ptr<XvfbSession> _display;
    std::string _marker;
    pid_t _lumo = 0;
    pid_t _compositor = 0;
};

}  // namespace lumo::testing
