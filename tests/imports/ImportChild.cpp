// A process that runs one import and is killed in the middle of it: `import_child FORM WORKBOOK`
// in a folder holding BankDB.db. It answers the file dialog with the workbook and the question
// with Yes; the first message with an OK button (a row that the store refused, while the import's
// transaction is open) is written to the standard output, and the process then waits to be
// killed. An import that ends without such a message ends the process with 1.
#include "ImportForms.h"
#include "Toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <unistd.h>

namespace {

class HaltingToolkit : public Toolkit {
public:
    explicit HaltingToolkit(const QString &path) : path_(path) {}

    MessageResult message(QWidget *, const QString &text, const Caption &,
                          MessageButtons buttons) override {
        if (buttons == MessageButtons::YesNo)
            return MessageResult::Yes;
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override {
        return path_;
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override {
        return {};
    }
    int runModal(QDialog &) override { return 0; }

private:
    QString path_;
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    // The file dialog's folder is kept beside the store, in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::currentPath());
    HaltingToolkit toolkit(QString::fromLocal8Bit(argv[2]));
    Toolkit::install(&toolkit);
    const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(argv[1]));
    if (!form)
        return 2;
    form->findChild<QAbstractButton *>(QStringLiteral("importButton"))->click();
    Toolkit::install(nullptr);
    return 1;
}
