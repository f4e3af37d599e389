/*
 * Builds a tabbed settings sheet in which most controls are tied to one stored key, so an edit is
 * saved at once and closing has nothing left to commit. Small helpers create a control, give it
 * its range or items, and only then bind it, because binding shows the stored value immediately.
 * The hot key works differently: several controls stand for two keys, edits leave through an
 * action, and the stored values come back through bindings, with a flag to stop the loop. While
 * the sheet is shown, an application-wide event filter reports Alt to its owner, which can answer
 * by showing or hiding the advanced controls.
 */
#include "ui/qt/PreferencesSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "grid/GridEvents.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/ColorWell.h"
#include "ui/qt/PreferenceBinding.h"
#include "ui/qt/ScanFolderTable.h"

namespace lumo {

namespace {

constexpr int kFieldWidth = 260;

// A row of controls side by side, left aligned.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    // The widgets arrive without a parent. Adding them to this layout makes them children of the
    // holder, which gets its own parent when it is placed in a form.
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget* w : widgets) layout->addWidget(w);
    // The stretch takes the spare width, so the controls stay packed at the left.
    layout->addStretch();
    return holder;
}

QSlider* percentSlider(Preferences& prefs, const char* key) {
    auto* slider = new QSlider(Qt::Horizontal);
    // The range must be set before binding: a slider's default maximum is 99, so a stored 1.0
    // (position 100) would show as 99. With the scale of 0.01, position 50 stores 0.5.
    slider->setRange(0, 100);
    slider->setFixedWidth(180);
    bindSlider(slider, prefs, key, 0.01);
    return slider;
}

QCheckBox* checkBox(const QString& title, Preferences& prefs, const char* key) {
    auto* box = new QCheckBox(title);
    bindCheckBox(box, prefs, key);
    return box;
}

// Its ends are the setting's range, which `lumo --set` holds to as well.
QSpinBox* spinBox(Preferences& prefs, const char* key, const QString& suffix = {}) {
    auto* spin = new QSpinBox;
    // The result is dereferenced unchecked, so this helper is only for keys that have a range in
    // the preference table.
    const PreferenceRange range = *preferenceRangeFor(key);
    // Set before binding, because a spin box clamps what it shows: with the default range of 0 to
    // 99, a stored 128 would appear as 99.
    spin->setRange(int(range.lowest), int(range.highest));
    spin->setSuffix(suffix);
    bindSpinBox(spin, prefs, key);
    return spin;
}

ColorWell* colorWell(Preferences& prefs, const char* key) {
    auto* well = new ColorWell;
    bindColorWell(well, prefs, key);
    return well;
}

QComboBox* popUp(std::initializer_list<std::pair<const char*, int>> items, Preferences& prefs, const char* key) {
    auto* combo = new QComboBox;
    // Items come before the binding so that the stored integer can be matched to one at once. The
    // data is a qlonglong, and what the setting means depends on this number, not on the item's
    // position.
    for (const auto& [title, value] : items) combo->addItem(QObject::tr(title), QVariant::fromValue<qlonglong>(value));
    bindComboBox(combo, prefs, key);
    return combo;
}

QFormLayout* form(QWidget* tab) {
    auto* layout = new QFormLayout(tab);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(10);
    layout->setContentsMargins(18, 16, 18, 16);
    return layout;
}

}  // namespace

// The tabs are built first because the last step hides controls that the Catalog tab creates. The
// actions are already stored by then, as they are moved in the initializer list.
PreferencesSheet::PreferencesSheet(QWidget* panel, Preferences& userDefaults, LMArrayController& scanFolders,
                                   const Menu& hotKeyMenu, PreferencesSheetActions actions)
    : SheetDialog(panel, tr("Lumo Preferences")), _userDefaults(userDefaults), _actions(std::move(actions)) {
    setObjectName("LumoPreferences");
    _tabs = new QTabWidget(this);
    _tabs->addTab(makeAppearanceTab(), tr("Appearance"));
    _tabs->addTab(makeTriggersTab(hotKeyMenu), tr("Triggers"));
    _tabs->addTab(makeCatalogTab(scanFolders), tr("Catalog"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        // An action left empty makes its button do nothing; calling an empty std::function would
        // throw.
        if (_actions.done) _actions.done();
    });
    // Cancelling takes the same path as Done, since edits are already stored and there is nothing
    // to roll back.
    setCancelHandler([this] {
        if (_actions.done) _actions.done();
    });
    _quit = buttons->addButton(tr("Quit Lumo"), QDialogButtonBox::DestructiveRole);
    // Keeps this button from becoming the one that Enter presses when it has the focus; that stays
    // with Done.
    _quit->setAutoDefault(false);
    connect(_quit, &QPushButton::clicked, this, [this] {
        if (_actions.quit) _actions.quit();
    });
    _quit->hide();  // shown only while Lumo has no menu to quit from

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(_tabs);
    layout->addWidget(buttons);
    setAdvancedControlsVisible(false);
}

// A sheet destroyed while still visible no longer reaches its own hideEvent, so the filter is
// removed here too. Removing one that is not installed does nothing.
PreferencesSheet::~PreferencesSheet() { qApp->removeEventFilter(this); }

QWidget* PreferencesSheet::makeAppearanceTab() {
    auto* tab = new QWidget;
    QFormLayout* layout = form(tab);
    Preferences& p = _userDefaults;
    _windowColor = colorWell(p, kWindowColorKey);
    _windowAlpha = percentSlider(p, kWindowAlphaKey);
    layout->addRow(tr("Window colour:"), row({_windowColor, new QLabel(tr("Opacity")), _windowAlpha}));
    layout->addRow(tr("Border:"), row({checkBox(tr("Draw a border"), p, kDrawWindowBorderKey),
                                       colorWell(p, kWindowBorderColorKey)}));
    layout->addRow(tr("Highlight:"), row({checkBox(tr("Filled"), p, kDrawFilledIconHighlightKey),
                                          checkBox(tr("Outlined"), p, kDrawStrokedIconHighlightKey),
                                          colorWell(p, kIconHighlightColorKey)}));
    layout->addRow(tr("Excluded icons:"), row({percentSlider(p, kExcludedIconAlphaKey), new QLabel(tr("opacity"))}));
    layout->addRow(tr("Largest icons:"), spinBox(p, kMaximumIconSizeKey, tr(" px")));
    layout->addRow(tr("Icon padding:"), row({spinBox(p, kIconPaddingKey, tr(" px")), new QLabel(tr("spacing")),
                                             spinBox(p, kIconSpacingKey, tr(" px"))}));
    return tab;
}

QWidget* PreferencesSheet::makeTriggersTab(const Menu& hotKeyMenu) {
    auto* tab = new QWidget;
    QFormLayout* layout = form(tab);
    Preferences& p = _userDefaults;

    _hotKeyButton = new QComboBox;
    // This entry must stay first: loadHotKeyControls falls back to index 0 for a key code that the
    // list lacks.
    _hotKeyButton->addItem(tr("None"), QVariant::fromValue<qlonglong>(-1));
    // Each item carries the menu item's tag as its key code, in the same qlonglong type that
    // loadHotKeyControls searches for.
    for (const MenuItem& key : hotKeyMenu)
        if (!key.separator) _hotKeyButton->addItem(QString::fromStdString(key.title), QVariant::fromValue<qlonglong>(key.tag));
    _hotKeyButton->setMaxVisibleItems(16);
    // The stored Control bit is Super here, Option is Alt and Command is Ctrl.
    _control = new QCheckBox(tr("Super"));
    _option = new QCheckBox(tr("Alt"));
    _command = new QCheckBox(tr("Ctrl"));
    _shift = new QCheckBox(tr("Shift"));
    // `activated` fires only when the user picks an item, whereas the boxes' `toggled` also fires
    // when code sets them. That is why loading has to raise _loadingHotKey.
    connect(_hotKeyButton, &QComboBox::activated, this, &PreferencesSheet::hotKeyControlsEdited);
    for (QCheckBox* box : {_control, _option, _command, _shift})
        connect(box, &QCheckBox::toggled, this, &PreferencesSheet::hotKeyControlsEdited);
    layout->addRow(tr("Hot key:"), row({_command, _option, _shift, _control, _hotKeyButton}));
    // A hot key changed elsewhere shows here too.
    for (const char* key : {kHotKeyCodeKey, kHotKeyModifiersKey})
        new PreferenceBinding(_hotKeyButton, p, key, [this] {
            // A change to either key reloads both, since the controls show them as a pair. The
            // binding blocks signals only on the combo box, its own control; the modifier boxes
            // depend on _loadingHotKey.
            loadHotKeyControls(_userDefaults.integerForKey(kHotKeyCodeKey),
                               HotKeyModifierBoxes::fromModifiers(_userDefaults.integerForKey(kHotKeyModifiersKey)));
        });

    layout->addRow(tr("Tray:"), checkBox(tr("Show Lumo in the tray"), p, kShowAppInStatusBarKey));
    QCheckBox* clickToggles = checkBox(tr("A click on the tray item shows and hides the panel"), p,
                                       kStatusBarTogglesWindowKey);
    // Without a tray item there is nothing to click; the choice is kept for when it comes back.
    new PreferenceBinding(clickToggles, p, kShowAppInStatusBarKey, [clickToggles, &p] {
        // This second binding on the box only enables or greys it and writes nothing. `p` is
        // itself a reference, so the capture refers to the Preferences object and remains valid
        // after this function returns.
        clickToggles->setEnabled(p.boolForKey(kShowAppInStatusBarKey));
    });
    layout->addRow(QString(), clickToggles);
    auto* delay = new QDoubleSpinBox;
    // The range and step are set before binding, so that the stored delay is not clamped to the
    // default range.
    delay->setRange(0, 5);
    delay->setSingleStep(0.05);
    delay->setSuffix(tr(" s"));
    bindDoubleSpinBox(delay, p, kCursorHotSpotDelayKey);
    // The stored numbers run counter-clockwise from the top-left corner (1, left edge 2,
    // bottom-left 3, up to top edge 8), while the list reads clockwise. Items can be reordered
    // freely, but a changed number would give saved settings another meaning.
    QComboBox* place = popUp({{"None", 0}, {"Top-left corner", 1}, {"Top edge", 8}, {"Top-right corner", 7},
                              {"Right edge", 6}, {"Bottom-right corner", 5}, {"Bottom edge", 4},
                              {"Bottom-left corner", 3}, {"Left edge", 2}},
                             p, kCursorHotSpotLocationKey);
    layout->addRow(tr("Hot spot:"), row({place, new QLabel(tr("delay")), delay}));
    layout->addRow(tr("Dock:"), checkBox(tr("Keep Lumo's icon in the dock"), p, kShowIconInDockKey));
    layout->addRow(tr("Start:"), checkBox(tr("Start Lumo at login"), p, kStartAtLoginKey));
    layout->addRow(QString(), checkBox(tr("Show the panel when Lumo starts"), p, kShowWindowAtLaunchKey));
    layout->addRow(tr("Hide:"), checkBox(tr("Hide the panel when another application comes to the front"), p,
                                         kHideOnResignActiveKey));
    return tab;
}

QWidget* PreferencesSheet::makeCatalogTab(LMArrayController& scanFolders) {
    auto* tab = new QWidget;
    QFormLayout* layout = form(tab);
    Preferences& p = _userDefaults;
    _folders = new ScanFolderTable(scanFolders, p);
    _folders->setFixedWidth(kFieldWidth + 120);
    layout->addRow(tr("Folders to scan:"), _folders);

    // These labels are kept as members so that they can be hidden together with the field they
    // surround.
    _scanDepthLabel1 = new QLabel(tr("Look"));
    _scanDepth = spinBox(p, kMaxFolderRecursionDepthKey);
    _scanDepthLabel2 = new QLabel(tr("folders deep"));
    _minimizeEmptyCells = checkBox(tr("Minimize empty cells"), p, kMinimizeEmptyCellsKey);
    layout->addRow(QString(), row({_scanDepthLabel1, _scanDepth, _scanDepthLabel2, _minimizeEmptyCells}));

    // Name is listed first although its stored value is 1; the order of the items does not affect
    // what is saved.
    QComboBox* order = popUp({{"Name", 1}, {"Folder", 0}, {"Colour", 2}}, p, kGroupContentsSortOrderKey);
    auto* colours = new QPushButton(tr("Colour Sorting\u2026"));
    connect(colours, &QPushButton::clicked, this, [this] {
        if (_actions.openColorSorting) _actions.openColorSorting();
    });
    layout->addRow(tr("Sort groups by:"), row({order, colours}));

    _remover = new QLabel;
    auto* choose = new QPushButton(tr("Choose\u2026"));
    connect(choose, &QPushButton::clicked, this, [this] {
        if (_actions.chooseAppRemover) _actions.chooseAppRemover();
    });
    // The label must exist by now, because the binding calls showAppRemover at once. A label
    // cannot be edited, so this binding only carries changes from the store to the sheet.
    new PreferenceBinding(_remover, p, kAppRemoverNameKey, [this] { showAppRemover(); });
    layout->addRow(tr("Remove applications with:"), row({_remover, choose}));
    return tab;
}

void PreferencesSheet::showAppRemover() {
    std::string name = _userDefaults.stringForKey(kAppRemoverNameKey);
    _remover->setText(name.empty() ? tr("None chosen") : QString::fromStdString(name));
}

// Shows a hot key without reporting it as an edit. If the list has no item for the code, findData
// gives -1 and index 0, "None", is shown; the stored code is left as it is.
void PreferencesSheet::loadHotKeyControls(std::int64_t keyCode, const HotKeyModifierBoxes& boxes) {
    // Each setChecked that changes a box emits `toggled`, which would otherwise send a half-loaded
    // combination to setHotKey.
    _loadingHotKey = true;
    int index = _hotKeyButton->findData(QVariant::fromValue<qlonglong>(keyCode));
    _hotKeyButton->setCurrentIndex(index >= 0 ? index : 0);
    _control->setChecked(boxes.control);
    _option->setChecked(boxes.option);
    _command->setChecked(boxes.command);
    _shift->setChecked(boxes.shift);
    _loadingHotKey = false;
}

// Runs for a change to any one of the hot-key controls, and always sends the key and all four
// modifiers together.
void PreferencesSheet::hotKeyControlsEdited() {
    if (_loadingHotKey) return;
    // The boxes are copied before the action runs, because the bindings can reload the controls
    // while it is still storing the settings.
    HotKeyModifierBoxes boxes{_control->isChecked(), _option->isChecked(), _command->isChecked(), _shift->isChecked()};
    _loadingHotKey = true;  // the settings written come back through the bindings
    if (_actions.setHotKey) _actions.setHotKey(_hotKeyButton->currentData().toLongLong(), boxes);
    _loadingHotKey = false;
}

void PreferencesSheet::setQuitButtonHidden(bool hidden) { _quit->setHidden(hidden); }

void PreferencesSheet::setAdvancedControlsVisible(bool visible) {
    // Only visibility changes: hidden controls stay bound and keep following their keys.
    for (QWidget* w : std::initializer_list<QWidget*>{_scanDepth, _scanDepthLabel1, _scanDepthLabel2, _minimizeEmptyCells})
        w->setVisible(visible);
}

void PreferencesSheet::showEvent(QShowEvent* event) {
    // Key events go to whichever widget has the focus, so Alt is watched for on the application,
    // and only while the sheet is shown.
    qApp->installEventFilter(this);
    SheetDialog::showEvent(event);
}

void PreferencesSheet::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    SheetDialog::hideEvent(event);
}

// Observes Alt and leaves the event to the base class. Qt can deliver one key press to several
// objects in turn, the window and then the focused widget, so the action must tolerate being
// called again with the same value.
bool PreferencesSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key produces repeated events; skipping them leaves the real press, which sends
        // Option, and the real release, which sends 0.
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && _actions.modifierFlagsChanged)
            _actions.modifierFlagsChanged(event->type() == QEvent::KeyPress ? ModifierFlag::Option : 0);
    }
    return SheetDialog::eventFilter(watched, event);
}

}  // namespace lumo
