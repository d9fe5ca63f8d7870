// bankdb: the data file of the program from the command line, for a bank's IT and a company's
// scripts: builds the delivered BankDB.db, refreshes the bank directory, imports and exports
// workbooks, writes upload files, checks a database, and lists and restores kept copies. Each
// command is a thin front over the functions the program's own forms call; the usage text
// (BankdbHelp.cpp) says what each does and what its exit status means.
#include "BankdbHelp.h"
#include "CheckCommand.h"
#include "CommandFiles.h"
#include "DeliveredDatabase.h"
#include "DirectoryUpdateCommand.h"
#include "KeptCommands.h"
#include "WorkbookCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString program;

// A command line that names no command, or not as the command wants it: what is wrong and the
// usage of the command (or of all) on standard error.
int usageError(const QString &what, const QString &command = QString()) {
    QTextStream err(stderr);
    err << program << ": " << what << '\n';
    const QString synopsis = CommandSynopsis(command);
    if (!synopsis.isEmpty())
        err << "Usage: " << program << ' ' << synopsis << '\n';
    err << "Try \"" << program << " --help\" for the commands and their exit status.\n";
    return kExitUsage;
}

// Takes the given options out of `args`; a further argument that starts with "--" is no option
// of the command.
bool takeOptions(QStringList &args, const QStringList &options, QStringList &given,
                 QString &unknown) {
    QStringList rest;
    for (const QString &arg : std::as_const(args)) {
        if (options.contains(arg)) {
            given.append(arg);
        } else if (arg.startsWith(u"--"_s)) {
            unknown = arg;
            return false;
        } else {
            rest.append(arg);
        }
    }
    args = rest;
    return true;
}

int create(QStringList args) {
    QStringList given;
    QString unknown;
    if (!takeOptions(args, {u"--force"_s}, given, unknown))
        return usageError(u"unknown option %1"_s.arg(unknown), u"create"_s);
    if (args.size() != 1)
        return usageError(u"create takes one PATH"_s, u"create"_s);
    const DeliveryResult result = CreateDeliveredDatabase(args[0], !given.isEmpty());
    if (!result.ok) {
        QTextStream(stderr) << "bankdb: " << result.error << '\n';
        return kExitFile;
    }
    QTextStream(stdout) << "bankdb: created " << args[0] << '\n';
    return kExitDone;
}

int run(const QString &command, QStringList args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto arguments = [&](int count) {
        return args.size() == count &&
               !std::any_of(args.cbegin(), args.cend(),
                            [](const QString &a) { return a.startsWith(u"--"_s); });
    };
    if (command == u"create"_s)
        return create(args);
    if (command == u"directory-update"_s) {
        if (!arguments(2))
            return usageError(u"directory-update takes DB and FILE"_s, command);
        return RunDirectoryUpdate(args[0], args[1], out, err);
    }
    if (command == u"import"_s || command == u"export"_s || command == u"upload-file"_s) {
        QStringList given;
        QString unknown;
        const QStringList options =
            command == u"upload-file"_s
                ? QStringList{u"--allow-repeats"_s, u"--allow-check-failures"_s}
                : QStringList{};
        if (!takeOptions(args, options, given, unknown))
            return usageError(u"unknown option %1"_s.arg(unknown), command);
        if (args.size() != 3)
            return usageError(u"%1 takes KIND, DB and a file"_s.arg(command), command);
        WorkbookKind kind{};
        const bool known = ParseWorkbookKind(args[0], kind);
        if (!known || (command == u"export"_s && IsInstructionKind(kind)) ||
            (command == u"upload-file"_s && !IsInstructionKind(kind)))
            return usageError(u"%1 is no KIND of %2"_s.arg(args[0], command), command);
        if (command == u"import"_s)
            return RunImport(kind, args[1], args[2], out, err);
        if (command == u"export"_s)
            return RunExport(kind, args[1], args[2], out, err);
        UploadOptions upload;
        upload.allowRepeats = given.contains(u"--allow-repeats"_s);
        upload.allowCheckFailures = given.contains(u"--allow-check-failures"_s);
        return RunUploadFile(kind, args[1], args[2], upload, out, err);
    }
    if (command == u"check"_s) {
        if (!arguments(1))
            return usageError(u"check takes DB"_s, command);
        return RunCheck(args[0], out, err);
    }
    if (command == u"kept"_s) {
        if (!arguments(1))
            return usageError(u"kept takes DB"_s, command);
        return RunKeptList(args[0], out, err);
    }
    if (command == u"restore"_s) {
        if (!arguments(2))
            return usageError(u"restore takes DB and ID"_s, command);
        return RunRestore(args[0], args[1], out, err);
    }
    return usageError(u"unknown command %1"_s.arg(command));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    program = QFileInfo(app.arguments().value(0)).fileName();
    if (program.isEmpty())
        program = u"bankdb"_s;
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(u"no command given"_s);
    const QString &first = args[0];
    QTextStream out(stdout);
    if (first == u"--version"_s && args.size() == 1) {
        out << "bankdb " << TOLVA_VERSION << '\n';
        return kExitDone;
    }
    if ((first == u"--help"_s || first == u"-h"_s) && args.size() == 1) {
        out << HelpText(program);
        return kExitDone;
    }
    if (first == u"help"_s && args.size() <= 2) {
        if (args.size() == 1) {
            out << HelpText(program);
            return kExitDone;
        }
        const QString text = CommandHelpText(program, args[1]);
        if (text.isEmpty())
            return usageError(u"unknown command %1"_s.arg(args[1]));
        out << text;
        return kExitDone;
    }
    // COMMAND --help: the usage of that command.
    if (!CommandSynopsis(first).isEmpty() &&
        (args.contains(u"--help"_s) || args.contains(u"-h"_s))) {
        out << CommandHelpText(program, first);
        return kExitDone;
    }
    return run(first, args.mid(1));
}
