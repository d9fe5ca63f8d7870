// A private X server with a window manager, for the tests that need what only a real X11
// session shows: title bars, window frames, the windows of another process.
//
// The test program's main() (X11TestMain.cpp) starts Xvfb on a display that Xvfb picks itself and
// openbox on it before the QApplication exists, and the application then runs on the xcb
// platform. Without the session the application runs offscreen, and every test that needs the
// session skips where Xvfb or openbox is not installed (a developer's machine without them), and
// fails with the reason where they are installed but the session did not come up:
//
//   TEST(Something, OnX11) {
//       TOLVA_REQUIRE_X11();
//       ...
//   }
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

// The reason the session is missing; empty while it runs.
const QString &X11MissingReason();
// Whether it is missing because Xvfb or openbox is not installed.
bool X11ProgramsMissing();
// The display of the session (":N"), for programs that the tests start.
QByteArray X11Display();

#define TOLVA_REQUIRE_X11()                                                                        \
    do {                                                                                           \
        if (X11ProgramsMissing())                                                                  \
            GTEST_SKIP() << X11MissingReason().toStdString();                                      \
        if (!X11MissingReason().isEmpty())                                                         \
            FAIL() << "no X11 session: " << X11MissingReason().toStdString();                      \
    } while (false)

// What the session's windows look like from outside, read with the test program's own
// connection to the server.
namespace X11 {

xcb_connection_t *Connection();
xcb_window_t Root();
xcb_atom_t Atom(const char *name);

// A text property of a window (WM_NAME, _NET_WM_NAME, ...); `exists` tells an empty one from a
// missing one.
QByteArray TextProperty(xcb_window_t window, const char *name, bool *exists = nullptr);
// The windows the window manager manages (_NET_CLIENT_LIST).
QList<xcb_window_t> ClientWindows();
// The window's outer rectangle on the screen: the frame that the window manager put around it,
// border included.
QRect OuterRect(xcb_window_t window);
// Asks the window to close, as the close box of its frame does (WM_DELETE_WINDOW).
void RequestClose(xcb_window_t window);

} // namespace X11
