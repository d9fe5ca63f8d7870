// Tells the clerk why the program did not start, where the launcher found a display:
//   tolva-notice TEXT
// shows TEXT (UTF-8) in a message box with the application title and an OK button, in the
// program's own look and language, and ends when it is closed.
#include "Application.h"
#include "Toolkit.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolva-notice TEXT\n");
        return 2;
    }
    QApplication app(argc, argv);
    SetUpApplication(app);
    ShowMessage(nullptr, QString::fromUtf8(argv[1]), Caption::none());
    return 0;
}
