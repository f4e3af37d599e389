// lumo-window-icon SOURCE.svg SIDE OUTPUT.png
//
// Renders Lumo's scalable icon into a square picture of SIDE pixels. The program's
// window icon is made of such pictures, so that a start decodes a few PNG files
// instead of loading the SVG engine and its libraries for one icon.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lumo-window-icon SOURCE.svg SIDE OUTPUT.png\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const int side = std::atoi(argv[2]);
    if (!renderer.isValid() || side <= 0) {
        std::fprintf(stderr, "lumo-window-icon: cannot render %s at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    if (!picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "lumo-window-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
