// What only a real X11 session with a window manager shows: the title bar text and width of
// message boxes shown by the Qt toolkit adapter, the main window's outer size, and the real
// program's window names in a UTF-8 locale and its meeting a locked store.
#include "MainFrame.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"
#include "Toolkit.h"
#include "X11Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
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

// Shows a message box through the Qt adapter; once the window manager manages it, `look` sees
// the box and its window, and the box is closed.
void WhileManaged(QWidget *owner, const QString &text, const Caption &caption,
                  const std::function<void(QMessageBox &, xcb_window_t)> &look) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !Managed(xcb_window_t(box->winId())))
            return;
        poll.stop();
        look(*box, xcb_window_t(box->winId()));
        seen = true;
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
    ShowMessage(owner, text, caption);
    EXPECT_TRUE(seen) << "the box was never managed by the window manager";
}

// A message box's title properties.
struct BoxTitles {
    QString shown;     // what the window manager shows
    QByteArray wmName; // the ICCCM name
};
BoxTitles ShowAndReadTitles(QWidget *owner, const Caption &caption) {
    BoxTitles titles;
    WhileManaged(owner, u"数据删除错误"_s, caption, [&](QMessageBox &, xcb_window_t id) {
        titles = {ShownTitle(id), X11::TextProperty(id, "WM_NAME")};
    });
    return titles;
}

// The frame that the window manager put around a window: left, right, top (with the title bar)
// and bottom, once it has said so.
QList<quint32> FrameExtents(xcb_window_t window) {
    QList<quint32> extents;
    WaitFor([&] {
        const QByteArray value = X11::TextProperty(window, "_NET_FRAME_EXTENTS");
        if (value.size() != 4 * int(sizeof(quint32)))
            return false;
        const auto *numbers = reinterpret_cast<const quint32 *>(value.constData());
        extents = {numbers[0], numbers[1], numbers[2], numbers[3]};
        return true;
    });
    return extents;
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

TEST(X11Toolkit, MessageBoxesAreWideEnoughForTheirCaption) {
    TOLVA_REQUIRE_X11();
    // openbox writes the title in its configured font (sans, bold, 8 points, the session's
    // default) beside the window's icon and three buttons, each about as wide as the title bar
    // is high.
    QFont titleFont(u"sans"_s, 8, QFont::Bold);
    const QFontMetrics title(titleFont);
    for (const Caption &caption : {Caption::none(), Caption::of(u"数据导入"_s),
                                   Caption::of(u"失败提示"_s), Caption::of(u"联行号更新"_s)}) {
        SCOPED_TRACE(caption.shown().toStdString());
        WhileManaged(nullptr, u"成功"_s, caption, [&](QMessageBox &, xcb_window_t id) {
            const QList<quint32> frame = FrameExtents(id);
            ASSERT_EQ(frame.size(), 4);
            const int titleBar = int(frame[2]);
            const int needed =
                int(frame[0] + frame[1]) + title.horizontalAdvance(caption.shown()) + 4 * titleBar;
            EXPECT_GE(X11::OuterRect(id).width(), needed);
        });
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

// The environment of a machine whose only locale is C.UTF-8, as a minimal Debian install has.
QProcessEnvironment Utf8OnlyEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys()) {
        if (name.startsWith(u"LC_"_s) || name == u"LANG"_s || name == u"LANGUAGE"_s)
            env.remove(name);
    }
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    env.insert(u"DISPLAY"_s, QString::fromLatin1(X11Display()));
    return env;
}

// A window's WM_NAME as xprop, the X tools' own reader, writes it in the C.UTF-8 locale.
QString WmNameAsXpropReadsIt(xcb_window_t window) {
    QProcess xprop;
    xprop.setProcessEnvironment(Utf8OnlyEnvironment());
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window), u"WM_NAME"_s});
    if (!xprop.waitForFinished(kPatience) || xprop.exitCode() != 0)
        return u"<xprop failed: "_s + QString::fromLocal8Bit(xprop.readAllStandardError()) + u'>';
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

TEST(X11Program, WindowNamesReadAsTheirTitlesInAUtf8OnlyLocale) {
    TOLVA_REQUIRE_X11();
    TempStore store; // no user stored: the set-up dialog shows
    QTemporaryDir runtime;
    QProcessEnvironment env = Utf8OnlyEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    QProcess program;
    program.setWorkingDirectory(store.path());
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(TOLVA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    QList<xcb_window_t> windows;
    EXPECT_TRUE(WaitFor([&] {
        windows = WindowsOf(program.processId());
        return !windows.isEmpty() || program.state() == QProcess::NotRunning;
    })) << "the program showed no window";
    ASSERT_EQ(windows.size(), 1);
    // The window lists and tools that read the ICCCM name find the title, not its UTF-8 bytes
    // read as Latin-1.
    EXPECT_EQ(WmNameAsXpropReadsIt(windows[0]), u"WM_NAME(COMPOUND_TEXT) = \"登录信息设置\""_s);
    EXPECT_EQ(ShownTitle(windows[0]), u"登录信息设置"_s);

    // Closing the set-up ends the program quietly.
    X11::RequestClose(windows[0]);
    if (!program.waitForFinished(kPatience))
        program.kill();
    program.waitForFinished();
    EXPECT_EQ(program.exitCode(), 0);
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
    // The message that the store is in use has no caption of its own; the set-up dialog would
    // be "登录信息设置".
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
