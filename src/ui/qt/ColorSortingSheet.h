#pragma once
// The colour-sorting options, a sheet on the preferences: the settings of the
// colour order, each bound to its key, and the button that restores their defaults.

#include <functional>

#include "ui/qt/SheetDialog.h"

class QPushButton;

namespace lumo {

class Preferences;

class ColorSortingSheet : public SheetDialog {
    Q_OBJECT
public:
    ColorSortingSheet(QWidget* preferences, Preferences& userDefaults, std::function<void()> done);

    QPushButton* defaultsButton() const { return _defaults; }

private:
    QPushButton* _defaults;
};

}  // namespace lumo
