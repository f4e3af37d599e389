/*
 * Draws small illustrations, chosen by name, into a rectangle given by the caller. One table ties
 * each name to a height and a drawing function; pictureHeight() lets the caller reserve room and
 * drawPicture() looks up the same entry to paint it. The words passed along mean something
 * different to each picture: key caps, tab names, option pairs or a corner. The drawing functions
 * leave their pen, brush and font set, and drawPicture() puts the painter back afterwards.
 */
#include "document/DocumentPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace lumo::document {

namespace {

const QColor kInk(40, 44, 52);
const QColor kAccent(220, 60, 50);
const QColor kPanel(30, 32, 38);
// Eight colours, matching the modulus in drawPanel; a change to their number has to be made there
// too.
const QColor kIconColors[] = {QColor(230, 80, 70),  QColor(245, 170, 50), QColor(90, 180, 90),
                              QColor(60, 140, 220), QColor(150, 90, 200), QColor(240, 120, 170),
                              QColor(70, 190, 190), QColor(130, 130, 140)};

// Returns the word that follows the first `key`, or an empty string if the key is absent or comes
// last. From "filter", "ma", "select", "8" the key "select" yields "8".
std::string wordAfter(const std::vector<std::string>& words, const std::string& key) {
    auto it = std::find(words.begin(), words.end(), key);
    return it != words.end() && it + 1 != words.end() ? *(it + 1) : std::string();
}

// Rounds the ends by half the height, which makes them semicircles. An invalid stroke colour, such
// as a default QColor(), means no outline.
void drawCapsule(QPainter& p, const QRectF& r, const QColor& fill, const QColor& stroke) {
    p.setPen(stroke.isValid() ? QPen(stroke, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// Works in two passes: the first measures the caps so the whole row can be centred, the second
// draws them with a plus sign in each gap.
void drawKeys(QPainter& p, const QRectF& area, const std::vector<std::string>& words) {
    QFont font("DejaVu Sans", 12, QFont::Bold);
    p.setFont(font);
    QFontMetricsF metrics(font);
    const double gap = 26, height = 40;
    std::vector<double> widths;
    double total = 0;
    for (const std::string& w : words) {
        // Leaves 14 on each side of the text, but no cap is narrower than 44: a letter 10 wide
        // would need 38 and gets 44.
        widths.push_back(std::max(44.0, metrics.horizontalAdvance(QString::fromStdString(w)) + 28));
        total += widths.back();
    }
    // The size is unsigned, so for no words size() - 1 would wrap to a huge number. Three caps of
    // 44 make 132 + 2 * 26 = 184, and the row starts 92 left of the centre.
    total += gap * (words.empty() ? 0 : words.size() - 1);
    double x = area.center().x() - total / 2, y = area.center().y() - height / 2;
    for (std::size_t i = 0; i < words.size(); ++i) {
        QRectF cap(x, y, widths[i], height);
        p.setPen(QPen(QColor(150, 155, 165), 1));
        p.setBrush(QColor(248, 248, 250));
        // A copy shifted down by 2 is painted first; its lower edge shows beneath the white cap as
        // the key's thickness.
        p.drawRoundedRect(cap.translated(0, 2), 7, 7);
        p.setBrush(Qt::white);
        p.drawRoundedRect(cap, 7, 7);
        p.setPen(kInk);
        p.drawText(cap, Qt::AlignCenter, QString::fromStdString(words[i]));
        x += widths[i];
        if (i + 1 < words.size()) {
            p.setPen(kInk);
            p.drawText(QRectF(x, y, gap, height), Qt::AlignCenter, "+");
            x += gap;
        }
    }
}

// Draws a centred row of tab names, where a leading '*' marks the selected one. `dark` says that
// the ground is dark: it picks white text, a smaller font and a white capsule in place of a dark
// one.
void drawGroupBar(QPainter& p, const QRectF& bar, const std::vector<std::string>& names, bool dark) {
    QFont font("DejaVu Sans", dark ? 8 : 9);
    p.setFont(font);
    QFontMetricsF metrics(font);
    double total = 0;
    // The 22 is the tab's own padding of 18 plus the gap of 4 used in the loop below; the three
    // numbers have to change together.
    for (const std::string& n : names) total += metrics.horizontalAdvance(QString::fromStdString(n)) + 22;
    double x = bar.center().x() - total / 2;
    // Taken by value because the marker is erased from the name before it is measured and drawn.
    for (std::string name : names) {
        bool selected = !name.empty() && name.front() == '*';
        if (selected) name.erase(0, 1);
        QString label = QString::fromStdString(name);
        QRectF tab(x, bar.top(), metrics.horizontalAdvance(label) + 18, bar.height());
        QColor text = dark ? Qt::white : kInk;
        if (selected) {
            drawCapsule(p, tab, dark ? QColor(255, 255, 255) : kInk, QColor());
            // The selected tab's text switches to the opposite shade, since the capsule has just
            // been filled with the usual text colour or close to it.
            text = dark ? kPanel : Qt::white;
        }
        p.setPen(text);
        p.drawText(tab, Qt::AlignCenter, label);
        x += tab.width() + 4;
    }
}

// `color` taken `strength` of the way from `ground`.
QColor mixed(const QColor& color, const QColor& ground, double strength) {
    // Strength 1 gives the colour itself and 0 the ground. At 0.18 a channel of 1.0 over 0.1
    // becomes 0.1 + 0.9 * 0.18 = 0.262. The result is opaque, so the ground passed in has to be
    // the one really behind the icon.
    const auto channel = [&](double c, double g) { return g + (c - g) * strength; };
    return QColor::fromRgbF(float(channel(color.redF(), ground.redF())), float(channel(color.greenF(), ground.greenF())),
                            float(channel(color.blueF(), ground.blueF())));
}

// An icon faded to `strength` over `ground`. The fade is mixed into the gradient's own
// colours: a PDF drops the painter's opacity on a gradient fill, and the faded icons of the
// filter's picture came out at full strength.
void drawIcon(QPainter& p, const QRectF& r, const QColor& color, double strength, const QColor& ground) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, mixed(color.lighter(130), ground, strength));
    g.setColorAt(1, mixed(color, ground, strength));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The corner radius scales with the icon: 6.6 for the panel's icons of 30, about 14 for the
    // one of 64.
    p.drawRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
}

// Reads two optional pairs from the words: "filter" with the text to show, and "select" with the
// index of a cell, counted from 0 along the rows. The layers go down in order: panel, group bar,
// highlight and icon for each cell, filter label.
void drawPanel(QPainter& p, const QRectF& area, const std::vector<std::string>& words) {
    const std::string filter = wordAfter(words, "filter");
    // Without "select" the index is -1, which equals no cell. The word after it must start with a
    // number, as std::stoi throws otherwise; one outside 0 to 17 highlights nothing.
    const int selected = wordAfter(words, "select").empty() ? -1 : std::stoi(wordAfter(words, "select"));
    QRectF panel(area.center().x() - 170, area.top(), 340, area.height());
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(panel, 12, 12);
    drawGroupBar(p, QRectF(panel.left(), panel.top() + 8, panel.width(), 18),
                 {"Favorites", "*Included", "Excluded", "Total", "Running"}, true);
    const int columns = 6, rows = 3;
    // Six cells of 40 take 240 of the panel's 340, leaving 50 at each side. Three rows starting 34
    // down end at 154, within the table's height of 160; another row would need a taller picture.
    const double cell = 40, icon = 30;
    double left = panel.center().x() - columns * cell / 2, top = panel.top() + 34;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            int i = row * columns + col;
            QRectF r(left + col * cell + (cell - icon) / 2, top + row * cell + (cell - icon) / 2, icon, icon);
            // The matches are a fixed pattern that ignores the filter's text: with any filter,
            // icons 1, 6, 11 and 16 keep full strength and the others fade.
            bool matches = filter.empty() || i % 5 == 1;
            // Painted before the icon so that it shows as a rim of 4 around it. Icons stand 10
            // apart, so the rim stays clear of the neighbours.
            if (i == selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(kAccent);
                p.drawRoundedRect(r.adjusted(-4, -4, 4, 4), 9, 9);
            }
            // Stepping by 3 through eight colours passes each one before repeating, so neighbours
            // in a row differ; the icon below is 18 steps on, which also lands on another colour.
            drawIcon(p, r, kIconColors[(i * 3) % 8], matches ? 1.0 : 0.18, kPanel);
        }
    }
    if (!filter.empty()) {
        QFont font("DejaVu Sans", 16, QFont::Bold);
        p.setFont(font);
        QRectF label(panel.center().x() - 40, panel.center().y() - 4, 80, 30);
        drawCapsule(p, label, QColor(255, 255, 255, 215), QColor());
        p.setPen(kPanel);
        p.drawText(label, Qt::AlignCenter, QString::fromStdString(filter));
    }
}

// Takes no words, but keeps the parameter so that its signature fits the table.
void drawDrop(QPainter& p, const QRectF& area, const std::vector<std::string>&) {
    QPointF c = area.center();
    QRectF page(c.x() - 130, c.y() - 36, 56, 72);
    QPainterPath sheet;
    // The outline cuts 16 off the top right corner, like a folded page.
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - 16, page.top());
    sheet.lineTo(page.right(), page.top() + 16);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(QColor(150, 155, 165), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(page.left() + 10, page.top() + 28 + i * 10),
                                           QPointF(page.right() - 10, page.top() + 28 + i * 10));
    p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
    // The shaft runs on past the base of the arrow head at 36, so the head, painted later, covers
    // its round cap.
    p.drawLine(QPointF(c.x() - 60, c.y()), QPointF(c.x() + 40, c.y()));
    QPainterPath head;
    head.moveTo(c.x() + 52, c.y());
    head.lineTo(c.x() + 36, c.y() - 10);
    head.lineTo(c.x() + 36, c.y() + 10);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(head);
    drawIcon(p, QRectF(c.x() + 70, c.y() - 32, 64, 64), kIconColors[3], 1.0, Qt::white);
}

// The words are the tab names, with the same '*' marker as in drawGroupBar. The three rows below
// the tabs are fixed.
void drawTabs(QPainter& p, const QRectF& area, const std::vector<std::string>& words) {
    QRectF window(area.center().x() - 160, area.top(), 320, area.height());
    p.setPen(QPen(QColor(190, 192, 198), 1));
    p.setBrush(QColor(246, 246, 248));
    p.drawRoundedRect(window, 8, 8);
    drawGroupBar(p, QRectF(window.left(), window.top() + 10, window.width(), 20), words, false);
    QFont font("DejaVu Sans", 9);
    p.setFont(font);
    const char* rows[] = {"Window colour", "Opacity", "Highlight"};
    for (int i = 0; i < 3; ++i) {
        double y = window.top() + 44 + i * 24;
        p.setPen(kInk);
        p.drawText(QRectF(window.left() + 24, y, 110, 18), Qt::AlignVCenter | Qt::AlignRight, rows[i]);
        p.setPen(QPen(QColor(190, 192, 198), 1));
        p.setBrush(i == 0 ? kPanel : i == 2 ? kAccent : Qt::white);
        // The middle row is a slider, a thin track with a knob about three quarters along; the
        // other two are swatches filled with the brush chosen above.
        if (i == 1) {
            p.drawRoundedRect(QRectF(window.left() + 146, y + 7, 140, 4), 2, 2);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(window.left() + 250, y + 9), 7, 7);
        } else {
            p.drawRoundedRect(QRectF(window.left() + 146, y + 1, 44, 16), 3, 3);
        }
    }
}

void drawCorner(QPainter& p, const QRectF& area, const std::vector<std::string>& words) {
    // Looks for "right" and "bottom" within the word and takes left and top when they are missing,
    // so any unknown word gives the top left corner.
    std::string corner = words.empty() ? "top-left" : words.front();
    QRectF screen(area.center().x() - 90, area.top() + 4, 180, area.height() - 8);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(235, 238, 244));
    p.drawRoundedRect(screen, 6, 6);
    QPointF spot(corner.find("right") != std::string::npos ? screen.right() : screen.left(),
                 corner.find("bottom") != std::string::npos ? screen.bottom() : screen.top());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 150));
    p.drawEllipse(spot, 18, 18);
    // Puts the arrow's tip 6 inside the screen from the corner, on both axes.
    QPointF tip = spot + QPointF(spot.x() < screen.center().x() ? 6 : -6, spot.y() < screen.center().y() ? 6 : -6);
    QPainterPath arrow;
    // The signs turn the arrow's body towards the middle of the screen. At the bottom right both
    // are -1, so the edge that runs 18 down at the top left runs 18 up here.
    double sx = tip.x() < screen.center().x() ? 1 : -1, sy = tip.y() < screen.center().y() ? 1 : -1;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(0, 18 * sy));
    arrow.lineTo(tip + QPointF(5 * sx, 13 * sy));
    arrow.lineTo(tip + QPointF(12 * sx, 12 * sy));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}

using Drawer = void (*)(QPainter&, const QRectF&, const std::vector<std::string>&);

// Drawer is a plain function pointer, so a lambda in the table must not capture anything.
struct PictureKind {
    double height;
    Drawer draw;
};

const std::map<std::string, PictureKind>& pictureKinds() {
    // Built at the first call and kept until the program ends, so the reference and iterators into
    // it stay valid.
    static const std::map<std::string, PictureKind> kinds = {
        {"keys", {48, drawKeys}},
        {"panel", {160, drawPanel}},
        {"groups", {30, [](QPainter& p, const QRectF& a, const std::vector<std::string>& w) {
                         drawGroupBar(p, a, w, false);
                     }}},
        {"drop", {90, drawDrop}},
        {"tabs", {120, drawTabs}},
        {"corner", {110, drawCorner}},
    };
    return kinds;
}

}  // namespace

// Gives -1 for an unknown name, which can't be mistaken for a height because those in the table
// are all positive.
double pictureHeight(const std::string& name) {
    auto it = pictureKinds().find(name);
    return it == pictureKinds().end() ? -1 : it->second.height;
}

bool drawPicture(QPainter& painter, const QRectF& area, const std::string& name,
                 const std::vector<std::string>& words) {
    auto it = pictureKinds().find(name);
    if (it == pictureKinds().end()) return false;
    // Saved after the lookup, so an unknown name returns false with the painter untouched. The
    // restore below also undoes the antialiasing hint.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    it->second.draw(painter, area, words);
    painter.restore();
    return true;
}

}  // namespace lumo::document
