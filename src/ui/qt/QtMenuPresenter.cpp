/*
 * Builds a QMenu tree from a core menu by recursion and runs it as a pop-up at a point given in
 * the core's coordinates. The call returns once the menu has closed, so the QMenu can live on the
 * stack.
 */
#include "ui/qt/QtMenuPresenter.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "ui/qt/ScreenGeometry.h"

namespace lumo {

void fillQMenu(QMenu& target, const Menu& menu) {
    for (const MenuItem& item : menu) {
        if (item.separator) {
            target.addSeparator();
            continue;
        }
        const QString title = QString::fromStdString(item.title);
        // An item with a submenu only opens it: its own action, check mark and enabled flag are
        // not used.
        if (!item.submenu.empty()) {
            fillQMenu(*target.addMenu(title), item.submenu);
            continue;
        }
        QAction* action = target.addAction(title);
        action->setEnabled(item.enabled && item.action != nullptr);
        if (item.checked) {
            // Qt ignores setChecked on an action that is not checkable, so this comes first.
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.action) QObject::connect(action, &QAction::triggered, action, item.action);
    }
}

void QtMenuPresenter::popUpMenu(const Menu& menu, Point screenPoint) {
    if (menu.empty()) return;
    QMenu popUp;
    fillQMenu(popUp, menu);
    // Flips y: on a desktop 1080 high, a point at y 1000 lands at 80 from the top.
    const QPoint global(static_cast<int>(screenPoint.x),
                        static_cast<int>(desktopHeight() - screenPoint.y));
    popUp.exec(global);
}

}  // namespace lumo
