#pragma once
// A widget that paints in its own colours, the same with or without the keyboard
// focus. Qt repaints a whole widget when the focus comes or goes (its own focus
// handlers, and a palette that differs between the active and inactive window);
// for the panel and its grid that would redraw the same pixels twice each time
// the panel is shown.

#include <QWidget>

namespace lumo {

class FocusIndifferentWidget : public QWidget {
public:
    explicit FocusIndifferentWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
};

}  // namespace lumo
