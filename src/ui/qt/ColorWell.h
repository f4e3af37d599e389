#pragma once
// A colour well: a button showing a colour swatch that opens the colour picker.
// The picker is one window for every well (the desktop's shared colour panel);
// a colour chosen in it is told at once, so the panel recolours while the user picks.

#include <QPushButton>

#include "support/Color.h"

class QColorDialog;

namespace lumo {

class ColorWell : public QPushButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);

    Color color() const { return _color; }
    void setColor(const Color& color);

    // Closes the shared picker if it is open.
    static void closeColorPicker();
    static QColorDialog* colorPicker();  // null while none was opened

Q_SIGNALS:
    void colorChosen(const lumo::Color& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();
    void choose(const Color& color);
    void placeBesideWindow(QWidget* picker);

    Color _color;
};

QColor toQColor(const Color& color);
Color fromQColor(const QColor& color);

}  // namespace lumo
