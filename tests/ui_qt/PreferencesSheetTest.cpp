/*
 * Drives the real preference widgets over a store kept in a temporary file, checking that a
 * control writes its key and that a key written elsewhere moves its control. The fixture registers
 * the defaults and loads the key codes; a test then stores any values it wants present at opening
 * and calls build(), which joins the sheets to the behaviour behind them and opens the
 * preferences. From there the tests act through widgets, synthetic events or the panels object,
 * and read back the store, the folder list or the logged hot key requests.
 */
#include "ui/qt/PreferencesSheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QUrl>

#include "QtTestApp.h"
#include "catalog/CatalogResources.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/TempFolder.h"
#include "shell/HotKeyNames.h"
#include "support/KeyCodeTable.h"
#include "shell/LMArrayController.h"
#include "shell/LMPreferencePanels.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/ColorSortingSheet.h"
#include "ui/qt/ColorWell.h"
#include "ui/qt/ExclusionSheet.h"
#include "ui/qt/QtPreferenceSheets.h"
#include "ui/qt/ScanFolderTable.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// Every key of the table with its default registered, as the program does.
void registerEveryDefault(Preferences& prefs) {
    for (Registrar r : {Registrar::AppManager, Registrar::Controller, Registrar::GridView, Registrar::Panel,
                        Registrar::Welcome, Registrar::ScanFolderList})
        prefs.registerDefaults(defaultsRegisteredBy(r));
}

// Members are built in declaration order and destroyed in reverse, so the order below matters: the
// store needs the temporary folder's path, the list needs the store, and the panels and sheets go
// before the widget, list and store they were given. The constructor leaves build() to the test,
// so that values can be stored before the sheets first read them.
class PreferencesSheetTest : public ::testing::Test {
protected:
    PreferencesSheetTest() {
        registerEveryDefault(prefs);
        Preferences::setStandard(&prefs);
        keys = KeyCodeTable::fromFile(std::string(LUMO_SOURCE_DIR) + "/resources/USExtendedKeycodes");
    }
    // This body runs before any member is destroyed, so the standard store is unset while prefs
    // still exists.
    ~PreferencesSheetTest() override { Preferences::setStandard(nullptr); }

    // The sheets with the behaviour behind their buttons, as the program wires them.
    void build() {
        // The 14 is how far below the panel's top edge the sheet hangs; the placement test adds
        // the same number.
        sheets = std::make_unique<QtPreferenceSheets>(&panel, 14, prefs, list, [this] { return buildHotKeyMenu(keys); });
        // The two objects need each other, so the sheets are made first and passed in here, then
        // setPanels() hands the panels back. Opening comes last, when both directions are joined.
        PreferencePanelServices services;
        services.sheets = sheets.get();
        panels = std::make_unique<LMPreferencePanels>(services, prefs);
        // As the controller's setHotKey does: both settings written, the key grabbed again.
        sheets->setPanels(panels.get(), [this](std::int64_t code, const HotKeyModifierBoxes& boxes) {
            // Logged before the settings are written: if those writes made the controls ask again,
            // the log would grow beyond the user's own changes.
            chosenHotKeys.push_back({code, boxes.modifiers()});
            prefs.setInteger("hotKeyCode", code);
            prefs.setInteger("hotKeyModifiers", boxes.modifiers());
        });
        panel.resize(300, 200);
        panel.show();
        panels->openPrefs();
    }
    // Dereferences sheets, which is null until build() has run.
    PreferencesSheet& sheet() { return *sheets->preferencesSheet(); }

    // The comma expression lets a member initialiser make the call; Qt aborts the process if a
    // QWidget is constructed without a QApplication.
    bool _qt = (qtTestApp(), true);  // before the first widget member
    TempFolder tmp;
    Preferences prefs{tmp.file("prefs.plist")};
    FakeFileSystem fileSystem;
    LMArrayController list{prefs, &fileSystem};
    KeyCodeTable keys;
    QWidget panel;
    std::unique_ptr<QtPreferenceSheets> sheets;
    std::unique_ptr<LMPreferencePanels> panels;
    std::vector<std::pair<std::int64_t, std::int64_t>> chosenHotKeys;  // (code, modifiers) asked for
};

TEST_F(PreferencesSheetTest, AControlChangedSetsItsKeyAndAKeyChangedElsewhereShowsInItsControl) {
    build();
    ASSERT_TRUE(sheet().isVisible());
    QSlider* alpha = sheet().windowAlphaSlider();
    // The slider counts whole percents and the store holds a fraction: 40 is stored as 0.40, and
    // 0.7 comes back as 70.
    alpha->setValue(40);
    EXPECT_DOUBLE_EQ(prefs.doubleForKey("windowAlpha"), 0.40);
    prefs.setDouble("windowAlpha", 0.7);
    EXPECT_EQ(alpha->value(), 70);

    QSpinBox* depth = sheet().scanDepthStepper();
    depth->setValue(7);
    EXPECT_EQ(prefs.integerForKey("maxFolderRecursionDepth"), 7);
    prefs.setInteger("maxFolderRecursionDepth", 2);
    EXPECT_EQ(depth->value(), 2);

    QCheckBox* minimize = sheet().minimizeEmptyCellsCheckbox();
    minimize->setChecked(true);
    EXPECT_TRUE(prefs.boolForKey("minimizeEmptyCells"));
    prefs.setBool("minimizeEmptyCells", false);
    EXPECT_FALSE(minimize->isChecked());

    // The label takes no input, so only the direction from store to widget is checked.
    prefs.setString("appRemoverName", "Sweeper");
    EXPECT_EQ(sheet().appRemoverLabel()->text(), "Sweeper");
}

TEST_F(PreferencesSheetTest, TheTrayClickChoiceIsOnlyOfferedWhileThereIsATrayItem) {
    build();
    QCheckBox* clickToggles = nullptr;
    // The box is found by words of its caption; if the caption is reworded, the pointer stays null
    // and the test stops at the assertion.
    for (QCheckBox* box : sheet().findChildren<QCheckBox*>())
        if (box->text().contains("click on the tray item")) clickToggles = box;
    ASSERT_NE(clickToggles, nullptr);
    EXPECT_TRUE(clickToggles->isEnabled());
    // Two keys are at work: this one decides whether the box can be used, while
    // statusBarTogglesWindow holds its choice and must not change with it.
    prefs.setBool("showAppInStatusBar", false);
    EXPECT_FALSE(clickToggles->isEnabled());
    EXPECT_TRUE(prefs.boolForKey("statusBarTogglesWindow")) << "turning the tray item off lost the choice";
    prefs.setBool("showAppInStatusBar", true);
    EXPECT_TRUE(clickToggles->isEnabled());
}

// The panel refits its grid (a smaller icon size chosen in the sheet) and moves with it:
// the sheet stays hung below its top strip, centred on it, inside the screen.
TEST_F(PreferencesSheetTest, TheSheetStaysOnThePanelsTopEdgeWhenThePanelChangesUnderIt) {
    build();
    const QRect screen = sheet().screen()->availableGeometry();
    const auto expectedPlace = [&] {
        const QRect panelFrame = panel.frameGeometry();
        // With the screen's left edge at 0, a panel 200 wide at x 0 and a sheet 500 wide, centring
        // gives -150, which the clamp raises to 0. The upper bound is built from x and width
        // because QRect::right() is one less than their sum. The sheet must be no wider than the
        // screen, as std::clamp is undefined when its bounds cross.
        const int x = std::clamp(panelFrame.x() + (panelFrame.width() - sheet().width()) / 2, screen.left(),
                                 screen.x() + screen.width() - sheet().width());
        return QPoint(x, panelFrame.top() + 14);
    };
    struct Case {
        const char* what;
        QRect panel;
    } cases[] = {
        {"the panel shrinks under the larger sheet, its top lower", QRect(300, 260, 228, 166)},
        {"the panel grows, its top higher", QRect(150, 100, 500, 400)},
        {"the panel near the screen's left edge", QRect(0, 100, 200, 150)},
    };
    // The cases share one panel, so each is a change from the one before. No events are processed
    // between the move and the checks, so the sheet has to follow within setGeometry() itself.
    for (const Case& c : cases) {
        panel.setGeometry(c.panel);
        EXPECT_EQ(sheet().pos(), expectedPlace()) << c.what;
        EXPECT_TRUE(screen.contains(sheet().frameGeometry())) << c.what << ": the sheet leaves the screen";
    }
}

TEST_F(PreferencesSheetTest, TheColourWellPicksLiveAndCancelTakesItBack) {
    build();
    ColorWell* well = sheet().windowColorWell();
    well->click();
    QColorDialog* picker = ColorWell::colorPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    // The dialog is still open and nothing has been accepted, yet the store must already hold the
    // blue.
    picker->setCurrentColor(QColor(0, 0, 255));
    Color chosen = prefs.colorForKey("windowColor");
    EXPECT_NEAR(chosen.blue, 1.0, 1e-3) << "the panel recolours while the user picks";
    EXPECT_NEAR(chosen.red, 0.0, 1e-3);
    picker->reject();
    // No colour was stored before the pick, so what comes back is the registered default, whose
    // blue is 0.
    EXPECT_NEAR(prefs.colorForKey("windowColor").blue, 0.0, 1e-3) << "cancel restores the colour from before";

    prefs.setColor("windowColor", {1, 0.5, 0, 1});
    EXPECT_NEAR(well->color().green, 0.5, 1e-3);
}

TEST_F(PreferencesSheetTest, HotKeyControlsAskForTheNewKeyAndFollowTheSettings) {
    // 4352 is 4096 for Control plus 256 for Command. It is stored before build() to test how the
    // boxes are first filled in.
    prefs.setInteger("hotKeyModifiers", 4352);
    build();
    EXPECT_TRUE(sheet().commandCheckbox()->isChecked());
    EXPECT_TRUE(sheet().controlCheckbox()->isChecked());
    EXPECT_FALSE(sheet().optionCheckbox()->isChecked());
    EXPECT_FALSE(sheet().shiftCheckbox()->isChecked());
    // The test stores no key code, so 48 comes from the registered default.
    EXPECT_EQ(sheet().hotKeyButton()->currentData().toLongLong(), 48) << "the Tab key";

    QComboBox* key = sheet().hotKeyButton();
    int space = key->findText("Space");
    ASSERT_GE(space, 0);
    key->setCurrentIndex(space);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand.
    Q_EMIT key->activated(space);
    sheet().commandCheckbox()->setChecked(false);
    using Chosen = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // Choosing Space asks for code 49 with the modifiers as they were; unchecking Command then
    // asks for the same code with 4352 - 256 = 4096. Each action gives one request.
    EXPECT_EQ(chosenHotKeys, (Chosen{{49, 4352}, {49, 4096}}));
    EXPECT_TRUE(sheet().controlCheckbox()->isChecked()) << "the boxes keep what the user left";

    // One write turns three boxes: Option (2048) and Shift (512) on, Control off. If their
    // toggling reached the callback, the log would hold more than the two earlier requests.
    prefs.setInteger("hotKeyModifiers", 2048 | 512);
    EXPECT_TRUE(sheet().optionCheckbox()->isChecked());
    EXPECT_TRUE(sheet().shiftCheckbox()->isChecked());
    EXPECT_FALSE(sheet().controlCheckbox()->isChecked());
    EXPECT_EQ(chosenHotKeys.size(), 2u) << "a change made elsewhere is shown, not asked for again";
}

TEST_F(PreferencesSheetTest, AltShowsTheAdvancedControlsOnlyWhileHeld) {
    build();
    // isHidden() reads the control's own hidden state, not whether its parents are on screen.
    EXPECT_TRUE(sheet().scanDepthStepper()->isHidden());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // The press goes to a control inside the sheet and the release to the sheet itself, so Alt has
    // to be noticed whichever of them receives the event. The checkbox is itself one of the
    // advanced controls and still hidden here.
    QApplication::sendEvent(sheet().minimizeEmptyCellsCheckbox(), &press);
    EXPECT_FALSE(sheet().scanDepthStepper()->isHidden());
    EXPECT_FALSE(sheet().minimizeEmptyCellsCheckbox()->isHidden());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&sheet(), &release);
    EXPECT_TRUE(sheet().scanDepthStepper()->isHidden());
    EXPECT_TRUE(sheet().minimizeEmptyCellsCheckbox()->isHidden());
}

TEST_F(PreferencesSheetTest, DoneEndsBothSheetsAndFlushesTheStore) {
    build();
    panels->openColorSortingOptions();
    ColorSortingSheet* colours = sheets->colorSortingSheet();
    ASSERT_TRUE(colours->isVisible());
    // Gives the Defaults button a stored value to remove.
    prefs.setDouble("colorSortWrapHue", 120);
    colours->defaultsButton()->click();
    EXPECT_FALSE(prefs.hasUserValue("colorSortWrapHue")) << "Defaults removes the colour-sorting values";
    prefs.setBool("drawWindowBorder", true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape reaches only the preferences sheet, but the colour sheet opened with it has to close
    // too.
    QApplication::sendEvent(&sheet(), &escape);
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_FALSE(colours->isVisible());
    // A second store reads the same file, so the border setting is found only if closing wrote it
    // to disk, not merely to memory.
    Preferences reread(tmp.file("prefs.plist"));
    EXPECT_TRUE(reread.boolForKey("drawWindowBorder"));
}

// The button that Return presses in `sheet`: its default, or none.
std::string defaultButtonText(QWidget& sheet) {
    for (QPushButton* button : sheet.findChildren<QPushButton*>())
        if (button->isDefault()) return button->text().toStdString();
    return {};
}

TEST_F(PreferencesSheetTest, ReturnPressesEachSheetsOwnButtonAndNeverDefaults) {
    setResourceFolder(std::string(LUMO_SOURCE_DIR) + "/resources");
    build();
    panels->openColorSortingOptions();
    ColorSortingSheet* colours = sheets->colorSortingSheet();
    ASSERT_TRUE(colours->isVisible());
    EXPECT_EQ(defaultButtonText(sheet()), "Done");
    EXPECT_EQ(defaultButtonText(*colours), "Done");

    // A value stepped in a field, then Return, as the user commits a field.
    prefs.setDouble("colorSortWrapHue", 3);
    // The wrap hue field is picked by its place among the spin boxes; that it shows the 3 just
    // stored confirms it is the right one.
    auto* hue = colours->findChildren<QDoubleSpinBox*>().at(1);
    ASSERT_EQ(hue->value(), 3);
    hue->setFocus();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(hue, &up);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(hue, &enter);
    // The Defaults button would have removed the key, so a stored 4 shows both that the step up
    // from 3 was kept and that Return pressed Done.
    EXPECT_TRUE(prefs.hasUserValue("colorSortWrapHue")) << "Return reset the colour settings";
    EXPECT_EQ(prefs.doubleForKey("colorSortWrapHue"), 4);
    EXPECT_FALSE(colours->isVisible()) << "Return is Done";

    panels->closePrefs();
    panels->autoExcludeApps();
    EXPECT_EQ(defaultButtonText(*sheets->exclusionSheet()), "Exclude");
}

TEST_F(PreferencesSheetTest, WrongTypesForEveryKeyOpenTheSheetsAndLoseNothing) {
    ValueArray manyFolders;
    // Rows 0 to 19999 are well formed; row 20000 has a line break in its path and row 20001 is not
    // a dictionary at all.
    for (int i = 0; i < 20000; ++i) manyFolders.push_back(Value::dictionary({{"path", "/f/" + std::to_string(i)}}));
    manyFolders.push_back(Value::dictionary({{"path", "/a\nb"}}));
    manyFolders.push_back(Value("not a row"));
    for (const PreferenceRow& row : preferenceTable()) {
        // Each key gets a value its type cannot use: a word for a colour, an array for a string,
        // text for the types left to the default branch. The folder list keeps its array form but
        // carries the bad rows.
        switch (row.type) {
        case PreferenceType::Color: prefs.setString(row.key, "red"); break;
        case PreferenceType::String: prefs.setObject(row.key, Value::array({Value(1)})); break;
        case PreferenceType::FolderList: prefs.setObject(row.key, Value(manyFolders)); break;
        default: prefs.setString(row.key, "not a number"); break;
        }
    }
    // Set after the loop, which would otherwise overwrite it with text; this is the case of a
    // right type with a value out of range.
    prefs.setInteger("maxFolderRecursionDepth", -3);
    // Filling in a control can change the value, as when -3 shows as 1, and storing that would
    // lose what the user had. The copy taken before opening reveals any such write.
    const ValueDict before = prefs.userValues();
    build();
    panels->openColorSortingOptions();
    EXPECT_TRUE(sheets->colorSortingSheet()->isVisible());
    EXPECT_EQ(sheet().scanDepthStepper()->value(), 1) << "a negative depth shows as the smallest";
    // The row that is not a dictionary still counts: 20000 + 2.
    EXPECT_EQ(sheet().scanFolderTable()->view()->model()->rowCount(), 20002);
    // The line break is shown as the character U+21B5, while the stored path keeps the real one.
    EXPECT_EQ(sheet().scanFolderTable()->view()->model()->index(20000, 0).data().toString(), QString::fromUtf8("/a\u21b5b"));
    const std::string defaultName = prefs.registeredDefault("appRemoverName").asString();
    EXPECT_EQ(sheet().appRemoverLabel()->text().toStdString(), defaultName.empty() ? "None chosen" : defaultName)
        << "a list for a name shows the default";
    EXPECT_EQ(prefs.userValues(), before) << "opening writes none of the stored values";
    panels->closePrefs();
    EXPECT_EQ(Preferences(tmp.file("prefs.plist")).userValues(), before) << "the flush keeps them all";
}

TEST_F(PreferencesSheetTest, TheTableMovesDroppedRowsAndTakesDroppedFolders) {
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", "/0"}}),
                                                       Value::dictionary({{"path", "/1"}}),
                                                       Value::dictionary({{"path", "/2"}})}));
    build();
    QAbstractItemModel* model = sheet().scanFolderTable()->view()->model();
    // mimeData() returns a new object that the caller must delete.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0)}));
    ASSERT_TRUE(drag->hasUrls());
    EXPECT_EQ(drag->urls().front().toLocalFile(), "/0");
    // Row 3 is the gap after the last row, counted while the moved row is still in place: /0, /1,
    // /2 becomes /1, /2, /0, so the row ends at index 2.
    ASSERT_TRUE(model->dropMimeData(drag.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(list.pathAt(0), "/1");
    EXPECT_EQ(list.pathAt(2), "/0");
    QModelIndexList selected = sheet().scanFolderTable()->view()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 2) << "the moved row stays selected";

    // Only this folder is made on disk; nothing.txt is not, so the drop of two addresses adds one
    // row, at the top, and the count goes from 3 to 4.
    std::filesystem::create_directories(tmp.file("games"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(tmp.file("games"))),
                   QUrl::fromLocalFile(QString::fromStdString(tmp.file("nothing.txt")))});
    ASSERT_TRUE(model->dropMimeData(&files, Qt::CopyAction, 0, 0, {}));
    EXPECT_EQ(list.pathAt(0), tmp.file("games"));
    EXPECT_EQ(model->rowCount(), 4);

    // ClearAndSelect drops any earlier selection, so the minus button takes out just the new
    // folder and /1 is first again.
    sheet().scanFolderTable()->view()->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect);
    sheet().scanFolderTable()->minusButton()->click();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(list.pathAt(0), "/1");
}

TEST_F(PreferencesSheetTest, TheExclusionSheetShowsTheWordsOneALine) {
    setResourceFolder(std::string(LUMO_SOURCE_DIR) + "/resources");
    build();
    panels->closePrefs();
    panels->autoExcludeApps();
    ExclusionSheet* exclusion = sheets->exclusionSheet();
    ASSERT_TRUE(exclusion->isVisible());
    QString text = exclusion->nameSubstringsTextView()->toPlainText();
    // Only the first two lines are compared, so words may be added further down; the final line
    // break makes Updater a whole line.
    EXPECT_TRUE(text.startsWith("Uninstall\nUpdater\n"));
    EXPECT_TRUE(exclusion->nameSubstringsTextView()->isReadOnly());
    exclusion->excludeAppsButton()->click();
    EXPECT_FALSE(exclusion->isVisible());
}

}  // namespace
}  // namespace lumo
