// The TOLVA corporate banking client tool.
#include "Application.h"

#include <QApplication>

int main(int argc, char **argv) {
    // Qt's file dialogs write the files' dates in the machine's time locale; the tool speaks
    // Chinese on any machine, so they are written the Chinese way (unless LC_ALL decides all).
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "zh_CN.UTF-8");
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
