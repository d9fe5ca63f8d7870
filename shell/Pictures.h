// The program's own pictures, drawn in code: the navigation button faces, the panel pattern,
// the welcome picture and the application icon. Each is drawn at the size the window needs.
// They need a QGuiApplication; callers keep the pixmaps they use.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The colours of the program's look.
inline constexpr QRgb kDialogBackground = qRgb(248, 242, 248);
inline constexpr QRgb kDividerLight = qRgb(238, 238, 238);
inline constexpr QRgb kDividerDark = qRgb(141, 0, 140);

// A navigation button face, 68 x 74 pixels: the form's name (WorkFormName) under its symbol;
// `pressed` is the face of the current form's button.
QPixmap NavigationButtonPicture(int formIndex, bool pressed);
// The pattern of the navigation column, 100 x 500 pixels.
QPixmap PanelPattern();
// The welcome picture, 800 x 610 pixels: the bank's emblem and the words
// 企业网上银行客户工具软件 on a light blue ground.
QPixmap WelcomePicture();
// The application icon (16, 32 and 48 pixels).
QIcon ApplicationIcon();
// The picture of the application icon at `side` by `side` pixels (also the desktop menu's icon).
QPixmap ApplicationIconPicture(int side);
