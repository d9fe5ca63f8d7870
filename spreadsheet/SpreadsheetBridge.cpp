#include "SpreadsheetBridge.h"

#include "Biff8Reader.h"
#include "Biff8Writer.h"
#include "GsfContainers.h"
#include "WorkbookReading.h"
#include "WriteFailure.h"
#include "XlsxReader.h"

#include "FreedMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace workbook {

namespace {

// Larger files are not read: no workbook of this program comes near it. Only the streams and
// parts needed are taken in, each at most kMaxPartSize.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// A number as the callers expect it: printed with six decimals, then cut (not rounded) to two.
// The readers keep only finite numbers, which "%f" prints in at most 317 characters.
QString NumberText(double value) {
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return QString();
    QString text = QString::fromLatin1(buffer, n);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(std::min(text.size(), dot + 3));
    return text;
}

bool ReadOle(const std::optional<OleFile> &ole, SheetData &sheet) {
    // An encrypted .xlsx comes as a compound file with an EncryptedPackage stream and no
    // Workbook stream; an encrypted .xls has a FILEPASS record, which the reader refuses.
    if (!ole || ole->HasStream("EncryptedPackage"))
        return false;
    const auto stream = ole->ReadStream("Workbook");
    return stream && ReadBiff8Workbook(*stream, sheet) && sheet.Finish();
}

bool ReadZip(const std::optional<ZipPackage> &package, SheetData &sheet) {
    return package && ReadXlsxWorkbook(*package, sheet) && sheet.Finish();
}

// Syncs the folder that holds `path`, so that a name just linked or renamed into it survives
// a power loss.
bool SyncFolderOf(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool HasText(const Cell &cell, const SheetData &sheet) {
    return cell.kind == CellKind::Number ||
           (cell.kind == CellKind::Text && !sheet.TextOf(cell).isEmpty());
}

} // namespace

bool ReadActiveSheet(const QByteArray &file, SheetData &sheet) {
    if (LooksLikeOle2(file))
        return ReadOle(OleFile::Open(file), sheet);
    if (LooksLikeZip(file))
        return ReadZip(ZipPackage::Open(file), sheet);
    return false;
}

bool ReadActiveSheetFile(const QString &path, SheetData &sheet) {
    // Only a regular file: a pipe or a device could keep the read waiting for ever.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    const QByteArray head = file.read(8);
    file.close();
    if (LooksLikeOle2(head))
        return ReadOle(OleFile::OpenFile(path), sheet);
    if (LooksLikeZip(head))
        return ReadZip(ZipPackage::OpenFile(path), sheet);
    return false;
}

int SheetToRows(SheetData &sheet, int columnCount, SheetRows &rows, int &usedRowCount) {
    SheetRowsBuilder builder(rows, columnCount);
    // A sheet without cells has the used range A1, as a spreadsheet program reports it.
    const int first = sheet.firstRow > 0 ? sheet.firstRow : 1;
    const int last = sheet.firstRow > 0 ? sheet.lastRow : 1;
    usedRowCount = last - first + 1;

    int start = first;
    const Cell *a1 = sheet.At(1, 1);
    if (a1 && a1->kind == CellKind::Text && sheet.TextOf(*a1).startsWith(QLatin1String("ACCTNO"))) {
        if (usedRowCount < 13)
            return kWorkbookHeaderTooShort;
        start = 13;
    }

    // Cells are read row by row, each from column 1 on: the first refused cell ends the read
    // before its row. Rows of the range without cells need no reading.
    const std::vector<Cell> &cells = sheet.cells();
    const auto from = std::lower_bound(cells.begin(), cells.end(), start,
                                       [](const Cell &c, int row) { return c.row < row; });
    int stop = last + 1;
    // What the rows handed out will hold: each row with text keeps its texts up to its last.
    qint64 storedRows = 0, slots = 0, numbers = 0;
    int row = 0, lastText = 0;
    const auto endRow = [&] {
        storedRows += lastText > 0;
        slots += lastText;
        lastText = 0;
    };
    for (auto c = from; c != cells.end() && c->row <= last; ++c) {
        if (c->column > columnCount)
            continue;
        if (c->kind == CellKind::Refused || c->kind == CellKind::Shared) {
            stop = c->row;
            break;
        }
        if (c->row != row) {
            endRow();
            row = c->row;
        }
        if (HasText(*c, sheet))
            lastText = c->column;
        numbers += c->kind == CellKind::Number;
    }
    if (row < stop)
        endRow();
    // They count against the read's memory too.
    if (!sheet.Charge(storedRows * qint64(sizeof(int) + sizeof(uint32_t)) +
                      slots * qint64(sizeof(QString)) +
                      numbers * SheetData::TextCost(QStringLiteral("0.00"))))
        return kWorkbookOpenFailed;

    builder.AddRows(start, stop - 1);
    builder.Reserve(size_t(storedRows), size_t(slots));
    std::vector<QString> texts(size_t(std::max(columnCount, 0)));
    const auto flush = [&](int r) {
        if (r > 0)
            builder.SetTexts(r, texts.data());
        std::fill(texts.begin(), texts.end(), QString());
    };
    row = 0;
    for (auto c = from; c != cells.end() && c->row < stop; ++c) {
        if (c->column > columnCount)
            continue;
        if (c->row != row) {
            flush(row);
            row = c->row;
        }
        QString &text = texts[size_t(c->column - 1)];
        if (c->kind == CellKind::Text)
            text = sheet.TextOf(*c);
        else if (c->kind == CellKind::Number)
            text = NumberText(c->number);
    }
    flush(row);
    return stop <= last ? kWorkbookCellRefused : kWorkbookRead;
}

} // namespace workbook

int ReadWorkbook(const QString &path, int columnCount, SheetRows &rows, int &usedRowCount) {
    rows.clear();
    workbook::SheetData sheet(columnCount);
    if (!workbook::ReadActiveSheetFile(path, sheet))
        return kWorkbookOpenFailed;
    return workbook::SheetToRows(sheet, columnCount, rows, usedRowCount);
}

namespace {

QString SheetNameProblem(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (name.size() > 31)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    if (name.contains(u'\n') || name.contains(u'\r'))
        return QStringLiteral("工作表名称不能含有换行符");
    // The file format forbids these two; shown in a message they would not be seen.
    if (name.contains(QChar(0x0000)) || name.contains(QChar(0x0003)))
        return QStringLiteral("工作表名称不能含有控制字符");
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
    CompactRows compact;
    for (const auto &[key, texts] : rows)
        compact.append(texts);
    return WriteCompactWorkbook(firstRow, path, sheetName, cutOff, firstText, secondText, compact);
}

int WriteCompactWorkbook(bool firstRow, const QString &path, const QString &sheetName, int cutOff,
                         const QString &firstText, const QString &secondText,
                         const CompactRows &rows) {
    // What the layout and the buffers took goes back to the system when the file is written.
    const FreedMemoryReturn giveBack;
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
    if (firstRow)
        book.firstRow = QStringList{firstText, secondText};
    book.rows = &rows;
    book.columns = cutOff > 0 ? cutOff - 1 : -1;
    book.textFormatRows = int(rows.size() + (firstRow ? 1 : 0));

    if (rows.size() + (firstRow ? 1 : 0) > workbook::kMaxBiff8Rows)
        fail(QStringLiteral("行数超过%1行").arg(workbook::kMaxBiff8Rows));
    if (firstRow && std::max(firstText.size(), secondText.size()) > workbook::kMaxCellTextLength)
        fail(QStringLiteral("单元格文字超过%1个字符").arg(workbook::kMaxCellTextLength));
    std::vector<QStringView> texts(workbook::kMaxBiff8Columns + 1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const CompactRows::Row row = rows[r];
        const qsizetype count =
            book.columns < 0 ? row.size() : std::min<qsizetype>(row.size(), book.columns);
        if (count > workbook::kMaxBiff8Columns)
            fail(QStringLiteral("一行超过%1列").arg(workbook::kMaxBiff8Columns));
        row.views(texts.data(), count);
        for (qsizetype c = 0; c < count; ++c)
            if (texts[size_t(c)].size() > workbook::kMaxCellTextLength)
                fail(QStringLiteral("单元格文字超过%1个字符").arg(workbook::kMaxCellTextLength));
    }

    std::optional<workbook::Biff8Workbook> stream;
    try {
        stream.emplace(book);
    } catch (const std::exception &) {
        fail(workbook::WriteFailureCause({}, 0));
    }
    // What the file needs on the disk, near enough: the stream in sectors of 512 bytes, the
    // header, the directory and the sector tables.
    const qint64 sectors = (stream->size() + 511) / 512 + 1;
    const qint64 fileBytes = 512 * (1 + sectors + (sectors + 126) / 127);

    // A temporary file in the same folder, renamed over the target only when complete. The
    // system's own error text is in English and says little to the user; the state of the
    // folder after the failure tells the cause.
    const auto failWrite = [&] {
        fail(workbook::WriteFailureCause(workbook::InspectWriteTarget(path), fileBytes));
    };
    //
    // Unbuffered: QSaveFile sees the failure of a write only when the write itself fails; a
    // buffered one fails in the flush of commit(), which renames the short file over the old one
    // all the same. And commit() ignores a failed sync, so the file is synced here first: a file
    // that may not have reached the disk never takes the old one's place. The workbook is written
    // as its records are made, in pieces of 64 KiB (OleStreamWriter).
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failWrite();
    bool written = false;
    try {
        workbook::OleStreamWriter ole(out, "Workbook");
        stream->write([&](const char *data, qsizetype size) { ole.write(data, size); });
        written = ole.finish();
    } catch (const std::exception &) {
        out.cancelWriting();
        fail(workbook::WriteFailureCause({}, 0));
    }
    if (!written || ::fdatasync(out.handle()) != 0) {
        out.cancelWriting();
        failWrite();
    }
    if (!out.commit())
        failWrite();
    // The new name lives in the folder, which the file's own sync does not reach: until the
    // folder is synced, a power loss can leave the old file, or none, under that name. A folder
    // that cannot be synced is told, and the whole new file stays where it is: the clerk writes
    // it again rather than trust a file that may not be there tomorrow.
    if (!workbook::SyncFolderOf(path))
        failWrite();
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
