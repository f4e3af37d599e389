/*
 * Builds the three preference sheets when they are first needed, keeps them until the end and
 * shows or hides them for the core. What the user does in a sheet goes through callbacks to
 * `_panels`, or to the hot-key and quit functions. Calls that load values build the sheet they
 * fill, while visibility queries never build one. The colour-sorting sheet has the preferences as
 * its parent and the other two have the panel, which decides where focus goes back and how they
 * stack.
 */
#include "ui/qt/QtPreferenceSheets.h"

#include <QTimer>

#include "ui/qt/AbovePanelFileDialog.h"

#include "shell/LMPreferencePanels.h"
#include "ui/qt/ColorSortingSheet.h"
#include "ui/qt/ColorWell.h"
#include "ui/qt/ExclusionSheet.h"
#include "ui/qt/PreferencesSheet.h"

namespace lumo {

namespace {
// Where the desktop keeps the applications of every user.
constexpr const char* kLocalApplicationsFolder = "/usr/share/applications";
// Milliseconds to wait before raising the sheets again after an alert.
constexpr int kAfterTheWindowManagerMs = 150;
// The colour-sorting options hang on the preferences, the others on the panel.
constexpr PreferenceSheet kSheetsBottomUp[] = {PreferenceSheet::Preferences, PreferenceSheet::Exclusion,
                                               PreferenceSheet::ColorSortingOptions};
}

QtPreferenceSheets::QtPreferenceSheets(QWidget* panel, int topOffset, Preferences& userDefaults,
                                       LMArrayController& scanFolders, std::function<Menu()> hotKeyMenu)
    : _panel(panel), _topOffset(topOffset), _userDefaults(userDefaults), _scanFolders(scanFolders),
      _hotKeyMenu(std::move(hotKeyMenu)) {}

QtPreferenceSheets::~QtPreferenceSheets() {
    // The colour sheet hangs on the preferences sheet: it goes first.
    _colorSorting.reset();
    // Qt deletes a parent's children along with it, so a colour sheet still alive here would be
    // deleted a second time by its own pointer.
    _preferences.reset();
    _exclusion.reset();
}

// `panels` is not owned and the sheets' callbacks use it unchecked, so it has to be set before a
// button is pressed and to stay alive as long as the sheets.
void QtPreferenceSheets::setPanels(LMPreferencePanels* panels,
                                   std::function<void(std::int64_t, const HotKeyModifierBoxes&)> setHotKey) {
    _panels = panels;
    _setHotKey = std::move(setHotKey);
}

PreferencesSheet* QtPreferenceSheets::preferencesSheet() {
    if (!_preferences) {
        PreferencesSheetActions actions;
        // The callbacks read `_panels` when they run, not now, so the sheet may be built before
        // setPanels is called.
        actions.done = [this] { _panels->closePrefs(); };
        actions.openColorSorting = [this] { _panels->openColorSortingOptions(); };
        actions.chooseAppRemover = [this] { _panels->setAppRemover(); };
        actions.setHotKey = [this](std::int64_t code, const HotKeyModifierBoxes& boxes) {
            if (_setHotKey) _setHotKey(code, boxes);
        };
        actions.modifierFlagsChanged = [this](std::uint64_t flags) { _panels->modifierKeysChanged(flags); };
        actions.quit = [this] {
            if (_quit) _quit();
        };
        // The hot-key menu is asked for once, here; later changes to what it would answer do not
        // reach the sheet.
        _preferences = std::make_unique<PreferencesSheet>(_panel, _userDefaults, _scanFolders,
                                                          _hotKeyMenu ? _hotKeyMenu() : Menu{}, actions);
        // Applies a choice made through setQuitButtonHidden before the sheet existed.
        _preferences->setQuitButtonHidden(_quitButtonHidden);
    }
    return _preferences.get();
}

// Builds the preferences too if they are missing, since they are this sheet's parent.
ColorSortingSheet* QtPreferenceSheets::colorSortingSheet() {
    if (!_colorSorting)
        _colorSorting = std::make_unique<ColorSortingSheet>(preferencesSheet(), _userDefaults,
                                                            [this] { _panels->closeColorSortingOptions(); });
    return _colorSorting.get();
}

ExclusionSheet* QtPreferenceSheets::exclusionSheet() {
    if (!_exclusion)
        _exclusion = std::make_unique<ExclusionSheet>(_panel, [this](bool exclude, bool dock, bool named) {
            _panels->closeExclusionWindow(exclude, dock, named);
        });
    return _exclusion.get();
}

// Builds the sheet if needed, so callers that only want to look must ask isSheetVisible first.
QWidget* QtPreferenceSheets::sheet(PreferenceSheet which) {
    switch (which) {
    case PreferenceSheet::Preferences: return preferencesSheet();
    case PreferenceSheet::ColorSortingOptions: return colorSortingSheet();
    case PreferenceSheet::Exclusion: return exclusionSheet();
    }
    return nullptr;
}

void QtPreferenceSheets::setQuitButtonHidden(bool hidden) {
    _quitButtonHidden = hidden;
    // A sheet not yet built picks the flag up when it is made.
    if (_preferences) _preferences->setQuitButtonHidden(hidden);
}

// A sheet never built counts as hidden, and asking does not build it.
bool QtPreferenceSheets::isSheetVisible(PreferenceSheet which) const {
    switch (which) {
    case PreferenceSheet::Preferences: return _preferences && _preferences->isVisible();
    case PreferenceSheet::ColorSortingOptions: return _colorSorting && _colorSorting->isVisible();
    case PreferenceSheet::Exclusion: return _exclusion && _exclusion->isVisible();
    }
    return false;
}

void QtPreferenceSheets::beginSheet(PreferenceSheet which) {
    // The colour-sorting options drop down from the top of the preferences.
    int offset = which == PreferenceSheet::ColorSortingOptions ? 0 : _topOffset;
    // The cast is unchecked: whatever sheet() answers must derive from SheetDialog.
    static_cast<SheetDialog*>(sheet(which))->attach(offset);
}

void QtPreferenceSheets::orderOutSheet(PreferenceSheet which) {
    // Also keeps sheet() below from building a sheet just to hide it.
    if (!isSheetVisible(which)) return;
    // The focus goes back to the window the sheet hangs on before the sheet goes: a moment
    // with no window of Lumo's focused would count as Lumo losing the focus and hide the panel.
    handFocusBackTo(sheet(which)->parentWidget());
    static_cast<SheetDialog*>(sheet(which))->detach();
}

// May come before the sheet is shown: the sheet is built here and keeps the values until then.
void QtPreferenceSheets::loadHotKeyControls(std::int64_t keyCode, const HotKeyModifierBoxes& boxes) {
    preferencesSheet()->loadHotKeyControls(keyCode, boxes);
}

void QtPreferenceSheets::setAdvancedControlsVisible(bool visible) {
    preferencesSheet()->setAdvancedControlsVisible(visible);
}

void QtPreferenceSheets::setNameSubstringsText(const std::string& text) {
    exclusionSheet()->setNameSubstringsText(QString::fromStdString(text));
}

void QtPreferenceSheets::closeColorPicker() { ColorWell::closeColorPicker(); }

void QtPreferenceSheets::bringSheetsToFront() {
    // After the window manager has dealt with the alert that went: it gives the focus to
    // one of the windows it manages, or to none, and stacks nothing of Lumo's above the panel.
    QTimer::singleShot(kAfterTheWindowManagerMs, _preferences.get(), [this] {
        // Visibility is looked up when the timer fires, so a sheet closed during the wait is not
        // raised and takes no focus.
        if (QWidget* top = raiseSheets()) top->activateWindow();
    });
}

QWidget* QtPreferenceSheets::raiseSheets() {
    QWidget* top = nullptr;
    // Each raise puts its sheet above those before it, so the last visible one ends on top. With
    // the preferences and the colour-sorting options both open, the options are raised second and
    // answered.
    for (PreferenceSheet which : kSheetsBottomUp) {
        if (!isSheetVisible(which)) continue;
        top = sheet(which);
        top->raise();
    }
    return top;
}

// Blocks until the chooser closes, and builds the preferences if needed to serve as its parent.
// Answers the path of the chosen .desktop file, or nothing when the user cancels or no file is
// selected.
std::optional<std::string> QtPreferenceSheets::chooseApplication() {
    AbovePanelFileDialog chooser(preferencesSheet(), QObject::tr("Choose the application that removes applications"),
                                 kLocalApplicationsFolder, QObject::tr("Applications (*.desktop)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setLabelText(QFileDialog::Accept, QObject::tr("Choose"));
    if (chooser.execAbovePanel() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return std::nullopt;
    return chooser.selectedFiles().front().toStdString();
}

}  // namespace lumo
