/*
 * Builds the sheet that edits the colour-sorting settings. Each field is bound to its preference
 * key as it is made, so the sheet holds no values of its own and has nothing to collect when it
 * ends. Done and cancelling run the same callback, and Defaults resets the preferences themselves
 * rather than the fields.
 */
#include "ui/qt/ColorSortingSheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/ObservingObject.h"
#include "ui/qt/PreferenceBinding.h"
#include "support/PreferenceKeys.h"

namespace lumo {

namespace {
QDoubleSpinBox* fraction(Preferences& prefs, const char* key, double high, double step, int decimals) {
    auto* spin = new QDoubleSpinBox;
    spin->setRange(0, high);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setMinimumWidth(90);
    // Bound last, because a QDoubleSpinBox fits each value it is given to its current range and
    // decimals. With Qt's initial range, up to 99.99, a hue of 200 would be cut to 99.99.
    bindDoubleSpinBox(spin, prefs, key);
    return spin;
}
}  // namespace

ColorSortingSheet::ColorSortingSheet(QWidget* preferences, Preferences& userDefaults, std::function<void()> done)
    : SheetDialog(preferences, tr("Colour Sorting")) {
    setObjectName("LumoColorSorting");
    auto* title = new QLabel(tr("<b>Colour sorting</b>"));
    auto* explanation = new QLabel(tr("How icons are placed when a group is sorted by colour."));
    explanation->setWordWrap(true);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setHorizontalSpacing(14);
    fields->addRow(tr("Colourful above:"), fraction(userDefaults, kColorSortGrayThresholdKey, 1, 0.01, 3));
    QDoubleSpinBox* hue = fraction(userDefaults, kColorSortWrapHueKey, 360, 1, 1);
    hue->setSuffix(QString::fromUtf8("\u00b0"));
    fields->addRow(tr("Start at hue:"), hue);
    fields->addRow(tr("Least saturation:"), fraction(userDefaults, kColorSortMinSaturationKey, 1, 0.01, 3));
    fields->addRow(tr("Least lightness:"), fraction(userDefaults, kColorSortMinLuminosityKey, 1, 0.01, 3));
    auto* grays = new QCheckBox(tr("Sort grey icons by their second colour"));
    bindCheckBox(grays, userDefaults, kColorSortGraysBySecondaryColorKey);
    // The empty label keeps the box in the column of the fields.
    fields->addRow(QString(), grays);

    // Made inside the sheet, so that Done becomes its default button; Return in a field would
    // otherwise press the first button, Defaults, and throw away what was just typed.
    auto* buttons = new QDialogButtonBox(this);
    _defaults = buttons->addButton(tr("Defaults"), QDialogButtonBox::ResetRole);
    // An auto-default button becomes the default while it has the focus, which would let Return
    // reset the settings.
    _defaults->setAutoDefault(false);
    QPushButton* ok = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The preferences are captured by reference, so they must outlive the sheet.
    connect(_defaults, &QPushButton::clicked, this,
            [&userDefaults] { ObservingObject::resetColorSortingOptions(userDefaults); });
    connect(ok, &QPushButton::clicked, this, [done] { done(); });
    // Cancelling restores no earlier values; it only ends the sheet the way Done does.
    setCancelHandler(done);

    // The labels and fields were made without a parent; this layout gives them to the sheet, which
    // then owns them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

}  // namespace lumo
