#pragma once
// The file-system questions answered from the real disk (tests build their
// trees in temporary folders): an item is an application when its name ends in
// ".app" or ".desktop" and it exists.

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace lumo::testing {

class FakeFileSystem : public FileSystem {
public:
    // Called with the path before each file-number question (tests hold the caller there).
    std::function<void(const std::string&)> beforeFileNumber;
    int resolveCalls = 0;  // symbolic-link resolutions asked for
    std::vector<std::vector<std::string>> readAheads;  // the paths of each read-ahead asked for

    ScanKind scanKind(const std::string& path) override {
        namespace fs = std::filesystem;
        std::error_code ec;
        const std::string name = fs::path(path).filename().string();
        if (name.empty() || name[0] == '.' || fs::is_symlink(path, ec)) return ScanKind::Skip;
        if (name.ends_with(".app") || name.ends_with(".desktop"))
            return fs::exists(path, ec) ? ScanKind::Application : ScanKind::Skip;
        if (name.ends_with(".framework")) return ScanKind::Skip;
        return fs::is_directory(path, ec) ? ScanKind::Folder : ScanKind::Skip;
    }
    std::optional<std::vector<std::string>> listFolder(const std::string& path) override {
        std::error_code ec;
        std::vector<std::string> names;
        for (auto it = std::filesystem::directory_iterator(path, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
            names.push_back(it->path().filename().string());
        if (ec) return std::nullopt;
        return names;
    }
    std::optional<std::uint64_t> fileNumber(const std::string& path) override {
        if (beforeFileNumber) beforeFileNumber(path);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_ino);
    }
    bool exists(const std::string& path) override {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }
    bool isSymbolicLink(const std::string& path) override {
        std::error_code ec;
        return std::filesystem::is_symlink(path, ec);
    }
    std::optional<std::string> resolveSymbolicLink(const std::string& path) override {
        ++resolveCalls;
        std::error_code ec;
        auto resolved = std::filesystem::canonical(path, ec);
        if (ec) return std::nullopt;
        return resolved.string();
    }
    void readAhead(const std::vector<std::string>& paths) override { readAheads.push_back(paths); }
};

}  // namespace lumo::testing
