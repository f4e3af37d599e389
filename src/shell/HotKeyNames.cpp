#include "shell/HotKeyNames.h"

#include <cstdint>

#include "platform/HotKeys.h"

namespace lumo {

std::string hotKeyString(const KeyCodeTable& keyNames, std::int64_t keyCode, std::int64_t modifiers) {
    const KeyCodeRow* row = keyCode >= INT32_MIN && keyCode <= INT32_MAX
                                ? keyNames.rowForTag(static_cast<int>(keyCode))
                                : nullptr;
    std::string title = row ? row->title : kMissingKeyName;
    if (keyCode < 0) return title;
    std::string prefix;
    if (modifiers & kHotKeyControl) prefix += "\u2303 Super + ";
    if (modifiers & kHotKeyOption) prefix += "\u2325 Alt + ";
    if (modifiers & kHotKeyCommand) prefix += "\u2318 Ctrl + ";
    if (modifiers & kHotKeyShift) prefix += "\u21e7 Shift + ";
    return prefix + title;
}

Menu buildHotKeyMenu(const KeyCodeTable& keyNames) {
    Menu menu;
    for (const KeyCodeRow& row : keyNames.rows()) {
        MenuItem item;
        item.title = row.title;
        item.tag = row.tag;
        menu.push_back(std::move(item));
    }
    return menu;
}

}  // namespace lumo
