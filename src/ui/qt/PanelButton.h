#pragma once
// The panel's close and gear buttons: a small flat button that shows one of the
// panel's button images ("close_button_white", "gear_button_black", ...). The
// images are drawn here, in the colour their name ends with; an unknown name
// leaves the button without an image.

#include <QWidget>

#include <string>

namespace lumo {

// A plain widget rather than a QAbstractButton: a Qt button creates the application's
// widget style as it is made, megabytes that nothing else of the panel needs.
class PanelButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 16;

    explicit PanelButton(QWidget* parent = nullptr);

    void setImageName(const std::string& name);
    const std::string& imageName() const { return _imageName; }
    QSize sizeHint() const override { return {kSide, kSide}; }

Q_SIGNALS:
    // Pressed and released over the button.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string _imageName;
    bool _hovered = false;
    bool _down = false;
};

}  // namespace lumo
