#pragma once
// The panel as the screen shows it: its frame, as the window manager has it, and
// counts of its pixels in a screenshot.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "fakes/RunCommand.h"

namespace lumo::testing {

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the mapped window of that exact name is on screen (the first, when several
// are); nullopt while none is.
inline std::optional<Geometry> windowGeometryNamed(const std::string& name) {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$", "getwindowgeometry",
                                  "--shell"});
    if (r.exitCode != 0) return std::nullopt;
    Geometry g;
    int found = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line) && found < 4;) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        int* into = key == "X" ? &g.x : key == "Y" ? &g.y : key == "WIDTH" ? &g.width : key == "HEIGHT" ? &g.height : nullptr;
        if (!into) continue;
        *into = std::atoi(line.c_str() + eq + 1);
        ++found;
    }
    if (found < 4) return std::nullopt;
    return g;
}

inline Geometry panelGeometry() { return windowGeometryNamed("Lumo Main").value_or(Geometry{}); }

// Pixels of the panel in a screenshot whose every channel lies in [low, high] (0..1).
inline long pixelsBetween(const std::string& shot, const Geometry& g, double low, double high) {
    std::ostringstream crop, fx;
    crop << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
    fx << "(r>=" << low << "&&g>=" << low << "&&b>=" << low << "&&r<=" << high << "&&g<=" << high << "&&b<=" << high
       << ")?1:0";
    CommandResult r = runCommand({"convert", shot, "-crop", crop.str(), "+repage", "-fx", fx.str(), "-format",
                                  "%[fx:round(mean*w*h)]", "info:"});
    return r.exitCode == 0 && !r.output.empty() ? std::stol(r.output) : -1;
}

// The panel's frame once it has stopped changing (it follows the grid while the scan fills it).
inline Geometry settledPanelGeometry() {
    Geometry last = panelGeometry();
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Geometry now = panelGeometry();
        if (now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height) return now;
        last = now;
    }
    return last;
}

inline std::string cropOf(const Geometry& g) {
    std::ostringstream crop;
    crop << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
    return crop.str();
}

// Pixels of the panel in a screenshot that are strongly coloured (icons, not the panel's greys).
inline long saturatedPixels(const std::string& shot, const Geometry& g) {
    CommandResult r = runCommand({"convert", shot, "-crop", cropOf(g), "+repage", "-colorspace", "HSL", "-channel", "G",
                                  "-separate", "-threshold", "50%", "-format", "%[fx:round(mean*w*h)]", "info:"});
    return r.exitCode == 0 && !r.output.empty() ? std::stol(r.output) : -1;
}

// The share (0..1) of the panel's pixels that differ clearly between two screenshots.
inline double changedShare(const std::string& before, const std::string& after, const Geometry& g) {
    CommandResult r = runCommand({"convert", before, after, "-crop", cropOf(g), "+repage", "-compose", "difference",
                                  "-composite", "-colorspace", "gray", "-threshold", "8%", "-format", "%[fx:mean]",
                                  "info:"});
    return r.exitCode == 0 && !r.output.empty() ? std::stod(r.output) : -1;
}

// The whole screen as it shows now, saved at `path`.
inline std::string screenshot(const std::string& path) {
    runCommand({"import", "-window", "root", path});
    return path;
}

// A screenshot (`stem`-N.png) once the panel has stopped changing (icons still arriving change it).
inline std::string settledShot(const std::string& stem, const Geometry& panel) {
    std::string last = screenshot(stem + "-0.png"), now;
    for (int i = 1; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        now = screenshot(stem + "-" + std::to_string(i) + ".png");
        if (changedShare(last, now, panel) < 0.001) break;
        last = now;
    }
    return now;
}

}  // namespace lumo::testing
