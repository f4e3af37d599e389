#pragma once
// What is on the screen of an Xvfb started with -fbdir, read from the server's own
// framebuffer file (an XWD image that Xvfb keeps mapped), so that watching costs the
// programs being measured no X requests at all. The times are taken on
// CLOCK_MONOTONIC when a poll first sees a change.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumo::bench {

inline double monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Colours (0xRRGGBB) counted as "an icon is here": each given colour and its near
// neighbours, since scaling and blending may move a channel by a step or two.
class IconColours {
public:
    explicit IconColours(const std::vector<std::uint32_t>& colours, int tolerance = 2)
        : _known(std::make_unique<std::bitset<1 << 24>>()) {
        for (std::uint32_t c : colours)
            for (int dr = -tolerance; dr <= tolerance; ++dr)
                for (int dg = -tolerance; dg <= tolerance; ++dg)
                    for (int db = -tolerance; db <= tolerance; ++db) {
                        const int r = int(c >> 16 & 255) + dr, g = int(c >> 8 & 255) + dg, b = int(c & 255) + db;
                        if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255) continue;
                        _known->set(std::size_t(r << 16 | g << 8 | b));
                    }
    }
    bool contains(std::uint32_t rgb) const { return _known->test(rgb & 0xffffff); }

private:
    std::unique_ptr<std::bitset<1 << 24>> _known;
};

// One poll's view of the screen: the pixels and how many of them are icon colours.
struct ScreenSample {
    double at = 0;
    std::size_t iconPixels = 0;
};

class ScreenWatch {
public:
    // `folder` is Xvfb's -fbdir folder; the screen is `width` × `height` at 32 bits a pixel.
    ScreenWatch(const std::string& folder, int width, int height) {
        const std::string path = folder + "/Xvfb_screen0";
        _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (_fd < 0 || ::fstat(_fd, &st) != 0) return;
        _size = std::size_t(st.st_size);
        void* mapped = ::mmap(nullptr, _size, PROT_READ, MAP_SHARED, _fd, 0);
        if (mapped == MAP_FAILED) return;
        _mapped = static_cast<const std::uint8_t*>(mapped);
        // The pixels end the file; the XWD header and colour map come before them.
        const std::size_t pixelBytes = std::size_t(width) * std::size_t(height) * 4;
        if (_size < pixelBytes) return;
        _pixels = reinterpret_cast<const std::uint32_t*>(_mapped + (_size - pixelBytes));
        _last.assign(_pixels, _pixels + std::size_t(width) * std::size_t(height));
    }
    ~ScreenWatch() {
        if (_mapped) ::munmap(const_cast<std::uint8_t*>(_mapped), _size);
        if (_fd >= 0) ::close(_fd);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool ok() const { return _pixels != nullptr; }

    // Takes the screen as it is now as the picture later changes are told against.
    void rebase() { std::memcpy(_last.data(), _pixels, _last.size() * 4); }

    // Whether the screen differs from the last picture; when it does, that picture
    // becomes the new one.
    bool poll() {
        if (std::memcmp(_last.data(), _pixels, _last.size() * 4) == 0) return false;
        rebase();
        return true;
    }

    std::size_t iconPixels(const IconColours& colours) const {
        std::size_t n = 0;
        for (std::uint32_t p : _last) n += colours.contains(p);
        return n;
    }

    // Writes the last picture as a binary PPM, to look at what a figure was taken from.
    bool save(const std::string& path, int width, int height) const {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        std::fprintf(out, "P6\n%d %d\n255\n", width, height);
        for (std::uint32_t p : _last) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
        return std::fclose(out) == 0;
    }

    // The moment of the first change after now, or a negative number when nothing
    // changed for `timeout` seconds.
    double waitForChange(double timeout) {
        const double deadline = monotonicNow() + timeout;
        while (monotonicNow() < deadline) {
            if (poll()) return monotonicNow();
            pause();
        }
        return -1;
    }

    // Waits until the screen has not changed for `quiet` seconds (with at least
    // `minimumIconPixels` icon pixels on it, when asked), and returns the last change
    // before that quiet; negative when that never happens within `timeout`.
    // `firstIcons`, when given, gets the moment icon pixels first reached the minimum.
    double waitForSettled(double quiet, double timeout, const IconColours* colours = nullptr,
                          std::size_t minimumIconPixels = 0, double* firstIcons = nullptr) {
        const double start = monotonicNow(), deadline = start + timeout;
        double lastChange = start;
        bool iconsShown = colours == nullptr;
        if (colours && iconPixels(*colours) >= minimumIconPixels) {
            iconsShown = true;
            if (firstIcons) *firstIcons = start;
        }
        for (double now = start; now < deadline; now = monotonicNow()) {
            if (poll()) {
                lastChange = now;
                if (colours && !iconsShown && iconPixels(*colours) >= minimumIconPixels) {
                    iconsShown = true;
                    if (firstIcons) *firstIcons = now;
                }
            } else if (iconsShown && now - lastChange >= quiet) {
                return lastChange;
            }
            pause();
        }
        return -1;
    }

private:
    // A poll costs a compare of the whole screen; half a millisecond between polls keeps
    // the watcher from taking a core from the programs measured.
    static void pause() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

    int _fd = -1;
    std::size_t _size = 0;
    const std::uint8_t* _mapped = nullptr;
    const std::uint32_t* _pixels = nullptr;
    std::vector<std::uint32_t> _last;
};

}  // namespace lumo::bench
