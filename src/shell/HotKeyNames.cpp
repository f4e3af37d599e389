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
    // The other desktop's signs (U+2303 Control, U+2318 Command) would name keys that are
    // not the ones held here: the stored Control bit is Super, Command is Ctrl.
    if (modifiers & kHotKeyControl) prefix += "Super + ";
    if (modifiers & kHotKeyOption) prefix += "Alt + ";
    if (modifiers & kHotKeyCommand) prefix += "Ctrl + ";
    if (modifiers & kHotKeyShift) prefix += "Shift + ";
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
