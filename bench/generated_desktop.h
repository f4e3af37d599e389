#pragma once
// A private desktop tree of generated applications for the whole-program
// benchmarks: a desktop entry for each, named from two words and a number (so that
// a typed letter keeps some and drops others), and a 64 × 64 icon of one flat colour
// from a small palette, so that an icon on screen can be told by its pixels.

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumo::bench {

// The icons' colours as 0xRRGGBB: saturated, well away from the greys, whites and
// blues either launcher draws its own parts in.
inline std::vector<std::uint32_t> iconPalette() {
    std::vector<std::uint32_t> colours;
    for (int hue = 0; hue < 360; hue += 30) {
        const QColor c = QColor::fromHsv(hue, 235, 215);
        colours.push_back(std::uint32_t(c.red()) << 16 | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()));
    }
    return colours;
}

inline std::string applicationName(int index) {
    static const char* const words[] = {"Atlas",  "Beacon", "Cobalt", "Delta",   "Ember",  "Falcon", "Garnet",
                                        "Harbor", "Indigo", "Juniper", "Kestrel", "Lumen",  "Meadow", "Nimbus",
                                        "Onyx",   "Pixel",  "Quartz", "Raven",   "Sierra", "Tundra", "Umber",
                                        "Vortex", "Willow", "Xenon",  "Yonder",  "Zephyr"};
    const int n = int(std::size(words));
    return std::string(words[index % n]) + " " + words[(index / n + index) % n] + " " + std::to_string(index);
}

inline void writeFlatIcon(const std::string& path, std::uint32_t rgb) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)));
    painter.drawRoundedRect(2, 2, 60, 60, 8, 8);
    painter.end();
    image.save(QString::fromStdString(path));
}

// Writes `count` applications with their icons under `root`/system (the XDG data
// folder) and returns false when a file could not be written.
inline bool writeGeneratedApplications(const std::string& root, int count) {
    namespace fs = std::filesystem;
    const std::string icons = root + "/system/icons/hicolor/64x64/apps";
    const std::string entries = root + "/system/applications";
    std::error_code ec;
    fs::create_directories(icons, ec);
    fs::create_directories(entries, ec);
    std::ofstream(root + "/system/icons/hicolor/index.theme")
        << "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n";
    // The MIME database lives beside the applications in a data folder: without it
    // GdkPixbuf (rofi) cannot tell a PNG, and the system's applications must stay out.
    fs::create_directory_symlink("/usr/share/mime", root + "/system/mime", ec);
    const std::vector<std::uint32_t> palette = iconPalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        writeFlatIcon(icons + "/generated-" + std::to_string(i) + ".png", palette[i]);
    for (int i = 0; i < count; ++i) {
        // Every application has its own icon file, as on a real desktop, in one of the palette's colours.
        const std::string icon = "generated-" + std::to_string(i % int(palette.size()));
        const std::string own = icons + "/app-" + std::to_string(i) + ".png";
        if (!fs::exists(own)) fs::copy_file(icons + "/" + icon + ".png", own, ec);
        std::ofstream entry(entries + "/app-" + std::to_string(i) + ".desktop");
        entry << "[Desktop Entry]\nType=Application\nName=" << applicationName(i)
              << "\nExec=/bin/true\nIcon=app-" << i << "\n";
        if (!entry) return false;
    }
    return !ec;
}

}  // namespace lumo::bench
