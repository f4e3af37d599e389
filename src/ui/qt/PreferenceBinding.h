#pragma once
// Binds a control to one preference key both ways: the user's change is written
// to the store at once (and every observer of the key reacts), and a change
// made elsewhere shows in the control. A value of the wrong type shows as the
// key's default, and nothing is written until the user changes the control.

#include <QObject>

#include <functional>
#include <string>

#include "support/KeyValueObserving.h"

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

namespace lumo {

class ColorWell;
class Preferences;

class PreferenceBinding : public QObject, public KeyValueObserver {
public:
    // `show` puts the stored value into the control; it runs now and after every change.
    PreferenceBinding(QObject* control, Preferences& userDefaults, std::string key, std::function<void()> show);
    ~PreferenceBinding() override;

    const std::string& key() const { return _key; }
    // Shows the stored value again (with the control's own signals blocked).
    void refresh();

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    QObject* _control;
    Preferences& _userDefaults;
    std::string _key;
    std::function<void()> _show;
};

// The bindings of the usual controls; each binding is a child of its control.
PreferenceBinding* bindCheckBox(QAbstractButton* box, Preferences& userDefaults, const std::string& key);
PreferenceBinding* bindSpinBox(QSpinBox* spin, Preferences& userDefaults, const std::string& key);
PreferenceBinding* bindDoubleSpinBox(QDoubleSpinBox* spin, Preferences& userDefaults, const std::string& key);
// A slider of whole steps for a real value: the stored value is the position times `scale`.
PreferenceBinding* bindSlider(QSlider* slider, Preferences& userDefaults, const std::string& key, double scale);
// A pop-up whose items carry the stored integer as their data.
PreferenceBinding* bindComboBox(QComboBox* combo, Preferences& userDefaults, const std::string& key);
PreferenceBinding* bindColorWell(ColorWell* well, Preferences& userDefaults, const std::string& key);

}  // namespace lumo
