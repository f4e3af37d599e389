#pragma once
// The preferences sheet: Appearance, Triggers and Catalog, every control bound
// to its key both ways, the hot-key controls, the scan-folder table, the
// advanced controls shown while Alt is held, and the buttons that open the
// colour-sorting options and the remover chooser.

#include <functional>
#include <vector>

#include "platform/Menus.h"
#include "shell/PreferenceSheetsHost.h"
#include "ui/qt/SheetDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace lumo {

class ColorWell;
class LMArrayController;
class Preferences;
class ScanFolderTable;

struct PreferencesSheetActions {
    std::function<void()> done;                  // the Done button and Escape
    std::function<void()> openColorSorting;      // "Colour Sorting..."
    std::function<void()> chooseAppRemover;      // "Choose..." beside the remover
    // The hot key's key or modifiers were changed here: the controller's setHotKey.
    std::function<void(std::int64_t keyCode, const HotKeyModifierBoxes& boxes)> setHotKey;
    std::function<void(std::uint64_t)> modifierFlagsChanged;  // Alt pressed or released
    std::function<void()> quit;                  // "Quit Lumo", for a Lumo with no other way to quit
};

class PreferencesSheet : public SheetDialog {
    Q_OBJECT
public:
    PreferencesSheet(QWidget* panel, Preferences& userDefaults, LMArrayController& scanFolders,
                     const Menu& hotKeyMenu, PreferencesSheetActions actions);
    ~PreferencesSheet() override;

    void loadHotKeyControls(std::int64_t keyCode, const HotKeyModifierBoxes& boxes);
    void setAdvancedControlsVisible(bool visible);
    void setQuitButtonHidden(bool hidden);

    // The controls, by what they set (tests drive them).
    QTabWidget* tabs() const { return _tabs; }
    ColorWell* windowColorWell() const { return _windowColor; }
    QSlider* windowAlphaSlider() const { return _windowAlpha; }
    QComboBox* hotKeyButton() const { return _hotKeyButton; }
    QCheckBox* controlCheckbox() const { return _control; }
    QCheckBox* optionCheckbox() const { return _option; }
    QCheckBox* commandCheckbox() const { return _command; }
    QCheckBox* shiftCheckbox() const { return _shift; }
    QSpinBox* scanDepthStepper() const { return _scanDepth; }
    QCheckBox* minimizeEmptyCellsCheckbox() const { return _minimizeEmptyCells; }
    ScanFolderTable* scanFolderTable() const { return _folders; }
    QLabel* appRemoverLabel() const { return _remover; }
    QPushButton* quitButton() const { return _quit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeAppearanceTab();
    QWidget* makeTriggersTab(const Menu& hotKeyMenu);
    QWidget* makeCatalogTab(LMArrayController& scanFolders);
    void hotKeyControlsEdited();
    void showAppRemover();

    Preferences& _userDefaults;
    PreferencesSheetActions _actions;
    QTabWidget* _tabs = nullptr;
    ColorWell* _windowColor = nullptr;
    QSlider* _windowAlpha = nullptr;
    QComboBox* _hotKeyButton = nullptr;
    QCheckBox *_control = nullptr, *_option = nullptr, *_command = nullptr, *_shift = nullptr;
    QSpinBox* _scanDepth = nullptr;
    QLabel *_scanDepthLabel1 = nullptr, *_scanDepthLabel2 = nullptr;
    QCheckBox* _minimizeEmptyCells = nullptr;
    ScanFolderTable* _folders = nullptr;
    QLabel* _remover = nullptr;
    QPushButton* _quit = nullptr;
    bool _loadingHotKey = false;
};

}  // namespace lumo
