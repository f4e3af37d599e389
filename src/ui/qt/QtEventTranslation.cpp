/*
 * Turns Qt's key, wheel and drag data into the grid's plain records, with free functions that keep
 * no state. A key press is first reduced to one character, which then decides how both strings of
 * its record are filled. The key, wheel and drag records take their modifiers from the same
 * mapping, and timestamps pass through in the caller's unit.
 */
#include "ui/qt/QtEventTranslation.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

#include "grid/LMDragPayload.h"

#include "support/Unicode.h"

namespace lumo {

std::uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers m) {
    std::uint64_t flags = 0;
    if (m & Qt::ShiftModifier) flags |= ModifierFlag::Shift;
    if (m & Qt::MetaModifier) flags |= ModifierFlag::Control;
    if (m & Qt::AltModifier) flags |= ModifierFlag::Option;
    if (m & Qt::ControlModifier) flags |= ModifierFlag::Command;
    return flags;
}

// The same pairing as in modifierFlagsFromQt, in another set of bits; a change to one belongs in
// both.
std::uint32_t hardwareModifiersFromQt(Qt::KeyboardModifiers m) {
    std::uint32_t bits = 0;
    if (m & Qt::ShiftModifier) bits |= HardwareModifier::Shift;
    if (m & Qt::MetaModifier) bits |= HardwareModifier::Control;
    if (m & Qt::AltModifier) bits |= HardwareModifier::Option;
    if (m & Qt::ControlModifier) bits |= HardwareModifier::Command;
    return bits;
}

// Special keys are matched by code, then the typed text is tried, then the key code itself. Shift
// pressed alone matches none of them and gives 0.
char32_t keyCharacterFromQt(int key, const QString& text, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Return: return modifiers & Qt::KeypadModifier ? KeyCharacter::Enter : KeyCharacter::Return;
    case Qt::Key_Enter: return KeyCharacter::Enter;
    case Qt::Key_Tab: return modifiers & Qt::ShiftModifier ? KeyCharacter::BackTab : KeyCharacter::Tab;
    case Qt::Key_Backtab: return KeyCharacter::BackTab;
    case Qt::Key_Backspace: return KeyCharacter::Delete;
    case Qt::Key_Escape: return KeyCharacter::Escape;
    case Qt::Key_Up: return KeyCharacter::UpArrow;
    case Qt::Key_Down: return KeyCharacter::DownArrow;
    case Qt::Key_Left: return KeyCharacter::LeftArrow;
    case Qt::Key_Right: return KeyCharacter::RightArrow;
    case Qt::Key_Home: return KeyCharacter::Home;
    case Qt::Key_End: return KeyCharacter::End;
    case Qt::Key_PageUp: return KeyCharacter::PageUp;
    case Qt::Key_PageDown: return KeyCharacter::PageDown;
    default: break;
    }
    std::u32string typed = toCodePoints(text.toStdString());
    // Only a single printable code point is taken from the text. Ctrl+C arriving as 0x03 fails
    // this test and is found from its key below: 'a' + 2 is 'c'.
    if (typed.size() == 1 && typed[0] >= 0x20 && typed[0] != 0x7F) return typed[0];
    // With Ctrl held Qt gives a control character or nothing: use the key itself, as a letter.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return char32_t(U'a' + (key - Qt::Key_A));
    // The letters lie in this range too, in upper case, so the test above must come first. Ctrl+1
    // ends here as '1'.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return char32_t(key);
    return 0;
}

KeyEvent keyEventFromQt(const QKeyEvent& event, double timestamp) {
    KeyEvent out;
    char32_t c = keyCharacterFromQt(event.key(), event.text(), event.modifiers());
    if (c) {
        out.charactersIgnoringModifiers = std::u32string(1, c);
        std::u32string typed = toCodePoints(event.text().toStdString());
        // Special keys put the mapped character in both strings. For others the text stays as Qt
        // typed it, so Ctrl+C can carry 0x03 here and 'c' in the string that ignores modifiers.
        out.characters = typed.empty() || c < 0x20 || c >= 0xF700 ? out.charactersIgnoringModifiers : typed;
    }
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    out.isARepeat = event.isAutoRepeat();
    out.timestamp = timestamp;
    return out;
}

// Pixel deltas win where the device reports them, ten pixels to a line: 30 pixels give 3.0, and
// without them an angle delta of 60 gives 0.5.
ScrollEvent scrollEventFromQt(const QWheelEvent& event, double timestamp) {
    ScrollEvent out;
    // One wheel notch (120 eighths of a degree) is one line of scrolling.
    QPointF delta = event.pixelDelta().isNull() ? QPointF(event.angleDelta()) / 120.0 : QPointF(event.pixelDelta()) / 10.0;
    out.deltaX = delta.x();
    out.deltaY = delta.y();
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    out.timestamp = timestamp;
    return out;
}

DraggingInfo draggingInfoFromQt(const QMimeData& data, Qt::KeyboardModifiers modifiers) {
    DraggingInfo drag;
    drag.modifierFlags = modifierFlagsFromQt(modifiers);
    if (data.hasFormat(kLumoAppDragType)) {
        const QByteArray bytes = data.data(kLumoAppDragType);
        drag.lumoAppData = ByteData(bytes.begin(), bytes.end());
    }
    // Local files become plain paths, other addresses their percent-encoded form; an empty or
    // invalid entry is dropped.
    for (const QUrl& url : data.urls()) {
        if (!url.isValid() || url.isEmpty()) continue;
        if (url.isLocalFile()) drag.fileNames.push_back(url.toLocalFile().toStdString());
        else drag.urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
    return drag;
}

}  // namespace lumo
