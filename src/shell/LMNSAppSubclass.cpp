/*
 * Picks the close and cancel keys out of the key presses and turns them into closing the key
 * window according to its kind. Both paths end in performClose; a cancel key is first offered to
 * the launcher panel if that is the key window.
 */
#include "shell/LMNSAppSubclass.h"

#include "grid/GridEvents.h"

namespace lumo {

bool LMNSAppSubclass::sendEvent(const KeyEvent& event) {
    if (event.charactersIgnoringModifiers.size() != 1) return false;
    const char32_t key = event.charactersIgnoringModifiers[0];
    const bool command = (event.modifierFlags & ModifierFlag::Command) != 0;
    if (key == U'w' && command) {
        performClose();
        return true;
    }
    // Escape counts only without Ctrl, so Ctrl+Escape is passed on. A matching key is reported as
    // taken even when no window has the focus and nothing closes.
    if ((key == U'.' && command) || (key == KeyCharacter::Escape && !command)) {
        handleCancelEvent(event);
        return true;
    }
    return false;
}

void LMNSAppSubclass::performClose() {
    switch (_windows.keyWindowKind()) {
    case KeyWindowKind::None: return;
    case KeyWindowKind::LauncherPanel: _windows.performCloseOfLauncherPanel(); return;
    case KeyWindowKind::Sheet: _windows.endKeySheet(); return;
    case KeyWindowKind::Panel: _windows.cancelKeyPanel(); return;
    case KeyWindowKind::Window: _windows.closeKeyWindow(); return;
    }
}

void LMNSAppSubclass::handleCancelEvent(const KeyEvent& event) {
    if (_windows.keyWindowKind() == KeyWindowKind::LauncherPanel && _windows.launcherPanelPerformKeyEquivalent(event))
        return;
    cancelOperation();
}

}  // namespace lumo
