// The TOLVA corporate banking client tool.
#include "Application.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);
    // Closing a start-up dialog must not end the program before the main window exists.
    app.setQuitOnLastWindowClosed(false);
    CVANTApp tolva(StartupOptions::Deployed());
    if (!tolva.InitInstance())
        return tolva.exitCode();
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
