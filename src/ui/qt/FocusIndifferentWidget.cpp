/*
 * Gives every colour role the same brush in the inactive state as in the active one, so losing
 * activation changes no colour from the palette.
 */
#include "ui/qt/FocusIndifferentWidget.h"

#include <QPalette>

namespace lumo {

FocusIndifferentWidget::FocusIndifferentWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    QPalette colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        colours.setBrush(QPalette::Inactive, r, colours.brush(QPalette::Active, r));
    }
    setPalette(colours);
}

}  // namespace lumo
