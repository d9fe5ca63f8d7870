// Writes the application icon as PNG files of the hicolor icon theme:
//   tolva_icon_files FOLDER
// makes FOLDER/<N>x<N>/apps/tolva.png for each size a desktop menu asks for. The pictures are
// drawn by the same code as the program's window icon.
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tolva_icon_files FOLDER\n");
        return 2;
    }
    const QDir root(args[1]);
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = root.filePath(u"%1x%1/apps"_s.arg(side));
        const QString path = folder + u"/tolva.png"_s;
        if (!QDir().mkpath(folder) || !ApplicationIconPicture(side).save(path, "PNG")) {
            std::fprintf(stderr, "tolva_icon_files: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
