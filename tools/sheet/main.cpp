// sheet: reads and writes workbooks through the spreadsheet bridge, for support staff and tests.
//
//   sheet read FILE N
//       prints "code=<c> used=<UsedRowCount>", then per row read: the sheet row number, a tab
//       and the N cell texts separated by tabs. Exit status 0 for code 0, 1 otherwise.
//   sheet write FILE --sheet NAME --cutoff K [--first TEXT1 TEXT2]
//       writes the rows given on standard input, one row a line, texts separated by tabs.
//       Exit status 0 on success, 1 with a message on stderr.
//
// Texts are escaped in both directions: "\\" for a backslash, "\t", "\n" and "\r".
#include "SpreadsheetBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {

QString Escape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes Escape; false for a backslash that starts no known escape.
bool Unescape(QStringView text, QString &out) {
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

int Usage() {
    std::fputs("usage: sheet read FILE N\n"
               "       sheet write FILE --sheet NAME --cutoff K [--first TEXT1 TEXT2]\n",
               stderr);
    return 2;
}

void Error(const QString &text) {
    std::fprintf(stderr, "sheet: %s\n", qPrintable(text));
}

int Read(const QStringList &args) {
    if (args.size() != 2)
        return Usage();
    bool ok = false;
    const int n = args[1].toInt(&ok);
    if (!ok || n < 0)
        return Usage();
    SheetRows rows;
    int used = 0;
    const int code = ReadWorkbook(args[0], n, rows, used);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << "code=" << code << " used=" << used << '\n';
    for (const auto &[row, cells] : rows) {
        out << row;
        for (const auto &[column, text] : cells)
            out << '\t' << Escape(text);
        out << '\n';
    }
    out.flush();
    if (code != 0)
        Error(WorkbookReadErrorText(code));
    return code == 0 ? 0 : 1;
}

int Write(const QStringList &args) {
    if (args.isEmpty())
        return Usage();
    const QString path = args[0];
    QString sheetName;
    bool haveSheet = false, haveCutOff = false, firstRow = false;
    int cutOff = 0;
    QString first, second;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--sheet" && i + 1 < args.size()) {
            sheetName = args[++i];
            haveSheet = true;
        } else if (args[i] == u"--cutoff" && i + 1 < args.size()) {
            bool ok = false;
            cutOff = args[++i].toInt(&ok);
            if (!ok || cutOff < 0)
                return Usage();
            haveCutOff = true;
        } else if (args[i] == u"--first" && i + 2 < args.size()) {
            if (!Unescape(args[i + 1], first) || !Unescape(args[i + 2], second))
                return Usage();
            firstRow = true;
            i += 2;
        } else {
            return Usage();
        }
    }
    if (!haveSheet || !haveCutOff)
        return Usage();

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        Error(QStringLiteral("cannot read standard input"));
        return 1;
    }
    const QString input = QString::fromUtf8(in.readAll());
    QStringList lines = input.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    std::map<int, RowList> rows;
    int key = 0;
    for (QString line : lines) {
        // Lines ended by CR LF (a file made on Windows); a CR inside a text is written "\r".
        if (line.endsWith(u'\r'))
            line.chop(1);
        RowList texts;
        if (!line.isEmpty()) {
            for (QStringView field : QStringView(line).split(u'\t')) {
                QString text;
                if (!Unescape(field, text)) {
                    Error(QStringLiteral("line %1: a backslash starts no escape").arg(key + 1));
                    return 1;
                }
                texts.append(text);
            }
        }
        rows.emplace(key++, std::move(texts));
    }
    try {
        WriteWorkbook(firstRow, path, sheetName, cutOff, first, second, rows);
    } catch (const std::exception &e) {
        Error(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();
    if (command == u"read")
        return Read(args);
    if (command == u"write")
        return Write(args);
    return Usage();
}
