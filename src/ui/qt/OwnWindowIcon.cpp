#include "ui/qt/OwnWindowIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <string>

#include "catalog/CatalogResources.h"

namespace lumo {

const std::vector<int>& ownIconSides() {
    static const std::vector<int> sides{16, 32, 64, 128};
    return sides;
}

QImage ownIconPicture(int side) {
    // Read with Qt's own PNG reader alone: left to find the format, Qt first asks
    // every image format plugin about the file, and so loads the SVG engine all the same.
    QImageReader reader(QString::fromStdString(pathForResource("lumo-" + std::to_string(side), "png")), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ownWindowIcon() {
    QIcon icon;
    for (int side : ownIconSides()) {
        const QImage picture = ownIconPicture(side);
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (!icon.isNull()) return icon;
    return QIcon::fromTheme(QStringLiteral("lumo"),
                            QIcon(QString::fromStdString(pathForResource("lumo", "svg"))));
}

}  // namespace lumo
