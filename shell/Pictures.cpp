/*
 * Draws the program's pictures in code, so they stay sharp at any pixel ratio. The Paint functions
 * draw in device-independent units on a painter they are given; the functions that return a pixmap
 * create a transparent one for the wanted ratio and hand it to them. ScreenPicture sits on top: it
 * keeps the last pixmap made by its draw function and draws again only when the ratio changes. The
 * painting helpers save and restore the painter, so a caller's pen, brush and font survive.
 */
#include "Pictures.h"

#include "WorkForms.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

const QColor kPurple(141, 0, 140);
const QColor kDeepPurple(96, 0, 96);
const QColor kLavender(248, 242, 248);

QFont pictureFont(int pixelSize, bool bold = false) {
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A transparent picture of width x height device-independent pixels, for a painter that draws
// in those units on ratio times as many device pixels.
QPixmap blank(int width, int height, qreal ratio) {
    // A ratio of zero or less counts as 1, which avoids an empty pixmap.
    const qreal scale = ratio > 0 ? ratio : 1;
    // Rounded up so that no part of the picture is cut off: 68 x 74 at 1.25 gives 85 x 93 device
    // pixels, from 92.5.
    QPixmap picture(qCeil(width * scale), qCeil(height * scale));
    picture.setDevicePixelRatio(scale);
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    picture.fill(Qt::transparent);
    return picture;
}

// The bank's emblem: a spruce of three tiers in a ring.
void paintEmblem(QPainter &p, const QRectF &box, const QColor &ring, const QColor &tree) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is the largest circle that fits, centred in the box, and all parts of the tree are
    // fractions of its diameter.
    const qreal side = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(circle);
    p.setBrush(tree);
    const qreal cx = circle.center().x();
    const qreal top = circle.top() + side * 0.16;
    // Each tier starts 0.18 of the side below the last but is 0.26 high, so the tiers overlap. For
    // a side of 140 they start 25.2 apart, are 36.4 high and have half widths of 19.6, 29.4 and
    // 39.2.
    for (int tier = 0; tier < 3; ++tier) {
        const qreal y = top + tier * side * 0.18;
        const qreal half = side * (0.14 + tier * 0.07);
        QPainterPath path;
        path.moveTo(cx, y);
        path.lineTo(cx + half, y + side * 0.26);
        path.lineTo(cx - half, y + side * 0.26);
        path.closeSubpath();
        p.drawPath(path);
    }
    // The trunk begins where the lowest tier ends, 2 x 0.18 + 0.26 = 0.62 of the side below the
    // top.
    p.drawRect(QRectF(cx - side * 0.05, top + side * 0.62, side * 0.1, side * 0.14));
    p.restore();
}

// The symbol of each form on its button.
void paintSymbol(QPainter &p, int formIndex, const QRectF &box, const QColor &ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(4, 2, -4, -2);
    switch (formIndex) {
    case 0: { // a sheet with rows
        const QRectF sheet(r.center().x() - 10, r.top(), 20, r.height());
        p.drawRect(sheet);
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(sheet.left() + 4, sheet.top() + i * sheet.height() / 4),
                       QPointF(sheet.right() - 4, sheet.top() + i * sheet.height() / 4));
        break;
    }
    case 1: { // two coins
        p.drawEllipse(QPointF(r.center().x() - 6, r.center().y() + 2), 9, 9);
        p.drawEllipse(QPointF(r.center().x() + 7, r.center().y() - 2), 9, 9);
        break;
    }
    case 2:
    case 3: { // a card, with an arrow out or in
        const QRectF card(r.center().x() - 15, r.top() + 3, 30, r.height() - 6);
        p.drawRoundedRect(card, 3, 3);
        p.drawLine(QPointF(card.left(), card.top() + 6), QPointF(card.right(), card.top() + 6));
        const qreal y = card.bottom() - 5;
        // Form 2 points right and form 3 left. In the 68 wide box of a button the card spans 19 to
        // 49, so the arrow runs from 25 to 43 or back. The head is a single stroke that trails the
        // tip, hence the opposite sign.
        const qreal from = formIndex == 2 ? card.left() + 6 : card.right() - 6;
        const qreal to = formIndex == 2 ? card.right() - 6 : card.left() + 6;
        const qreal head = formIndex == 2 ? -4 : 4;
        p.drawLine(QPointF(from, y), QPointF(to, y));
        p.drawLine(QPointF(to, y), QPointF(to + head, y - 3));
        break;
    }
    case 4: { // a roll of names
        for (int i = 0; i < 3; ++i) {
            // With the button's 30 high box r is 26 high, which puts the rows 7.2 apart, at 5,
            // 12.2 and 19.4 below its top.
            const qreal y = r.top() + 5 + i * (r.height() - 8) / 2.5;
            p.drawEllipse(QPointF(r.center().x() - 10, y), 2.5, 2.5);
            p.drawLine(QPointF(r.center().x() - 4, y), QPointF(r.center().x() + 13, y));
        }
        break;
    }
    // Also taken by any index without a case of its own.
    default: { // a tag
        QPainterPath tag;
        tag.moveTo(r.center().x() - 14, r.top() + 4);
        tag.lineTo(r.center().x() + 6, r.top() + 4);
        tag.lineTo(r.center().x() + 15, r.center().y());
        tag.lineTo(r.center().x() + 6, r.bottom() - 4);
        tag.lineTo(r.center().x() - 14, r.bottom() - 4);
        tag.closeSubpath();
        p.drawPath(tag);
        p.drawEllipse(QPointF(r.center().x() + 4, r.center().y()), 2, 2);
        break;
    }
    }
    p.restore();
}

// The words of a button in at most two lines of at most four characters.
QStringList buttonLines(const QString &words) {
    if (words.size() <= 4)
        return {words};
    // The first line gets the odd character: 5 split into 3 and 2, 7 into 4 and 3. The limit of
    // four a line holds for up to eight characters.
    const qsizetype first = (words.size() + 1) / 2;
    return {words.left(first), words.mid(first)};
}

} // namespace

QPixmap NavigationButtonPicture(int formIndex, bool pressed, qreal ratio) {
    QPixmap picture = blank(68, 74, ratio);
    QPainter p(&picture);
    PaintNavigationButton(p, formIndex, pressed);
    return picture;
}

void PaintNavigationButton(QPainter &p, int formIndex, bool pressed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset centres the 1 wide outline on whole pixels at ratio 1: it covers 1 to 2
    // on the left and 66 to 67 on the right.
    const QRectF face(1.5, 1.5, 65, 71);
    QLinearGradient ground(face.topLeft(), face.bottomLeft());
    if (pressed) {
        ground.setColorAt(0, kPurple);
        ground.setColorAt(1, kDeepPurple);
    } else {
        ground.setColorAt(0, Qt::white);
        ground.setColorAt(1, QColor(226, 208, 230));
    }
    p.setPen(QPen(pressed ? kDeepPurple : QColor(178, 120, 180), 1));
    p.setBrush(ground);
    p.drawRoundedRect(face, 6, 6);
    const QColor ink = pressed ? Qt::white : kPurple;
    // Symbol and words move one unit right and down when pressed, while the face stays in place.
    const qreal shift = pressed ? 1 : 0;
    paintSymbol(p, formIndex, QRectF(shift, 5 + shift, 68, 30), ink);
    p.setFont(pictureFont(12, pressed));
    p.setPen(pressed ? Qt::white : QColor(60, 0, 60));
    const QStringList lines = buttonLines(WorkFormName(formIndex));
    const qreal lineHeight = 15;
    // The words are set from the bottom up: one line starts at 55, two start at 40, and both end
    // at 70. The symbol's box ends at 35, so two lines still clear it.
    qreal y = 72 - lines.size() * lineHeight - 2 + shift;
    for (const QString &line : lines) {
        p.drawText(QRectF(shift, y, 68, lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
    p.restore();
}

QPixmap PanelPattern(qreal ratio) {
    QPixmap picture = blank(100, 500, ratio);
    QPainter p(&picture);
    PaintPanelPattern(p);
    return picture;
}

void PaintPanelPattern(QPainter &p) {
    p.save();
    // Shaded across the column only, so the pattern repeats down the column without a seam.
    QLinearGradient ground(0, 0, 100, 0);
    ground.setColorAt(0, QColor(236, 224, 238));
    ground.setColorAt(0.5, kLavender);
    ground.setColorAt(1, QColor(236, 224, 238));
    p.fillRect(QRect(0, 0, 100, 500), ground);
    p.setPen(QColor(141, 0, 140, 18));
    // The tile height of 500 is a multiple of 5, so the last line at 495 is followed by the next
    // tile's first at the same distance.
    for (int y = 0; y < 500; y += 5)
        p.drawLine(0, y, 99, y);
    p.restore();
}

QPixmap WelcomePicture(qreal ratio) {
    QPixmap picture = blank(800, 610, ratio);
    QPainter p(&picture);
    PaintWelcomePicture(p);
    return picture;
}

void PaintWelcomePicture(QPainter &p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, 0, 610);
    ground.setColorAt(0, QColor(238, 246, 253));
    ground.setColorAt(1, QColor(198, 223, 245));
    const QRect whole(0, 0, 800, 610);
    p.fillRect(whole, ground);
    QRadialGradient glow(QPointF(400, 200), 320);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    // White with no opacity, so the glow fades out without a tint, and the area beyond the radius,
    // which takes this last colour, stays unchanged.
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(whole, glow);
    // Soft waves along the bottom.
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        // The waves start at 500, 530 and 560 with opacities 40, 60 and 80. Each is filled down to
        // the bottom edge, so they overlap and the blue deepens downwards.
        const qreal base = 500 + i * 30;
        wave.moveTo(0, base);
        wave.cubicTo(220, base - 50, 520, base + 50, 800, base - 20);
        wave.lineTo(800, 610);
        wave.lineTo(0, 610);
        wave.closeSubpath();
        p.fillPath(wave, QColor(120, 170, 220, 40 + i * 20));
    }
    paintEmblem(p, QRectF(330, 90, 140, 140), kPurple, Qt::white);
    p.setPen(kDeepPurple);
    p.setFont(pictureFont(30, true));
    p.drawText(QRectF(0, 245, 800, 50), Qt::AlignCenter, u"云杉银行"_s);
    p.setPen(QColor(20, 60, 120));
    p.setFont(pictureFont(40, true));
    p.drawText(QRectF(0, 315, 800, 70), Qt::AlignCenter, u"企业网上银行客户工具软件"_s);
    p.setPen(QColor(60, 100, 150));
    p.setFont(pictureFont(16));
    p.drawText(QRectF(0, 395, 800, 30), Qt::AlignCenter, u"TOLVA"_s);
    p.restore();
}

// The side is in device pixels: the ratio is fixed at 1, and ApplicationIcon() supplies larger
// sizes for denser screens instead.
QPixmap ApplicationIconPicture(int side) {
    QPixmap picture = blank(side, side, 1);
    QPainter p(&picture);
    paintEmblem(p, QRectF(0, 0, side, side), kPurple, Qt::white);
    p.end();
    return picture;
}

QIcon ApplicationIcon() {
    QIcon icon;
    // 16, 32 and 48 at the ratios 1, 1.5 and 2, and the sizes of window lists and docks.
    for (const int side : {16, 24, 32, 48, 64, 72, 96, 128, 256})
        icon.addPixmap(ApplicationIconPicture(side));
    return icon;
}

// Holds one picture at a time, so the returned reference shows another picture after a call with a
// different ratio. The test relies on the draw function setting the wanted ratio on its pixmap, as
// blank() does; otherwise each call would draw again. Without a draw function the result is a null
// pixmap.
const QPixmap &ScreenPicture::at(qreal ratio) {
    const qreal wanted = ratio > 0 ? ratio : 1;
    if (draw_ && (drawn_.isNull() || !qFuzzyCompare(drawn_.devicePixelRatio(), wanted)))
        drawn_ = draw_(wanted);
    return drawn_;
}

QSize ScreenPicture::size() {
    const QPixmap &picture = drawn_.isNull() ? at(1) : drawn_;
    return picture.deviceIndependentSize().toSize();
}
