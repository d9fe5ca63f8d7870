// What only a real X11 session with a window manager shows: the title bar text of message boxes
// shown by the Qt toolkit adapter, the main window's outer size, and the real program meeting a
// locked store.
#include "MainFrame.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"
#include "Toolkit.h"
#include "X11Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatience = 15000; // ms

// Waits, handling events, until `done` holds or the patience runs out.
bool WaitFor(const std::function<bool()> &done, int patience = kPatience) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > patience)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool Managed(xcb_window_t window) {
    return X11::ClientWindows().contains(window);
}

// The title that the window manager shows: its own form of the name where it made one.
QString ShownTitle(xcb_window_t window) {
    bool own = false;
    const QByteArray visible = X11::TextProperty(window, "_NET_WM_VISIBLE_NAME", &own);
    return QString::fromUtf8(own ? visible : X11::TextProperty(window, "_NET_WM_NAME"));
}

// Shows a message box through the Qt adapter; once the window manager manages it, its title
// properties are read, and the box is closed.
struct BoxTitles {
    QString shown;     // what the window manager shows
    QByteArray wmName; // the ICCCM name
};
BoxTitles ShowAndReadTitles(QWidget *owner, const Caption &caption) {
    BoxTitles titles;
    bool read = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !Managed(xcb_window_t(box->winId())))
            return;
        poll.stop();
        const auto id = xcb_window_t(box->winId());
        titles = {ShownTitle(id), X11::TextProperty(id, "WM_NAME")};
        read = true;
        box->buttons().constFirst()->click();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    poll.start(20);
    giveUp.start(kPatience);
    ShowMessage(owner, u"数据删除错误"_s, caption);
    EXPECT_TRUE(read) << "the box was never managed by the window manager";
    return titles;
}

TEST(X11Toolkit, EmptyCaptionShowsNoTitleText) {
    TOLVA_REQUIRE_X11();
    QWidget owner;
    owner.setWindowTitle(u"TOLVA企业网上银行客户工具软件"_s);
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(WaitFor([&] { return Managed(xcb_window_t(owner.winId())); }));

    struct Case {
        const char *what;
        QWidget *owner;
        Caption caption;
        QString shown;
    };
    const Case cases[] = {
        {"empty caption, owned", &owner, Caption::empty(), QString()},
        {"empty caption, before any window", nullptr, Caption::empty(), QString()},
        {"no caption", &owner, Caption::none(), u"TOLVA-TOOL"_s},
        {"own caption", &owner, Caption::of(u"删除"_s), u"删除"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BoxTitles titles = ShowAndReadTitles(c.owner, c.caption);
        EXPECT_EQ(titles.shown, c.shown);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(titles.wmName, QByteArray());
        }
    }
}

TEST(X11MainWindow, OuterSizeIsRightFromTheFirstShow) {
    TOLVA_REQUIRE_X11();
    TempStore store;
    ScriptedToolkit ui;
    CMainFrame frame;
    frame.show();
    const auto id = xcb_window_t(frame.winId());
    ASSERT_TRUE(WaitFor([&] { return Managed(id); }));
    const QRect expected(CMainFrame::kLeft, CMainFrame::kTop, CMainFrame::kWidth,
                         CMainFrame::kHeight);
    // The manager frames the window after it is shown; give the program the moment it needs to
    // answer that, no more.
    WaitFor([&] { return X11::OuterRect(id) == expected && frame.frameGeometry() == expected; },
            3000);
    EXPECT_EQ(X11::OuterRect(id), expected);
    EXPECT_EQ(frame.frameGeometry(), expected);
}

// The windows that a process shows, by the process id that Qt writes on each.
QList<xcb_window_t> WindowsOf(qint64 pid) {
    QList<xcb_window_t> windows;
    for (xcb_window_t window : X11::ClientWindows()) {
        const QByteArray value = X11::TextProperty(window, "_NET_WM_PID");
        if (value.size() == 4 && *reinterpret_cast<const quint32 *>(value.constData()) == pid)
            windows.append(window);
    }
    return windows;
}

TEST(X11Program, LockedStoreEndsWithTheMessageAndNeverOffersTheSetUp) {
    TOLVA_REQUIRE_X11();
    TempStore store; // no user stored: a store that could be read would start the set-up
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    QTemporaryDir runtime; // the program's own instance lock
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, QString::fromLatin1(X11Display()));
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    QProcess program;
    program.setWorkingDirectory(store.path());
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(TOLVA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    // The program waits out the store's busy timeout, then shows its one window.
    QList<xcb_window_t> windows;
    EXPECT_TRUE(WaitFor([&] {
        windows = WindowsOf(program.processId());
        return !windows.isEmpty() || program.state() == QProcess::NotRunning;
    })) << "the program showed no window";
    QStringList titles;
    for (xcb_window_t window : windows)
        titles.append(ShownTitle(window));
    // The message box "数据打开异常!!!" has no caption of its own; the set-up dialog would be
    // "登录信息设置".
    EXPECT_EQ(titles, QStringList{u"TOLVA-TOOL"_s});

    // Closing the message ends the program as a failed start.
    for (xcb_window_t window : windows)
        X11::RequestClose(window);
    if (!program.waitForFinished(kPatience))
        program.kill();
    program.waitForFinished();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);

    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.rows(u"select * from userinfo"_s).isEmpty());
}

} // namespace
