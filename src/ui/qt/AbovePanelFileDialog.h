#pragma once
// A file chooser over the panel: a dialog the window manager frames (it can be moved,
// and it is transient for the window it was opened from), opening in the home folder
// unless told another, with the panel kept under it while it waits. It hands the
// keyboard focus back to the window it was opened from before it goes. Were it to go
// first, X would move the focus to no window of Lumo's, Lumo would count as having lost
// it and hide the panel, and a later request for the focus would be too old to count.

#include <QFileDialog>

#include "ui/qt/FloatingUnderDialog.h"

namespace lumo {

class AbovePanelFileDialog : public QFileDialog {
public:
    AbovePanelFileDialog(QWidget* parent, const QString& caption, const QString& folder = {},
                         const QString& filter = {});
    // Shows the chooser above the panel and waits for the user.
    int execAbovePanel();

    void done(int result) override;

private:
    FloatingUnderDialog _floating{*this};
};

}  // namespace lumo
