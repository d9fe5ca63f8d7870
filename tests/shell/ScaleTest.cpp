// The drawn pictures on a screen of the process's scale: ctest runs these tests at the scale
// factors 1, 1.5 and 2 (QT_SCALE_FACTOR). Each picture is painted in the screen's own device
// pixels, as crisp as Qt's widgets beside it, never drawn at 1x and enlarged.
#include "MainFrame.h"
#include "NavigationPanel.h"
#include "PictureButton.h"
#include "Pictures.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"
#include "WorkArea.h"
#include "WorkForms.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

// The device pixels of `area` (device-independent pixels) of a picture or a grabbed widget.
QImage DevicePixels(const QPixmap &picture, const QRect &area) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio),
                       qRound(area.width() * ratio), qRound(area.height() * ratio));
    return picture.toImage().copy(pixels).convertToFormat(QImage::Format_ARGB32);
}

// A picture as a widget paints it over its background colour.
QPixmap OnGround(const QPixmap &picture, const QColor &ground) {
    QPixmap canvas(picture.size());
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    canvas.fill(ground);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, picture);
    return canvas;
}

class ScreenScale : public ::testing::Test {
protected:
    void SetUp() override {
        ratio_ = QGuiApplication::primaryScreen()->devicePixelRatio();
        // The scale that ctest gave this run is the screen's.
        ASSERT_DOUBLE_EQ(ratio_,
                         qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    }
    qreal ratio_ = 1;
};

TEST_F(ScreenScale, PicturesHaveTheirSizeInTheScreensPixels) {
    struct Case {
        const char *what;
        QPixmap picture;
        QSize size;
    };
    const Case cases[] = {
        {"button face", NavigationButtonPicture(0, false, ratio_), QSize(68, 74)},
        {"pressed button face", NavigationButtonPicture(5, true, ratio_), QSize(68, 74)},
        {"panel pattern", PanelPattern(ratio_), QSize(100, 500)},
        {"welcome picture", WelcomePicture(ratio_), QSize(800, 610)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.picture.deviceIndependentSize().toSize(), c.size);
        EXPECT_EQ(c.picture.size(),
                  QSize(qCeil(c.size.width() * ratio_), qCeil(c.size.height() * ratio_)));
        EXPECT_DOUBLE_EQ(c.picture.devicePixelRatio(), ratio_);
    }
    // The icon has a picture for 16, 32 and 48 pixels at this scale.
    for (const int side : {16, 32, 48}) {
        const QPixmap icon = ApplicationIcon().pixmap(QSize(side, side), ratio_);
        EXPECT_EQ(icon.size(), QSize(qCeil(side * ratio_), qCeil(side * ratio_))) << side;
    }
}

TEST_F(ScreenScale, WindowsPaintThePicturesPixelForPixel) {
    TempStore store;
    ScriptedToolkit ui;
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CFormDlg *panel = frame.navigationView()->panel();

    // A button as its face, the normal one and the pressed one of a disabled button.
    panel->button(3)->setEnabled(false);
    const QRect face(0, 0, 68, 74);
    const QColor ground = panel->palette().color(QPalette::Window);
    EXPECT_EQ(DevicePixels(panel->button(0)->grab(), face),
              DevicePixels(OnGround(NavigationButtonPicture(0, false, ratio_), ground), face));
    EXPECT_EQ(DevicePixels(panel->button(3)->grab(), face),
              DevicePixels(OnGround(NavigationButtonPicture(3, true, ratio_), ground), face));

    // The panel's pattern, left of the buttons, and the welcome picture inside its border.
    const QRect strip(0, 0, 8, 200);
    EXPECT_EQ(DevicePixels(panel->grab(), strip), DevicePixels(PanelPattern(ratio_), strip));
    const QRect inside(2, 2, 300, 300);
    EXPECT_EQ(DevicePixels(frame.workArea()->welcomePage()->grab(), inside),
              DevicePixels(WelcomePicture(ratio_), inside));
}

// A work area higher or wider than the welcome picture (under a window manager at the scales
// 1.5 and 2 its title bar takes fewer device-independent pixels; offscreen there is none) shows
// the picture's last row below it and its last column beside it, never its top or left again.
TEST_F(ScreenScale, WelcomePictureFillsALargerWorkArea) {
    CWelcomDlg page(nullptr);
    page.resize(800 + 24, 610 + 30);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage shown = page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = WelcomePicture(ratio_).toImage().convertToFormat(QImage::Format_ARGB32);
    const int lastRow = picture.height() - 1;
    const int lastColumn = picture.width() - 1;
    // Inside the page's border: rows below the picture, columns right of it.
    int wrong = 0;
    for (int y = qCeil(612 * ratio_); y < qFloor((610 + 29) * ratio_); ++y) {
        for (int x = qCeil(2 * ratio_); x < qFloor(798 * ratio_); x += 7)
            wrong += shown.pixel(x, y) != picture.pixel(x, lastRow);
    }
    for (int x = qCeil(802 * ratio_); x < qFloor((800 + 23) * ratio_); ++x) {
        for (int y = qCeil(2 * ratio_); y < qFloor(608 * ratio_); y += 7)
            wrong += shown.pixel(x, y) != picture.pixel(lastColumn, y);
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
