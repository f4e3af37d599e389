/*
 * Judges entries by file name alone, without touching the disk.
 */
#include "platform/linux/DesktopEntryName.h"

#include <string_view>

namespace lumo {

namespace {
constexpr std::string_view kSuffix = ".desktop";
}  // namespace

// The bare name ".desktop" is refused too, since its suffix begins with the dot.
bool isVisibleEntryName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.ends_with(kSuffix);
}

std::string withoutDesktopSuffix(const std::string& name) {
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) return name.substr(0, name.size() - kSuffix.size());
    return name;
}

}  // namespace lumo
