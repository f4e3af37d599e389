// The document module: the welcome window's page view served by Qt Pdf. Built as a
// module of its own (liblumo-document-view.so) so that Lumo loads the PDF engine
// and what it links (Qt Network, Kerberos, OpenJPEG, OpenMP) only when a document
// is first shown, not at every start.

#include <QPalette>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPointer>

#include "ui/qt/DocumentPageView.h"

namespace lumo {
namespace {

class PdfPageView final : public DocumentPageView {
public:
    explicit PdfPageView(QWidget* parent) : _view(new QPdfView(parent)), _document(new QPdfDocument(_view)) {
        _view->setPageMode(QPdfView::PageMode::SinglePage);
        _view->setZoomMode(QPdfView::ZoomMode::Custom);
        _view->setZoomFactor(1.0);
        _view->setPageSpacing(0);
        _view->setDocumentMargins(QMargins(0, 0, 0, 0));
        _view->setFrameShape(QFrame::NoFrame);
        // Nothing to scroll or select: the keyboard stays with the buttons, so that Space presses one.
        _view->setFocusPolicy(Qt::NoFocus);
        // One page a step, the window fitted to it: nothing to scroll.
        _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _view->setBackgroundRole(QPalette::Base);
        QPalette white = _view->palette();
        white.setColor(QPalette::Dark, Qt::white);
        _view->setPalette(white);
        _view->setDocument(_document);
        // One small page at a time renders at once on the main thread; the view's rendering
        // thread would outlive the view (Qt 6.4 never deletes it).
        if (auto* renderer = _view->findChild<QPdfPageRenderer*>())
            renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
        QObject::connect(_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, _view, [this] {
            if (_pageChanged) _pageChanged();
        });
    }

    ~PdfPageView() override {
        if (_view) _view->setDocument(nullptr);
    }

    QWidget* widget() override { return _view; }

    bool load(const QString& path) override {
        return _document->load(path) == QPdfDocument::Error::None && isReady();
    }
    void close() override { _document->close(); }
    bool isReady() const override {
        return _document->status() == QPdfDocument::Status::Ready && _document->pageCount() > 0;
    }
    int pageCount() const override { return _document->pageCount(); }
    QSizeF pagePointSize(int page) const override { return _document->pagePointSize(page); }
    void setZoomFactor(double zoom) override { _view->setZoomFactor(zoom); }
    int currentPage() const override { return _view->pageNavigator()->currentPage(); }
    void goToPage(int page) override { _view->pageNavigator()->jump(page, QPointF(), 1.0); }
    void setPageChangedHandler(std::function<void()> handler) override { _pageChanged = std::move(handler); }

private:
    QPointer<QPdfView> _view;
    QPdfDocument* _document;  // a child of the view
    std::function<void()> _pageChanged;
};

}  // namespace
}  // namespace lumo

extern "C" __attribute__((visibility("default"))) lumo::DocumentPageView* lumoMakeDocumentPageView(QWidget* parent) {
    return new lumo::PdfPageView(parent);
}
