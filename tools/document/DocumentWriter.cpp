/*
 * Draws the parsed pages into a PDF through a painter whose units are points. A vertical cursor
 * starts at the top margin of each page, and each block is drawn at it and moves it down by its
 * own height plus a gap. An error from any page ends the drawing and comes back as text. The
 * output is built under a temporary name and takes the final name only once every page has been
 * laid out.
 */
#include "document/DocumentWriter.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "document/DocumentPictures.h"

namespace lumo::document {

namespace {

constexpr double kMargin = 32;
constexpr double kBlockGap = 10;
constexpr double kBulletIndent = 18;
const QColor kInk(40, 44, 52);
const QColor kAccent(220, 60, 50);

QFont titleFont() { return QFont("DejaVu Sans", 20, QFont::Bold); }
QFont headingFont() { return QFont("DejaVu Sans", 13, QFont::Bold); }
QFont bodyFont() { return QFont("DejaVu Sans", 11); }

// Keeps references to the painter and the source, so both must outlive it. One instance serves all
// pages, as layOut resets the cursor.
class PageLayout {
public:
    PageLayout(QPainter& painter, const Source& source) : _p(painter), _source(source) {}

    std::string layOut(const Page& page, int number) {
        _p.fillRect(QRectF(0, 0, _source.pageWidth, _source.pageHeight), Qt::white);
        _p.fillRect(QRectF(0, 0, _source.pageWidth, 6), kAccent);
        _y = kMargin;
        drawText(titleFont(), kInk, QString::fromStdString(page.title), kMargin);
        _y += 4;
        for (const Block& block : page.blocks) {
            if (std::string error = drawBlock(block); !error.empty()) return error;
            // The cursor already includes the gap after the block. On a page 360 points high the
            // limit is 360 - 16 = 344, so a paragraph may end at 334 at the lowest.
            if (_y > _source.pageHeight - kMargin / 2)
                return "page " + std::to_string(number) + " (\"" + page.title + "\") holds more than fits";
        }
        return {};
    }

private:
    std::string drawBlock(const Block& block) {
        QString text = QString::fromStdString(block.text);
        switch (block.kind) {
        case BlockKind::Heading:
            // Adds to the gap left by the block before: after a paragraph the heading stands 10 +
            // 4 = 14 points lower.
            _y += 4;
            drawText(headingFont(), kInk, text, kMargin);
            break;
        case BlockKind::Paragraph:
            drawText(bodyFont(), kInk, text, kMargin);
            break;
        case BlockKind::Bullet: {
            _p.setPen(kAccent);
            _p.setFont(bodyFont());
            // Drawn before the item's text, because drawText moves the cursor and the bullet
            // belongs beside the first line.
            _p.drawText(QRectF(kMargin, _y, kBulletIndent, 20), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8("\u2022"));
            drawText(bodyFont(), kInk, text, kMargin + kBulletIndent);
            // Takes back half the gap, so items of a list stand 5 points apart instead of 10.
            _y -= kBlockGap / 2;
            break;
        }
        case BlockKind::Picture: {
            double height = pictureHeight(block.text);
            // A negative height means the name is unknown; it must be caught before it moves the
            // cursor upwards.
            if (height < 0) return "no picture is called \"" + block.text + "\"";
            QRectF area(kMargin, _y, _source.pageWidth - 2 * kMargin, height);
            drawPicture(_p, area, block.text, block.words);
            _y += height + kBlockGap;
            break;
        }
        }
        return {};
    }

    // Wraps the text between left and the right margin, then advances by the measured height. The
    // box is a full page high wherever it starts, so it can reach past the page's end; layOut
    // notices the overflow from the cursor.
    void drawText(const QFont& font, const QColor& color, const QString& text, double left) {
        _p.setFont(font);
        _p.setPen(color);
        QRectF box(left, _y, _source.pageWidth - left - kMargin, _source.pageHeight);
        QRectF used = _p.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        _p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        _y += used.height() + kBlockGap;
    }

    QPainter& _p;
    const Source& _source;
    double _y = 0;
};

}  // namespace

std::string writePdf(const Source& source, const std::string& outputPath) {
    const QString temporary = QString::fromStdString(outputPath) + ".part";
    std::string error;
    {
        QPdfWriter writer(temporary);
        writer.setTitle(QString::fromStdString(source.title));
        writer.setCreator("Lumo");
        writer.setResolution(72);  // painter units are points
        writer.setPageSize(QPageSize(QSizeF(source.pageWidth, source.pageHeight), QPageSize::Point));
        // Without margins the painter's origin is the corner of the paper, as the fills and
        // kMargin in PageLayout assume.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) return "cannot write " + temporary.toStdString();
        painter.setRenderHint(QPainter::Antialiasing);
        PageLayout layout(painter, source);
        for (std::size_t i = 0; i < source.pages.size() && error.empty(); ++i) {
            // The writer begins with a page already open, so only later ones are added.
            if (i > 0) writer.newPage();
            error = layout.layOut(source.pages[i], static_cast<int>(i + 1));
        }
        painter.end();
    }
    // The block above has ended, so the writer is destroyed and has let go of the file before it
    // is removed or renamed.
    if (!error.empty()) {
        QFile::remove(temporary);
        return error;
    }
    // QFile::rename does not overwrite, so an earlier output has to go first.
    QFile::remove(QString::fromStdString(outputPath));
    if (!QFile::rename(temporary, QString::fromStdString(outputPath))) return "cannot write " + outputPath;
    return {};
}

}  // namespace lumo::document
