#pragma once
// The welcome assistant's window: one page of the welcome document at a time in
// a document view (loaded with the first document), never zoomed, with Previous, the step counter and Next / Close.
// Ctrl+W, Delete and Escape close it.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "shell/WelcomeWindowHost.h"
#include "ui/qt/DocumentPageView.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace lumo {

class WelcomeWindow : public QWidget, public WelcomeWindowHost {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 320, kMinimumHeight = 304;
    // The smallest the page is shown beside the panel: below it the page's text is too
    // small to read, and covering part of the panel is the lesser harm.
    static constexpr int kReadableWidth = 440, kReadableHeight = 360;

    explicit WelcomeWindow(QWidget* parent = nullptr);
    ~WelcomeWindow() override;

    // Run as the window closes, to give the focus back to the panel.
    void setFocusReturn(std::function<void()> focusReturn) { _focusReturn = std::move(focusReturn); }

    // The panel the window opens beside; it stays beside it when the panel moves or changes size.
    void setPanel(QWidget* panel);
    // Sizes the window to fit `area` (a small screen shows the page smaller, the buttons
    // always in sight) and moves it beside the panel within it, or to its centre when the
    // panel is hidden.
    void placeWithin(const QRect& area);

    // The buttons' actions (the assistant's next and previous steps).
    void setStepActions(std::function<void()> next, std::function<void()> previous);

    // WelcomeWindowHost
    int loadDocument(const std::string& name) override;
    bool hasDocument() const override;
    int currentPageIndex() const override;
    void goToPageIndex(int index) override;
    void setPageChangedHandler(std::function<void()> handler) override { _pageChanged = std::move(handler); }
    void setStepText(const std::string& text) override;
    void setNextTitle(const std::string& title) override;
    void setPreviousEnabled(bool enabled) override;
    bool isWindowVisible() const override { return isVisible(); }
    void bringWindowToFront() override;
    void closeWindow() override { close(); }

    QPushButton* nextButton() const { return _nextButton; }
    QPushButton* prevButton() const { return _prevButton; }
    QLabel* stepLabel() const { return _stepLabel; }
    // The page view's widget; none before the first document.
    QWidget* documentWidget() const { return _documentView ? _documentView->widget() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool createDocumentView();
    void fitToPage(const QRect& area);
    QRect availableArea() const;

    std::unique_ptr<DocumentPageView> _documentView;
    QVBoxLayout* _layout = nullptr;
    QWidget* _buttonBar = nullptr;
    QPushButton* _nextButton;
    QPushButton* _prevButton;
    QLabel* _stepLabel;
    std::function<void()> _pageChanged;
    std::function<void()> _next, _previous;
    std::function<void()> _focusReturn;
    QPointer<QWidget> _panel;
};

}  // namespace lumo
