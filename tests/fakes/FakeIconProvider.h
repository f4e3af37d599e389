#pragma once
// An icon provider that paints every icon one solid colour, answers nothing for
// chosen paths, and can hold its callers at a gate so that a test sees how many
// loads run at the same time and in which order they started.
// An application given an icon file reads its icon from that file instead, as the
// desktop's provider does: the file's first three bytes are the icon's colour. Its
// reads are counted, so that a test sees which icons were decoded again.

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/IconProvider.h"

namespace lumo::testing {

class FakeIconProvider : public IconProvider {
public:
    std::set<std::string> withoutIcon;  // paths that have no icon
    int answerSize = 0;                 // > 0: answer this size instead of the one asked for

    std::shared_ptr<const Bitmap> iconForApplication(const std::string& appPath, int pixelSize) override {
        std::unique_lock lock(_mutex);
        _started.push_back(appPath);
        _sizes.push_back(pixelSize);
        ++_active;
        _peak = std::max(_peak, _active);
        _changed.notify_all();
        _changed.wait(lock, [this] { return !_gateClosed; });
        --_active;
        if (withoutIcon.count(appPath)) return nullptr;
        const int side = answerSize > 0 ? answerSize : pixelSize;
        auto bitmap = std::make_shared<Bitmap>(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) bitmap->setStraightPixel(x, y, 200, 40, 40, 255);
        return bitmap;
    }

    // The icon name an application gives, for telling whether a changed icon is its own.
    void setIconName(const std::string& appPath, const std::string& name) {
        std::lock_guard lock(_mutex);
        _iconNames[appPath] = name;
    }
    bool iconMayBeAmong(const std::string& appPath, const IconChanges& changes) override {
        std::lock_guard lock(_mutex);
        const auto named = _iconNames.find(appPath);
        return changes.everything || (named != _iconNames.end() && changes.names.count(named->second));
    }

    // Set while no load runs.
    void setIconFile(const std::string& appPath, const std::string& file) {
        std::lock_guard lock(_mutex);
        _iconFiles[appPath] = file;
    }
    void setTheme(const std::string& theme) {
        std::lock_guard lock(_mutex);
        _theme = theme;
    }

    IconSource iconSourceForApplication(const std::string& appPath, int) override {
        std::lock_guard lock(_mutex);
        const auto found = _iconFiles.find(appPath);
        return found == _iconFiles.end() ? IconSource{} : IconSource{found->second, _theme};
    }

    std::shared_ptr<const Bitmap> iconFromSource(const IconSource& source, int pixelSize) override {
        {
            std::lock_guard lock(_mutex);
            _decoded.push_back(source.file);
        }
        char rgb[3] = {};
        std::ifstream in(source.file, std::ios::binary);
        if (!in.read(rgb, 3) || pixelSize <= 0) return nullptr;
        auto bitmap = std::make_shared<Bitmap>(pixelSize, pixelSize);
        for (int y = 0; y < pixelSize; ++y)
            for (int x = 0; x < pixelSize; ++x)
                bitmap->setStraightPixel(x, y, std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2]), 255);
        return bitmap;
    }
    std::vector<std::string> decoded() const {
        std::lock_guard lock(_mutex);
        return _decoded;
    }
    std::size_t decodeCount() const {
        std::lock_guard lock(_mutex);
        return _decoded.size();
    }

    void closeGate() {
        std::lock_guard lock(_mutex);
        _gateClosed = true;
    }
    void openGate() {
        {
            std::lock_guard lock(_mutex);
            _gateClosed = false;
        }
        _changed.notify_all();
    }
    int active() const {
        std::lock_guard lock(_mutex);
        return _active;
    }
    int peak() const {
        std::lock_guard lock(_mutex);
        return _peak;
    }
    std::vector<std::string> started() const {
        std::lock_guard lock(_mutex);
        return _started;
    }
    std::vector<int> sizes() const {
        std::lock_guard lock(_mutex);
        return _sizes;
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _gateClosed = false;
    int _active = 0, _peak = 0;
    std::vector<std::string> _started;
    std::vector<int> _sizes;
    std::map<std::string, std::string> _iconFiles;
    std::map<std::string, std::string> _iconNames;
    std::string _theme = "hicolor";
    std::vector<std::string> _decoded;
};

}  // namespace lumo::testing
