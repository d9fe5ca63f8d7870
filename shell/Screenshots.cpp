// Renders the windows of the program into PNG files, for looking at them without a desktop:
//   tolva_screenshots FOLDER
// Each window is drawn with a plain title strip that shows its caption. The windows work on a
// freshly delivered BankDB.db in a temporary folder.
#include "Application.h"
#include "DeliveredDatabase.h"
#include "LoginDialogs.h"
#include "MainFrame.h"
#include "ModifyPasswordDialog.h"
#include "NavigationPanel.h"
#include "PictureButton.h"
#include "Pictures.h"
#include "WorkForms.h"
#include "XDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A handler may queue further calls, as CSubView::onSwitchForm does for the navigation view, so
// the queue is worked through several times; main never enters app.exec() to deliver them.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool save(QWidget &window, const QDir &folder, const QString &name) {
    window.show();
    settle();
    // grab() renders only the widget, without a window manager's frame, which is why the caption
    // and icon are drawn by hand below.
    const QPixmap content = window.grab();
    constexpr int strip = 26;
    QPixmap picture(content.width(), content.height() + strip);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, picture.width(), strip), QColor(96, 0, 96));
    painter.drawPixmap(5, 5, window.windowIcon().pixmap(16, 16));
    painter.setPen(Qt::white);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(13);
    painter.setFont(font);
    // The icon ends at 5 + 16 = 21, so the caption starts 5 pixels after it; its box ends at 26 +
    // width - 30, 4 pixels short of the right edge.
    painter.drawText(QRect(26, 0, picture.width() - 30, strip), Qt::AlignVCenter,
                     window.windowTitle());
    painter.drawPixmap(0, strip, content);
    painter.end();
    const QString path = folder.filePath(name + u".png"_s);
    if (!picture.save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolva_screenshots FOLDER\n");
        return 2;
    }
    SetUpApplication(app);
    // Made absolute before setCurrent() below, or a relative FOLDER would end up inside the
    // temporary folder, which is deleted on exit.
    const QDir folder(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    // Declared before the windows so that it outlives them. The current folder must change first,
    // because the database is created under a relative name.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()) ||
        !CreateDeliveredDatabase(u"BankDB.db"_s, false).ok) {
        std::fprintf(stderr, "screenshots: cannot deliver a database to work on\n");
        return 1;
    }

    // The &= still calls save() after a failure, so one unwritable picture does not stop the rest.
    bool ok = true;
    {
        CSetupDlg setup;
        ok &= save(setup, folder, u"setup-dialog"_s);
    }
    {
        CLoginDlg login(std::nullopt);
        login.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"abc"_s);
        ok &= save(login, folder, u"login-dialog"_s);
    }
    {
        CMainFrame frame;
        ok &= save(frame, folder, u"main-welcome"_s);
        for (int i = 0; i < kFormCount; ++i) {
            frame.navigationView()->panel()->button(i)->click();
            settle();
            ok &= save(frame, folder, u"main-form-%1"_s.arg(i));
        }
        // Both dialogs are declared after their parent frame and so destroyed before it; otherwise
        // the frame would delete stack objects.
        CAboutDlg about(&frame);
        ok &= save(about, folder, u"about-box"_s);
        CModifyPassWd change(std::nullopt, &frame);
        ok &= save(change, folder, u"password-change"_s);
    }
    // 1 also stands for a failed preparation, 2 for a wrong argument count.
    return ok ? 0 : 1;
}
