#pragma once
// The preference panels' sheets on the desktop: the preferences, the colour
// sorting options and the exclusion sheet as Qt dialogs attached to the panel,
// and the application chooser of the app remover.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Menus.h"
#include "shell/PreferenceSheetsHost.h"

class QWidget;

namespace lumo {

class ColorSortingSheet;
class ExclusionSheet;
class LMArrayController;
class LMPreferencePanels;
class Preferences;
class PreferencesSheet;

class QtPreferenceSheets : public PreferenceSheetsHost {
public:
    // Sheets hang `topOffset` points below the top of `panel` (under its group bar).
    // `hotKeyMenu` gives the keys of the hot-key pop-up (tagged with their codes) when the
    // preferences are first built.
    QtPreferenceSheets(QWidget* panel, int topOffset, Preferences& userDefaults, LMArrayController& scanFolders,
                       std::function<Menu()> hotKeyMenu);
    ~QtPreferenceSheets() override;

    // The behaviour behind the sheets' buttons; set once, before a sheet is shown.
    // `setHotKey` takes a hot key chosen with the controls (the controller's setHotKey).
    void setPanels(LMPreferencePanels* panels,
                   std::function<void(std::int64_t, const HotKeyModifierBoxes&)> setHotKey);
    // The preferences' Quit button and whether it shows.
    void setQuitAction(std::function<void()> quit) { _quit = std::move(quit); }
    void setQuitButtonHidden(bool hidden);

    bool isSheetVisible(PreferenceSheet sheet) const override;
    void beginSheet(PreferenceSheet sheet) override;
    void orderOutSheet(PreferenceSheet sheet) override;
    void loadHotKeyControls(std::int64_t keyCode, const HotKeyModifierBoxes& boxes) override;
    void setAdvancedControlsVisible(bool visible) override;
    void setNameSubstringsText(const std::string& text) override;
    void closeColorPicker() override;
    void bringSheetsToFront() override;
    std::optional<std::string> chooseApplication() override;

    PreferencesSheet* preferencesSheet();
    ColorSortingSheet* colorSortingSheet();
    ExclusionSheet* exclusionSheet();
    // Raises the sheets shown, each above the window it hangs on, and answers the top one,
    // the one that takes the keys; null when none is shown.
    QWidget* raiseSheets();

private:
    QWidget* sheet(PreferenceSheet which);

    QWidget* _panel;
    int _topOffset;
    Preferences& _userDefaults;
    LMArrayController& _scanFolders;
    std::function<Menu()> _hotKeyMenu;
    LMPreferencePanels* _panels = nullptr;
    std::function<void(std::int64_t, const HotKeyModifierBoxes&)> _setHotKey;
    std::function<void()> _quit;
    bool _quitButtonHidden = true;
    std::unique_ptr<PreferencesSheet> _preferences;
    std::unique_ptr<ColorSortingSheet> _colorSorting;
    std::unique_ptr<ExclusionSheet> _exclusion;
};

}  // namespace lumo
