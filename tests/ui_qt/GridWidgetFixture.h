#pragma once
// The grid fixture's catalog shown in a real grid widget (Qt's offscreen platform):
// the view talks to the widget as its host, as in the panel.

#include <QApplication>

#include <memory>

#include "QtTestApp.h"
#include "fakes/GridFixture.h"
#include "ui/qt/GridWidget.h"

namespace lumo::testing {

class GridWidgetFixture : public GridFixture {
protected:
    ~GridWidgetFixture() override {
        widget.setIconView(nullptr);
        shown.reset();
    }
    // Shows `group` in the widget, sized as the panel would size it, and on screen.
    void showInWidget(std::int64_t group) {
        shown = std::make_unique<LMIconView>(catalog.get(), &widget, prefs);
        widget.setIconView(shown.get());
        shown->awakeFromNib();
        shown->setGroupToShow(group);
        const Size size = shown->visibleSize();
        widget.resize(int(size.width), int(size.height));
        widget.show();  // a hidden widget hears of its new size only when shown
    }

    QApplication& qt = qtTestApp();  // before any widget
    GridWidget widget;
    std::unique_ptr<LMIconView> shown;
};

}  // namespace lumo::testing
