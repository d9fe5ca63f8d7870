// The TOLVA corporate banking client tool.
#include "Application.h"

#include <QApplication>

int main(int argc, char **argv) {
    // The locale of the process is the environment's: the character set that the window titles
    // are written in must be the machine's. The tool's Chinese comes from Qt's default locale
    // and translations (SetUpApplication).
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
