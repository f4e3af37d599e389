#pragma once
// The exclusion sheet: moves the applications pinned in the dock, and those
// whose names hold one of the listed words, into the Excluded group at once.

#include <functional>

#include "ui/qt/SheetDialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace lumo {

class ExclusionSheet : public SheetDialog {
    Q_OBJECT
public:
    // `close` gets whether the exclude button was pressed and the two boxes' states.
    ExclusionSheet(QWidget* panel, std::function<void(bool exclude, bool dockApps, bool namedApps)> close);

    void setNameSubstringsText(const QString& text);

    QCheckBox* excludeDockAppsCheckbox() const { return _dockApps; }
    QCheckBox* excludeAppsWithSubstringsCheckbox() const { return _namedApps; }
    QPushButton* excludeAppsButton() const { return _exclude; }
    QPlainTextEdit* nameSubstringsTextView() const { return _substrings; }

private:
    QCheckBox* _dockApps;
    QCheckBox* _namedApps;
    QPushButton* _exclude;
    QPlainTextEdit* _substrings;
};

}  // namespace lumo
