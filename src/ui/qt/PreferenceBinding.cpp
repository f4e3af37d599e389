/*
 * Keeps a control and one preference key in step, in both directions. Each bind function connects
 * the control's change signal to a write into the preferences, then creates a PreferenceBinding
 * whose show function copies the stored value back into the control. That copy runs once on
 * construction and again for each observed change, with the control's signals blocked. The
 * preferences are held by reference and must outlive the control.
 */
#include "ui/qt/PreferenceBinding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "support/Preferences.h"
#include "ui/qt/ColorWell.h"

namespace lumo {

// The binding is a child of its control, so it is deleted with the control and unregisters itself
// then; the returned pointer need not be kept.
PreferenceBinding::PreferenceBinding(QObject* control, Preferences& userDefaults, std::string key,
                                     std::function<void()> show)
    : QObject(control), _control(control), _userDefaults(userDefaults), _key(std::move(key)), _show(std::move(show)) {
    _userDefaults.addObserver(this, _key, kObserveNewAndOld, nullptr);
    refresh();
}

PreferenceBinding::~PreferenceBinding() { _userDefaults.removeObserver(this, _key, nullptr); }

void PreferenceBinding::refresh() {
    // Without the blocker, showing a value would fire the change signal and write it back. A
    // stored 500 in a spin box that ends at 100 shows as 100, and the blocker keeps that 100 out
    // of the preferences.
    QSignalBlocker blocker(_control);
    _show();
}

void PreferenceBinding::observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange&, void*) {
    refresh();
}

PreferenceBinding* bindCheckBox(QAbstractButton* box, Preferences& userDefaults, const std::string& key) {
    QObject::connect(box, &QAbstractButton::toggled, box,
                     [&userDefaults, key](bool on) { userDefaults.setBool(key, on); });
    return new PreferenceBinding(box, userDefaults, key, [box, &userDefaults, key] {
        box->setChecked(userDefaults.boolForKey(key));
    });
}

PreferenceBinding* bindSpinBox(QSpinBox* spin, Preferences& userDefaults, const std::string& key) {
    QObject::connect(spin, &QSpinBox::valueChanged, spin,
                     [&userDefaults, key](int value) { userDefaults.setInteger(key, value); });
    return new PreferenceBinding(spin, userDefaults, key, [spin, &userDefaults, key] {
        std::int64_t value = userDefaults.integerForKey(key);
        // Clamped while still 64 bits wide: narrowed first, 4294967297 would turn into 1 and look
        // like a valid value.
        spin->setValue(static_cast<int>(std::clamp<std::int64_t>(value, spin->minimum(), spin->maximum())));
    });
}

PreferenceBinding* bindDoubleSpinBox(QDoubleSpinBox* spin, Preferences& userDefaults, const std::string& key) {
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin,
                     [&userDefaults, key](double value) { userDefaults.setDouble(key, value); });
    return new PreferenceBinding(spin, userDefaults, key, [spin, &userDefaults, key] {
        double value = userDefaults.doubleForKey(key);
        // Infinities and NaN show as the minimum; finite values out of range are bounded by
        // setValue itself.
        spin->setValue(std::isfinite(value) ? value : spin->minimum());
    });
}

PreferenceBinding* bindSlider(QSlider* slider, Preferences& userDefaults, const std::string& key, double scale) {
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [&userDefaults, key, scale](int position) { userDefaults.setDouble(key, position * scale); });
    return new PreferenceBinding(slider, userDefaults, key, [slider, &userDefaults, key, scale] {
        double position = userDefaults.doubleForKey(key) / scale;
        // Also catches a scale of 0, where the division gives an infinity or NaN.
        if (!std::isfinite(position)) position = slider->minimum();
        // With a scale of 0.1, a stored 0.37 gives 3.7 and shows at position 4; the preference
        // stays 0.37 until the slider is moved.
        slider->setValue(static_cast<int>(std::lround(std::clamp<double>(position, slider->minimum(), slider->maximum()))));
    });
}

PreferenceBinding* bindComboBox(QComboBox* combo, Preferences& userDefaults, const std::string& key) {
    // activated fires only for a user's choice, and what is stored is the item's data, not its
    // index, so items can be reordered freely.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, &userDefaults, key](int index) {
        userDefaults.setInteger(key, combo->itemData(index).toLongLong());
    });
    return new PreferenceBinding(combo, userDefaults, key, [combo, &userDefaults, key] {
        // findData gives -1 for a value no item carries, which leaves the combo box with nothing
        // selected.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(userDefaults.integerForKey(key))));
    });
}

PreferenceBinding* bindColorWell(ColorWell* well, Preferences& userDefaults, const std::string& key) {
    QObject::connect(well, &ColorWell::colorChosen, well,
                     [&userDefaults, key](const Color& color) { userDefaults.setColor(key, color); });
    return new PreferenceBinding(well, userDefaults, key, [well, &userDefaults, key] {
        well->setColor(userDefaults.colorForKey(key, Color::black()));
    });
}

}  // namespace lumo
