#include "SpreadsheetBridge.h"

#include "Biff8Reader.h"
#include "Biff8Writer.h"
#include "GsfContainers.h"
#include "WorkbookReading.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <optional>

namespace workbook {

namespace {

// Larger files are not taken in: no workbook of this program comes near it.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// A number as the callers expect it: printed with six decimals, then cut (not rounded) to two.
std::optional<QString> NumberText(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return std::nullopt;
    QString text = QString::fromLatin1(buffer, n);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(std::min(text.size(), dot + 3));
    return text;
}

std::optional<QString> CellText(const Cell *cell) {
    if (!cell)
        return QString();
    switch (cell->kind) {
    case CellKind::Empty:
        return QString();
    case CellKind::Text:
        return cell->text;
    case CellKind::Number:
        return NumberText(cell->number);
    case CellKind::Refused:
        break;
    }
    return std::nullopt;
}

} // namespace

bool ReadActiveSheet(const QByteArray &file, SheetData &sheet) {
    if (LooksLikeOle2(file)) {
        const auto ole = OleFile::Open(file);
        // An encrypted .xlsx comes as a compound file with an EncryptedPackage stream and no
        // Workbook stream; an encrypted .xls has a FILEPASS record, which the reader refuses.
        if (!ole || ole->HasStream("EncryptedPackage"))
            return false;
        const auto stream = ole->ReadStream("Workbook");
        return stream && ReadBiff8Workbook(*stream, sheet);
    }
    if (LooksLikeZip(file)) {
        const auto package = ZipPackage::Open(file);
        return package && ReadXlsxWorkbook(*package, sheet);
    }
    return false;
}

int SheetToRows(const SheetData &sheet, int columnCount, SheetRows &rows, int &usedRowCount) {
    // A sheet without cells has the used range A1, as a spreadsheet program reports it.
    const int first = sheet.firstRow > 0 ? sheet.firstRow : 1;
    const int last = sheet.firstRow > 0 ? sheet.lastRow : 1;
    usedRowCount = last - first + 1;

    int start = first;
    const std::optional<QString> a1 = [&]() -> std::optional<QString> {
        const Cell *cell = sheet.At(1, 1);
        if (!cell || cell->kind != CellKind::Text)
            return std::nullopt;
        return cell->text;
    }();
    if (a1 && a1->startsWith(QLatin1String("ACCTNO"))) {
        if (usedRowCount < 13)
            return kWorkbookHeaderTooShort;
        start = 13;
    }

    // To the last row of the used range, wherever the range starts.
    auto stored = sheet.cells.lower_bound(start);
    for (int r = start; r <= last; ++r) {
        const std::vector<Cell> *line = nullptr;
        if (stored != sheet.cells.end() && stored->first == r)
            line = &(stored++)->second;
        std::map<int, QString> cells;
        for (int c = 1; c <= columnCount; ++c) {
            const Cell *cell =
                line && size_t(c) <= line->size() ? &(*line)[size_t(c - 1)] : nullptr;
            std::optional<QString> text = CellText(cell);
            if (!text)
                return kWorkbookCellRefused;
            cells.emplace_hint(cells.end(), c, std::move(*text));
        }
        rows.emplace_hint(rows.end(), r, std::move(cells));
    }
    return kWorkbookRead;
}

} // namespace workbook

int ReadWorkbook(const QString &path, int columnCount, SheetRows &rows, int &usedRowCount) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > workbook::kMaxFileSize)
        return kWorkbookOpenFailed;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return kWorkbookOpenFailed;
    file.close();

    workbook::SheetData sheet(columnCount);
    if (!workbook::ReadActiveSheet(bytes, sheet))
        return kWorkbookOpenFailed;
    return workbook::SheetToRows(sheet, columnCount, rows, usedRowCount);
}

namespace {

QString SheetNameProblem(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (name.size() > 31)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    for (QChar c : QStringLiteral("[]:*?/\\"))
        if (name.contains(c))
            return QStringLiteral("工作表名称“%1”不能含有字符 %2").arg(name, c);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("工作表名称“%1”不能以单引号开始或结束").arg(name);
    if (name.compare(u"History", Qt::CaseInsensitive) == 0)
        return QStringLiteral("工作表名称“%1”是保留名称").arg(name);
    return QString();
}

} // namespace

int WriteWorkbook(bool firstRow, const QString &path, const QString &sheetName, int cutOff,
                  const QString &firstText, const QString &secondText,
                  const std::map<int, RowList> &rows) {
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString &why) {
        throw WorkbookWriteError(
            QStringLiteral("无法生成Excel文件“%1”：%2").arg(shownPath, why).toStdString());
    };
    if (const QString problem = SheetNameProblem(sheetName); !problem.isEmpty())
        fail(problem);

    workbook::WorkbookToWrite book;
    book.sheetName = sheetName;
    book.secondSheetName = sheetName.compare(u"Sheet1", Qt::CaseInsensitive) == 0
                               ? QStringLiteral("Sheet2")
                               : QStringLiteral("Sheet1");
    book.rows.reserve(rows.size() + (firstRow ? 1 : 0));
    if (firstRow)
        book.rows.push_back({firstText, secondText});
    for (const auto &[key, texts] : rows)
        book.rows.push_back(cutOff > 0 ? texts.mid(0, cutOff - 1) : texts);
    book.textFormatRows = int(book.rows.size());

    if (book.rows.size() > size_t(workbook::kMaxBiff8Rows))
        fail(QStringLiteral("行数超过%1行").arg(workbook::kMaxBiff8Rows));
    for (const QStringList &texts : book.rows) {
        if (texts.size() > workbook::kMaxBiff8Columns)
            fail(QStringLiteral("一行超过%1列").arg(workbook::kMaxBiff8Columns));
        for (const QString &text : texts)
            if (text.size() > workbook::kMaxCellTextLength)
                fail(QStringLiteral("单元格文字超过%1个字符").arg(workbook::kMaxCellTextLength));
    }

    QByteArray file;
    try {
        file = workbook::MakeOleFile("Workbook", workbook::MakeBiff8Workbook(book));
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }

    // A temporary file in the same folder, renamed over the target only when complete.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    if (out.write(file) != file.size()) {
        const QString why = out.errorString();
        out.cancelWriting();
        fail(why);
    }
    if (!out.commit())
        fail(out.errorString());
    return 0;
}

QString WorkbookReadErrorText(int code) {
    switch (code) {
    case kWorkbookRead:
        return QString();
    case kWorkbookInitFailed:
        return QStringLiteral("初始化Com失败!");
    case kWorkbookStartFailed:
        return QStringLiteral("创建Excel失败!");
    case kWorkbookOpenFailed:
        return QStringLiteral("打开Excel文件失败!");
    case kWorkbookHeaderTooShort:
        return QStringLiteral("文件格式错误,不能有表头,导入失败");
    case kWorkbookCellRefused:
        return QStringLiteral("excel格式错误，请将单元格设置成文本格式");
    default:
        return QStringLiteral("excel操作返回无效错误码");
    }
}
