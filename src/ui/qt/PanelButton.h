#pragma once
// The panel's close and gear buttons: a small flat button that shows one of the
// panel's button images ("close_button_white", "gear_button_black", ...). The
// images are drawn here, in the colour their name ends with; an unknown name
// leaves the button without an image.

#include <QAbstractButton>

#include <string>

namespace lumo {

class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 16;

    explicit PanelButton(QWidget* parent = nullptr);

    void setImageName(const std::string& name);
    const std::string& imageName() const { return _imageName; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string _imageName;
    bool _hovered = false;
};

}  // namespace lumo
