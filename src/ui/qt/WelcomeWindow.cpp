#include "ui/qt/WelcomeWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "catalog/CatalogResources.h"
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

WelcomeWindow::~WelcomeWindow() {
    if (_pdfView) _pdfView->setDocument(nullptr);
}

// The PDF engine starts with the first document the window shows. Set up with the window,
// at every start, it kept 1.5 MB of its code and tables resident in a Lumo whose tour was
// long done.
void WelcomeWindow::createDocumentView() {
    if (_pdfView) return;
    _document = new QPdfDocument(this);
    _pdfView = new QPdfView(this);
    _pdfView->setPageMode(QPdfView::PageMode::SinglePage);
    _pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    _pdfView->setZoomFactor(1.0);
    _pdfView->setPageSpacing(0);
    _pdfView->setDocumentMargins(QMargins(0, 0, 0, 0));
    _pdfView->setFrameShape(QFrame::NoFrame);
    // One page a step, the window fitted to it: nothing to scroll.
    _pdfView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pdfView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pdfView->setBackgroundRole(QPalette::Base);
    QPalette white = _pdfView->palette();
    white.setColor(QPalette::Dark, Qt::white);
    _pdfView->setPalette(white);
    _pdfView->setDocument(_document);
    // One small page at a time renders at once on the main thread; the view's rendering
    // thread would outlive the view (Qt 6.4 never deletes it).
    if (auto* renderer = _pdfView->findChild<QPdfPageRenderer*>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    connect(_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] {
        if (_pageChanged) _pageChanged();
    });
    _layout->insertWidget(0, _pdfView, 1);
}

void WelcomeWindow::setStepActions(std::function<void()> next, std::function<void()> previous) {
    _next = std::move(next);
    _previous = std::move(previous);
}

int WelcomeWindow::loadDocument(const std::string& name) {
    if (_document) _document->close();
    std::string path = pathForResource(name, "pdf");
    if (path.empty() || !QFileInfo::exists(QString::fromStdString(path))) return 0;
    createDocumentView();
    if (_document->load(QString::fromStdString(path)) != QPdfDocument::Error::None) return 0;
    setWindowTitle(QString::fromStdString(name));
    fitToPage();
    return _document->pageCount();
}

bool WelcomeWindow::hasDocument() const {
    return _document && _document->status() == QPdfDocument::Status::Ready && _document->pageCount() > 0;
}

void WelcomeWindow::fitToPage() {
    // The view shows a page at the screen's resolution, never zoomed: the window fits it.
    QSizeF points = _document->pagePointSize(0);
    double pixelsPerPoint = (screen() ? screen()->logicalDotsPerInch() : 96.0) / 72.0;
    QSize page(qCeil(points.width() * pixelsPerPoint), qCeil(points.height() * pixelsPerPoint));
    resize(std::max(kMinimumWidth, page.width() + 2),
           std::max(kMinimumHeight, page.height() + _buttonBar->sizeHint().height() + 2));
}

int WelcomeWindow::currentPageIndex() const { return _pdfView ? _pdfView->pageNavigator()->currentPage() : 0; }

void WelcomeWindow::goToPageIndex(int index) {
    if (_pdfView) _pdfView->pageNavigator()->jump(index, QPointF(), 1.0);
}

void WelcomeWindow::setStepText(const std::string& text) { _stepLabel->setText(QString::fromStdString(text)); }

void WelcomeWindow::setNextTitle(const std::string& title) {
    _nextButton->setText(title == "Close" ? tr("Close") : tr("Next"));
}

void WelcomeWindow::setPreviousEnabled(bool enabled) { _prevButton->setEnabled(enabled); }

void WelcomeWindow::bringWindowToFront() {
    if (!isVisible()) centreOnScreen();
    // The panel floats above managed windows: the assistant floats above it.
    showAboveThePanel(this);
}

void WelcomeWindow::centreOnScreen() {
    QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target) return;
    QRect area = target->availableGeometry();
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // Keys the view and the buttons leave alone come here.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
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
