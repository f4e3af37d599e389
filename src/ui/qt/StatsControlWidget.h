#pragma once
// The group bar on screen: serves LMStatsControl as its StatsControlHost, turns
// presses, pointer movement and drags over it into the bar's own calls, and
// paints it through a Canvas. A press on the bar never moves the panel, and a
// drag over it is never dropped: resting on a button only switches the group.

#include <QWidget>

#include "window/StatsControlHost.h"

namespace lumo {

class LMStatsControl;

class StatsControlWidget : public QWidget, public StatsControlHost {
    Q_OBJECT
public:
    explicit StatsControlWidget(QWidget* parent = nullptr);

    void setStatsControl(LMStatsControl* control) { _control = control; }

    // StatsControlHost
    void setNeedsDisplay() override { update(); }
    Size measureText(const std::string& text, const TextAttributes& attributes) override;
    Rect frame() const override;
    double superviewWidth() const override;
    void setFrameSize(Size size) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Point viewPoint(const QPointF& widgetPoint) const;

    LMStatsControl* _control = nullptr;
};

}  // namespace lumo
