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
#include <functional>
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

QImage Pixels(const QPixmap &picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A drawing painted straight onto the device pixels of a picture of `size` (device-independent
// pixels): what a picture drawn at the device size holds.
QImage DrawnAtDeviceSize(const QSize &size, qreal ratio,
                         const std::function<void(QPainter &)> &paint) {
    QImage image(qCeil(size.width() * ratio), qCeil(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    paint(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A 1x picture enlarged to `pixels`, as a picture drawn at 1x would show on a scaled screen.
QImage Enlarged(const QPixmap &picture, const QSize &pixels, Qt::TransformationMode mode) {
    return Pixels(picture.scaled(pixels, Qt::IgnoreAspectRatio, mode));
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

// Pixel for pixel what the drawing gives on the screen's device pixels; on a scaled screen, not
// what the 1x picture gives enlarged (smoothly or not).
TEST_F(ScreenScale, PicturesAreDrawnAtTheDeviceSizeNotEnlarged) {
    struct Case {
        const char *what;
        std::function<QPixmap(qreal)> picture;
        std::function<void(QPainter &)> paint;
        QSize size;
    };
    const Case cases[] = {
        {"button face", [](qreal r) { return NavigationButtonPicture(0, false, r); },
         [](QPainter &p) { PaintNavigationButton(p, 0, false); }, QSize(68, 74)},
        {"pressed button face", [](qreal r) { return NavigationButtonPicture(5, true, r); },
         [](QPainter &p) { PaintNavigationButton(p, 5, true); }, QSize(68, 74)},
        {"panel pattern", [](qreal r) { return PanelPattern(r); },
         [](QPainter &p) { PaintPanelPattern(p); }, QSize(100, 500)},
        {"welcome picture", [](qreal r) { return WelcomePicture(r); },
         [](QPainter &p) { PaintWelcomePicture(p); }, QSize(800, 610)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = Pixels(c.picture(ratio_));
        EXPECT_TRUE(picture == DrawnAtDeviceSize(c.size, ratio_, c.paint))
            << "not the drawing on the device pixels";
        if (ratio_ > 1) {
            for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
                EXPECT_FALSE(picture == Enlarged(c.picture(1), picture.size(), mode))
                    << "the 1x picture enlarged";
            }
        }
    }
    // The icon's picture for a side at this scale is the one drawn for its device pixels.
    for (const int side : {16, 32, 48}) {
        SCOPED_TRACE(side);
        const int pixels = qCeil(side * ratio_);
        const QImage icon = Pixels(ApplicationIcon().pixmap(QSize(side, side), ratio_));
        EXPECT_TRUE(icon == Pixels(ApplicationIconPicture(pixels))) << "not drawn at " << pixels;
        if (ratio_ > 1) {
            for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
                EXPECT_FALSE(icon == Enlarged(ApplicationIconPicture(side), icon.size(), mode))
                    << "the 1x picture enlarged";
            }
        }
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
