// main() of the tests that need a real X11 session: Xvfb and openbox first, then a QApplication
// on the xcb platform and every test. See X11Session.h.
#include "X11Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Why the session is missing: the programs are not installed (the tests skip), or they are and the
// session did not come up (the tests fail).
bool programsMissing = false;
QString missingReason = QStringLiteral("the X11 session was not started");
QByteArray display;
xcb_connection_t *connection = nullptr;

// Starts a program that dies with this process. `keepFd` stays open in it (for -displayfd).
pid_t spawn(const QByteArray &program, const QList<QByteArray> &arguments, int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            ::close(fd);
    }
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    ::execvp(program.constData(), argv.data());
    ::_exit(127);
}

// The longest the session may take to come up: the server, the window manager and a managed
// window.
constexpr int kSessionPatience = 40000; // ms

class Session {
public:
    ~Session() {
        if (connection)
            xcb_disconnect(connection);
        for (pid_t pid : {windowManager_, server_}) {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    // Empty on success, else why the session could not start.
    QString start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            programsMissing = true;
            return QStringLiteral("Xvfb or openbox is not installed (scripts/deps installs them)");
        }

        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return QStringLiteral("no pipe for Xvfb");
        server_ = spawn(xvfb.toLocal8Bit(),
                        {"-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                         "1280x1024x24", "-nolisten", "tcp"},
                        pipeFds[1]);
        ::close(pipeFds[1]);
        QByteArray number;
        pollfd ready{pipeFds[0], POLLIN, 0};
        while (!number.endsWith('\n') && ::poll(&ready, 1, 20000) > 0) {
            char c;
            if (::read(pipeFds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
        ::close(pipeFds[0]);
        if (number.trimmed().isEmpty())
            return QStringLiteral("Xvfb did not start");
        display = ':' + number.trimmed();
        qputenv("DISPLAY", display);

        connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection))
            return QStringLiteral("no connection to Xvfb");

        windowManager_ = spawn(openbox.toLocal8Bit(), {"--sm-disable"});
        QElapsedTimer waited;
        waited.start();
        bool exists = false;
        while (!exists && waited.elapsed() < kSessionPatience) {
            X11::TextProperty(X11::Root(), "_NET_SUPPORTING_WM_CHECK", &exists);
            if (!exists)
                QThread::msleep(50);
        }
        if (!exists)
            return QStringLiteral("openbox did not start");
        return windowsManaged(waited);
    }

    // openbox names itself before it takes the first windows, and a window mapped in that moment
    // may never be managed, however long one waits. So the session is ready only once a probe
    // window is managed; a probe that is not managed within a short while is replaced by a new
    // one, until one is or the overall limit is reached.
    static QString windowsManaged(const QElapsedTimer &waited) {
        constexpr int kProbePatience = 1000; // ms; a ready openbox manages a window within 50 ms
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        while (waited.elapsed() < kSessionPatience) {
            const xcb_window_t probe = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10,
                              0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            xcb_map_window(connection, probe);
            xcb_flush(connection);
            QElapsedTimer probing;
            probing.start();
            bool managed = false;
            while (!managed && probing.elapsed() < kProbePatience &&
                   waited.elapsed() < kSessionPatience) {
                QThread::msleep(20);
                managed = X11::ClientWindows().contains(probe);
            }
            xcb_destroy_window(connection, probe);
            xcb_flush(connection);
            if (managed) {
                // The next window must not meet the probe's departure half-way.
                while (X11::ClientWindows().contains(probe) && waited.elapsed() < kSessionPatience)
                    QThread::msleep(20);
                return QString();
            }
        }
        return QStringLiteral("openbox manages no window within %1 s").arg(kSessionPatience / 1000);
    }

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};

xcb_get_property_reply_t *property(xcb_window_t window, const char *name, xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, X11::Atom(name), type, 0, 1 << 16);
    return xcb_get_property_reply(connection, cookie, nullptr);
}

} // namespace

bool X11ProgramsMissing() {
    return programsMissing;
}

const QString &X11MissingReason() {
    return missingReason;
}

QByteArray X11Display() {
    return display;
}

namespace X11 {

xcb_connection_t *Connection() {
    return connection;
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray TextProperty(xcb_window_t window, const char *name, bool *exists) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        property(window, name, XCB_GET_PROPERTY_TYPE_ANY), &std::free);
    const bool found = reply && reply->type != XCB_ATOM_NONE;
    if (exists)
        *exists = found;
    if (!found)
        return QByteArray();
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<xcb_window_t> ClientWindows() {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        property(Root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), &std::free);
    QList<xcb_window_t> windows;
    if (!reply)
        return windows;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        windows.append(ids[i]);
    return windows;
}

QRect OuterRect(xcb_window_t window) {
    // The frame is the ancestor of the window that is a child of the root.
    const xcb_window_t root = Root();
    xcb_window_t outer = window;
    while (true) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr),
            &std::free);
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), nullptr),
        &std::free);
    if (!geometry)
        return QRect();
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

void RequestClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

} // namespace X11

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    Session session;
    if (!GTEST_FLAG_GET(list_tests))
        missingReason = session.start();
    qputenv("QT_QPA_PLATFORM", missingReason.isEmpty() ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        // What the tested code keeps in the user's settings stays in the test.
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        result = RUN_ALL_TESTS();
    }
    return result;
}
