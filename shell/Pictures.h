// The program's own pictures, drawn in code: the navigation button faces, the panel pattern,
// the welcome picture and the application icon. Each is drawn at the size the window needs, in
// the pixels of the screen it shows on.
// They need a QGuiApplication; callers keep the pixmaps they use.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <functional>

// The colours of the program's look.
inline constexpr QRgb kDialogBackground = qRgb(248, 242, 248);
inline constexpr QRgb kDividerLight = qRgb(238, 238, 238);
inline constexpr QRgb kDividerDark = qRgb(141, 0, 140);

// Each picture has its stated size in device-independent pixels and is drawn for a device pixel
// ratio: `ratio` times as many pixels each way, so that it is as crisp as Qt's own widgets on a
// scaled screen (1.5, 2) instead of a 1x picture enlarged. Its drawing (Paint...) paints in
// those units on any painter, whatever the painter's scale.

// A navigation button face, 68 x 74: the form's name (WorkFormName) under its symbol; `pressed`
// is the face of the current form's button.
QPixmap NavigationButtonPicture(int formIndex, bool pressed, qreal ratio = 1);
void PaintNavigationButton(QPainter &painter, int formIndex, bool pressed);
// The pattern of the navigation column, 100 x 500.
QPixmap PanelPattern(qreal ratio = 1);
void PaintPanelPattern(QPainter &painter);
// The welcome picture, 800 x 610: the bank's emblem and the words 企业网上银行客户工具软件 on a
// light blue ground.
QPixmap WelcomePicture(qreal ratio = 1);
void PaintWelcomePicture(QPainter &painter);
// The application icon, drawn at every size from 16 to 256 pixels that windows and screens of
// any scale ask for.
QIcon ApplicationIcon();
// The picture of the application icon at `side` by `side` pixels (also the desktop menu's icon).
QPixmap ApplicationIconPicture(int side);

// A drawn picture as a widget paints it: drawn for the device pixel ratio of the widget's screen
// when first painted, and again when the widget comes to a screen of another ratio.
class ScreenPicture {
public:
    using Draw = std::function<QPixmap(qreal ratio)>;
    ScreenPicture() = default;
    explicit ScreenPicture(Draw draw) : draw_(std::move(draw)) {}

    // The picture for `ratio` (a widget's devicePixelRatio()); a null pixmap without a drawing.
    const QPixmap &at(qreal ratio);
    // Its size in device-independent pixels.
    QSize size();

private:
    Draw draw_;
    QPixmap drawn_;
};
