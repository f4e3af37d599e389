#pragma once
// What the preference panels ask of the desktop: the three sheets (shown below
// the panel's group bar, the colour-sorting one on the preferences), the
// controls that the panels fill in or reveal, and the application chooser of
// the app remover. The Qt sheets implement it; tests use a fake.

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

enum class PreferenceSheet { Preferences, ColorSortingOptions, Exclusion };

// The four modifier boxes of the hot key.
struct HotKeyModifierBoxes {
    bool control = false;  // Super on Linux
    bool option = false;   // Alt
    bool command = false;  // Ctrl
    bool shift = false;

    static HotKeyModifierBoxes fromModifiers(std::int64_t modifiers);
    std::int64_t modifiers() const;
    bool operator==(const HotKeyModifierBoxes&) const = default;
};

class PreferenceSheetsHost {
public:
    virtual ~PreferenceSheetsHost() = default;

    virtual bool isSheetVisible(PreferenceSheet sheet) const = 0;
    virtual void beginSheet(PreferenceSheet sheet) = 0;
    // Takes the sheet off screen (its end has been handled).
    virtual void orderOutSheet(PreferenceSheet sheet) = 0;

    // The hot-key pop-up (the item tagged `keyCode`) and the four boxes.
    virtual void loadHotKeyControls(std::int64_t keyCode, const HotKeyModifierBoxes& boxes) = 0;
    // The scan depth and "minimize empty cells", shown only while Alt is held.
    virtual void setAdvancedControlsVisible(bool visible) = 0;
    // The exclusion sheet's list of name substrings, for reading.
    virtual void setNameSubstringsText(const std::string& text) = 0;
    // Closes the colour picker the colour wells opened, if one is open.
    virtual void closeColorPicker() = 0;

    // Puts the shown sheets back above the panel with the focus, after an alert.
    virtual void bringSheetsToFront() = 0;

    // Lets the user choose an application; its desktop entry file, nullopt when cancelled.
    virtual std::optional<std::string> chooseApplication() = 0;
};

}  // namespace lumo
