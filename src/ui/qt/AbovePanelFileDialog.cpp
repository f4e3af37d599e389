#include "ui/qt/AbovePanelFileDialog.h"

#include <QDir>

#include "ui/qt/SheetDialog.h"

namespace lumo {

// Lumo may have been started from any folder; its working folder means nothing to the user.
AbovePanelFileDialog::AbovePanelFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                           const QString& filter)
    : QFileDialog(parent, caption, folder.isEmpty() ? QDir::homePath() : folder, filter) {
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowModality(Qt::ApplicationModal);
}

int AbovePanelFileDialog::execAbovePanel() { return exec(); }

void AbovePanelFileDialog::done(int result) {
    _floating.release();
    handFocusBackTo(parentWidget());
    QFileDialog::done(result);
}

}  // namespace lumo
