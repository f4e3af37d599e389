/*
 * Answers the primary screen's frame, asked of Qt afresh on each call, and makes X11 hot-spot
 * windows that the caller then owns.
 */
#include "ui/qt/QtHotSpotDesktop.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/qt/ScreenGeometry.h"
#include "ui/qt/X11HotSpotWindow.h"

namespace lumo {

Rect QtHotSpotDesktop::mainScreenFrame() const { return frameOfScreen(QGuiApplication::primaryScreen()); }

std::unique_ptr<LMHotSpotWindow> QtHotSpotDesktop::hotSpotWindow(const Rect& frame, LMHotSpotView& view) {
    return std::make_unique<X11HotSpotWindow>(frame, view);
}

}  // namespace lumo
