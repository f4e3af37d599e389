/*
 * A button that paints its colour and edits it through one picker shared by all wells. Each click
 * rewires the picker to the clicked well. From then on its changes pass through choose(), which
 * stores the colour, repaints and emits colorChosen. setColor() does the same without the signal,
 * so code that shows a stored colour is not told of it as a choice.
 */
#include "ui/qt/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

#include "ui/qt/SheetDialog.h"

namespace lumo {

namespace {
// The picker hands the focus back to the sheet before it goes (see AbovePanelFileDialog).
class AbovePanelColorDialog : public QColorDialog {
public:
    using QColorDialog::QColorDialog;
    void done(int result) override {
        handFocusBackTo(parentWidget());
        QColorDialog::done(result);
    }
};

// The picker deletes itself when closed, and the QPointer then turns null, so the next click makes
// a new one.
QPointer<QColorDialog>& sharedPicker() {
    static QPointer<QColorDialog> picker;
    return picker;
}
}  // namespace

QColor toQColor(const Color& color) { return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha); }

Color fromQColor(const QColor& color) { return {color.redF(), color.greenF(), color.blueF(), color.alphaF()}; }

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent) {
    setFixedSize(52, 26);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ColorWell::openPicker);
}

void ColorWell::setColor(const Color& color) {
    _color = color;
    update();
}

void ColorWell::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF swatch = QRectF(rect()).adjusted(7, 6, -7, -6);
    // A checkerboard under a translucent colour shows its opacity.
    painter.fillRect(swatch, Qt::white);
    painter.fillRect(swatch, QBrush(QColor(200, 200, 200), Qt::Dense4Pattern));
    painter.fillRect(swatch, toQColor(_color));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(swatch);
}

void ColorWell::openPicker() {
    QPointer<QColorDialog>& picker = sharedPicker();
    if (!picker) {
        picker = new AbovePanelColorDialog(window());
        // Qt's own dialog is a real widget, which placeBesideWindow can measure and move.
        picker->setOption(QColorDialog::DontUseNativeDialog);
        picker->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The picker serves the well that opened it last.
    QObject::disconnect(picker, &QColorDialog::currentColorChanged, nullptr, nullptr);
    QObject::disconnect(picker, &QColorDialog::rejected, nullptr, nullptr);
    const Color before = _color;
    // Set between the disconnecting and the connecting: earlier, the previous well would take this
    // colour as its own choice; later, this well would report a choice nobody made.
    picker->setCurrentColor(toQColor(_color));
    connect(picker, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
        if (chosen.isValid()) choose(fromQColor(chosen));
    });
    // Cancel takes back what the picking showed.
    connect(picker, &QColorDialog::rejected, this, [this, before] { choose(before); });
    placeBesideWindow(picker);
    showAboveThePanel(picker);
}

void ColorWell::choose(const Color& color) {
    setColor(color);
    Q_EMIT colorChosen(_color);
}

void ColorWell::placeBesideWindow(QWidget* picker) {
    // Beside the sheet, so that the panel stays in sight while it recolours.
    QRect sheet = window()->frameGeometry();
    QSize size = picker->sizeHint();
    QRect area = window()->screen() ? window()->screen()->availableGeometry() : QRect(QPoint(), size);
    int x = sheet.right() + 8;
    // No room on the right, so it goes to the left: with a sheet from 1300 to 1700, a picker 500
    // wide and an area ending at 1919, 1708 + 500 is too far and x becomes 1300 - 8 - 500 = 792.
    if (x + size.width() > area.right()) x = std::max(area.left(), sheet.left() - 8 - size.width());
    int y = std::clamp(sheet.top(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    picker->move(x, y);
}

void ColorWell::closeColorPicker() {
    // Closing a visible QDialog rejects it, so the rejected handler runs as it does for Cancel.
    if (sharedPicker()) sharedPicker()->close();
}

QColorDialog* ColorWell::colorPicker() { return sharedPicker(); }

}  // namespace lumo
