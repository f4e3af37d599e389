/*
 * Converts rectangles and points between Qt's downward y axis and the core's upward one, by
 * subtracting from the desktop's height or, inside a widget, from the widget's.
 */
#include "ui/qt/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace lumo {

double desktopHeight() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return 0;
    QRect all = primary->virtualGeometry();
    // The bottom edge in Qt's coordinates, not the plain height: a desktop from y = -200 with
    // height 1280 gives 1080.
    return all.y() + all.height();
}

// With a desktop height of 1080, y = 100 and height 200 give 780, the rectangle's bottom edge
// measured upwards.
Rect coreRectFromGlobal(const QRectF& global) {
    return Rect(global.x(), desktopHeight() - global.y() - global.height(), global.width(), global.height());
}

QRect globalRectFromCore(const Rect& rect) {
    double top = desktopHeight() - rect.maxY();
    return QRect(int(std::lround(rect.minX())), int(std::lround(top)), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

Rect visibleFrameOfScreen(const QScreen* screen) {
    return screen ? coreRectFromGlobal(QRectF(screen->availableGeometry())) : Rect();
}

Rect frameOfScreen(const QScreen* screen) { return screen ? coreRectFromGlobal(QRectF(screen->geometry())) : Rect(); }

QRectF widgetRectFromView(const Rect& rect, double height) {
    return QRectF(rect.minX(), height - rect.maxY(), rect.width(), rect.height());
}

Point viewPointFromWidget(const QPointF& point, double height) { return {point.x(), height - point.y()}; }

}  // namespace lumo
