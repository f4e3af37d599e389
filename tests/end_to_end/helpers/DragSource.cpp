// A second X client for the end-to-end tests: a small window that drags the
// files named on its command line (as text/uri-list) as soon as the pointer
// moves with the button held, the way a file manager does.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : _urls(std::move(urls)) {
        setWindowTitle("Lumo Drag Source");
        setFixedSize(120, 120);
        setStyleSheet("background: #d08030;");
    }

protected:
    void mousePressEvent(QMouseEvent*) override { _pressed = true; }
    void mouseReleaseEvent(QMouseEvent*) override { _pressed = false; }
    void mouseMoveEvent(QMouseEvent*) override {
        if (!_pressed) return;
        _pressed = false;
        auto* data = new QMimeData();
        data->setUrls(_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drag ended: %s\n", done == Qt::IgnoreAction ? "nothing" : "dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> _urls;
    bool _pressed = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    DragSource window(urls);
    window.move(0, 0);
    window.show();
    return app.exec();
}
