#include "ui/qt/AbovePanelFileDialog.h"

#include "ui/qt/SheetDialog.h"

namespace lumo {

AbovePanelFileDialog::AbovePanelFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                           const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowModality(Qt::ApplicationModal);
}

int AbovePanelFileDialog::execAbovePanel() {
    showAboveThePanel(this);
    return exec();
}

void AbovePanelFileDialog::done(int result) {
    handFocusBackTo(parentWidget());
    QFileDialog::done(result);
}

}  // namespace lumo
