#include "ui/qt/WelcomeWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>

#include "catalog/CatalogResources.h"
#include "ui/qt/BesidePanel.h"
#include "ui/qt/DocumentPageView.h"
#include "ui/qt/NativeWindowMapping.h"
#include "ui/qt/SheetDialog.h"

namespace lumo {

WelcomeWindow::WelcomeWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("LumoWelcome");
    _prevButton = new QPushButton(tr("Previous"), this);
    _nextButton = new QPushButton(tr("Next"), this);
    _nextButton->setDefault(true);
    _stepLabel = new QLabel(this);
    _stepLabel->setAlignment(Qt::AlignCenter);
    _stepLabel->setMinimumWidth(80);
    connect(_nextButton, &QPushButton::clicked, this, [this] {
        if (_next) _next();
    });
    connect(_prevButton, &QPushButton::clicked, this, [this] {
        if (_previous) _previous();
    });
    _buttonBar = new QWidget(this);
    auto* buttons = new QHBoxLayout(_buttonBar);
    buttons->setContentsMargins(14, 8, 14, 10);
    buttons->addWidget(_prevButton);
    buttons->addStretch();
    buttons->addWidget(_stepLabel);
    buttons->addStretch();
    buttons->addWidget(_nextButton);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(1, 1, 1, 1);  // room for the border of a frameless window
    _layout->setSpacing(0);
    _layout->addWidget(_buttonBar);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

// The page view goes first: letting its document go may still report a page change,
// which reaches members declared after it.
WelcomeWindow::~WelcomeWindow() { _documentView.reset(); }

// The PDF engine starts with the first document the window shows, from a module of its
// own: linked into Lumo, it and the libraries it needs kept about 2 MB resident (and took
// their relocations at every start) in a Lumo whose tour was long done.
bool WelcomeWindow::createDocumentView() {
    if (_documentView) return true;
    _documentView = makeDocumentPageView(this);
    if (!_documentView) return false;
    _documentView->setPageChangedHandler([this] {
        if (_pageChanged) _pageChanged();
    });
    _layout->insertWidget(0, _documentView->widget(), 1);
    return true;
}

void WelcomeWindow::setStepActions(std::function<void()> next, std::function<void()> previous) {
    _next = std::move(next);
    _previous = std::move(previous);
}

int WelcomeWindow::loadDocument(const std::string& name) {
    if (_documentView) _documentView->close();
    std::string path = pathForResource(name, "pdf");
    if (path.empty() || !QFileInfo::exists(QString::fromStdString(path))) return 0;
    if (!createDocumentView() || !_documentView->load(QString::fromStdString(path))) return 0;
    setWindowTitle(QString::fromStdString(name));
    fitToPage(availableArea());
    return _documentView->pageCount();
}

bool WelcomeWindow::hasDocument() const {
    return _documentView && _documentView->isReady();
}

void WelcomeWindow::fitToPage(const QRect& area) {
    if (!_documentView || _documentView->pageCount() == 0) return;
    // The view shows a page at the screen's resolution, and the window fits it; only a screen
    // too small for that shows the page smaller.
    const QSizeF points = _documentView->pagePointSize(0);
    const double pixelsPerPoint = (screen() ? screen()->logicalDotsPerInch() : 96.0) / 72.0;
    const QSizeF page = points * pixelsPerPoint;
    const QSize chrome(2, _buttonBar->sizeHint().height() + 2);  // the border and the button row
    double zoom = 1.0;
    if (!area.isEmpty() && !page.isEmpty())
        zoom = std::min({1.0, (area.width() - chrome.width()) / page.width(), (area.height() - chrome.height()) / page.height()});
    _documentView->setZoomFactor(std::max(0.1, zoom));
    const QSize shown(qCeil(page.width() * zoom) + chrome.width(), qCeil(page.height() * zoom) + chrome.height());
    // The smallest size gives way too on a screen smaller than it.
    QSize smallest(kMinimumWidth, kMinimumHeight);
    if (!area.isEmpty()) smallest = smallest.boundedTo(area.size());
    setMinimumSize(smallest);
    resize(shown.expandedTo(smallest));
}

QRect WelcomeWindow::availableArea() const {
    const QScreen* target = _panel && _panel->isVisible() && _panel->screen() ? _panel->screen() : screen();
    if (!target) target = QGuiApplication::primaryScreen();
    return target ? target->availableGeometry() : QRect();
}

void WelcomeWindow::placeWithin(const QRect& area) {
    fitToPage(area);
    if (!_panel || !_panel->isVisible()) {
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        return;
    }
    const QRect panel = _panel->frameGeometry();
    // The page shown smaller beside the panel rather than over its buttons; only where even
    // the smallest readable window finds no room does it cover the least of the panel.
    const QSize readable(kReadableWidth, kReadableHeight);
    const QRect room = roomBesidePanel(panel, size(), readable, area);
    if (room.isEmpty()) fitToPage(QRect(area.left(), area.top(), std::min(kReadableWidth, area.width()), area.height()));  // covers the least
    else if (room != area) fitToPage(room);
    move(besidePanel(panel, size(), area));
}

int WelcomeWindow::currentPageIndex() const { return _documentView ? _documentView->currentPage() : 0; }

void WelcomeWindow::goToPageIndex(int index) {
    if (_documentView) _documentView->goToPage(index);
}

void WelcomeWindow::setStepText(const std::string& text) { _stepLabel->setText(QString::fromStdString(text)); }

void WelcomeWindow::setNextTitle(const std::string& title) {
    _nextButton->setText(title == "Close" ? tr("Close") : tr("Next"));
}

void WelcomeWindow::setPreviousEnabled(bool enabled) { _prevButton->setEnabled(enabled); }

void WelcomeWindow::bringWindowToFront() {
    if (!isVisible()) placeWithin(availableArea());
    // The panel floats above managed windows: the assistant floats above it.
    showAboveThePanel(this);
    if (_nextButton->isEnabled()) _nextButton->setFocus(Qt::ActiveWindowFocusReason);
}

void WelcomeWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Its window exists now; installing again is harmless.
    if (windowHandle()) windowHandle()->installEventFilter(this);
}

void WelcomeWindow::setPanel(QWidget* panel) {
    if (_panel) _panel->removeEventFilter(this);
    _panel = panel;
    if (_panel) _panel->installEventFilter(this);
}

bool WelcomeWindow::eventFilter(QObject* watched, QEvent* event) {
    // The panel refits its grid as the first scan finds applications: keep off it. The window
    // bypasses the window manager, so no user has moved it since.
    const bool panelChanged = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == _panel && panelChanged && isVisible()) placeWithin(availableArea());
    // No window manager raises this window or gives it the focus when it is clicked (it
    // bypasses the manager to stay above the panel): a click does both itself, or the window
    // would stay under the one clicked before it.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        raise();
        if (QGuiApplication::focusWindow() != windowHandle())
            NativeWindowMapping::focus(*this, std::uint32_t(static_cast<QMouseEvent*>(event)->timestamp()));
    }
    return QWidget::eventFilter(watched, event);
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // Keys the view and the buttons leave alone come here.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Return presses the highlighted button, as in any dialog (this window is not a QDialog).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ctrl) {
        event->accept();
        if (_nextButton->isEnabled()) _nextButton->click();
        return;
    }
    const bool closes = (ctrl && event->key() == Qt::Key_W) || (!ctrl && event->key() == Qt::Key_Delete) ||
                        event->key() == Qt::Key_Escape;
    if (!closes) return QWidget::keyPressEvent(event);
    event->accept();
    close();
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    // Outside the window manager, nothing would give the focus to another window of Lumo's.
    if (_focusReturn) _focusReturn();
    QWidget::closeEvent(event);
}

void WelcomeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace lumo
