#include "Biff8Records.h"
#include "GeneratedWorkbooks.h"
#include "GsfContainers.h"
#include "SpreadsheetBridge.h"
#include "WorkbookReading.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

QString Fixture(const QString &name) {
    return QStringLiteral(FIXTURE_DIR "/") + name;
}

QByteArray FileBytes(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

struct Read {
    int code = 0;
    int used = 0;
    SheetRows rows;
};

Read ReadFile(const QString &path, int columns) {
    Read r;
    r.code = ReadWorkbook(path, columns, r.rows, r.used);
    return r;
}

std::map<int, QString> Cells(std::initializer_list<QString> texts) {
    std::map<int, QString> cells;
    int c = 1;
    for (const QString &t : texts)
        cells[c++] = t;
    return cells;
}

// Every fixture exists four times: written by LibreOffice and by gnumeric, as .xls and .xlsx.
class Fixtures : public ::testing::TestWithParam<const char *> {
protected:
    QString Path(const char *name) const {
        return Fixture(QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(GetParam())));
    }
};

INSTANTIATE_TEST_SUITE_P(Producers, Fixtures,
                         ::testing::Values("lo.xls", "lo.xlsx", "gn.xls", "gn.xlsx"),
                         [](const auto &info) {
                             QString n = QLatin1String(info.param);
                             return n.replace(u'.', u'_').toStdString();
                         });

// The value of each row's column B, converted on its own: the text, or nothing when refused.
TEST_P(Fixtures, EachKindOfValueConvertsOrIsRefused) {
    const std::map<QString, std::optional<QString>> expected = {
        {"text", "plain text"},
        {"cjk", "中文账户名称"},
        {"spaces", "  padded  "},
        {"integer", "6.00"},
        {"fraction", "1.23"},
        {"negative", "-0.50"},
        {"large", "1234567890123.00"},
        {"digits_as_text", "00123"},
        {"number_in_text_format", "42.50"}, // the format does not make a number a text
        {"fixed", "1234.56"},               // cut, not rounded
        {"percent", "0.12"},
        {"scientific", "15000000000.00"},
        {"date", std::nullopt},
        {"cn_date", std::nullopt},
        {"time", std::nullopt},
        {"elapsed", std::nullopt},
        {"boolean_constant", "1.00"}, // both programs store a typed TRUE as the number 1
        {"currency_cny", std::nullopt},
        {"currency_usd", std::nullopt},
        {"formula_text", "ab中"},
        {"formula_number", "6.00"},
        {"formula_empty", ""},
        {"formula_error", std::nullopt},
        {"formula_boolean", std::nullopt},
        {"error_value", std::nullopt},
    };
    workbook::SheetData sheet(2);
    ASSERT_TRUE(workbook::ReadActiveSheet(FileBytes(Path("kinds")), sheet));
    std::map<int, std::pair<QString, const workbook::Cell *>> byRow; // label, value
    for (const workbook::Cell &cell : sheet.cells()) {
        if (cell.column == 1)
            byRow[cell.row].first = sheet.TextOf(cell);
        else
            byRow[cell.row].second = &cell;
    }
    ASSERT_EQ(byRow.size(), expected.size());
    for (const auto &[row, labelAndValue] : byRow) {
        const auto &[label, value] = labelAndValue;
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(expected.count(label));
        ASSERT_TRUE(value);
        // The value alone, converted.
        workbook::SheetData one(1);
        switch (value->kind) {
        case workbook::CellKind::Text:
            one.PutText(1, 1, sheet.TextOf(*value));
            break;
        case workbook::CellKind::Number:
            one.PutNumber(1, 1, value->number);
            break;
        case workbook::CellKind::Empty:
            one.PutEmpty(1, 1);
            break;
        default:
            one.PutRefused(1, 1);
            break;
        }
        SheetRows rows;
        int used = 0;
        const int code = workbook::SheetToRows(one, 1, rows, used);
        const auto &want = expected.at(label);
        if (want) {
            ASSERT_EQ(code, 0);
            EXPECT_EQ(rows.at(1).at(1), *want);
        } else {
            EXPECT_EQ(code, kWorkbookCellRefused);
        }
    }
}

TEST_P(Fixtures, ARefusedCellStopsTheReadKeepingTheRowsBefore) {
    const Read r = ReadFile(Path("date_cell"), 2);
    EXPECT_EQ(r.code, kWorkbookCellRefused);
    EXPECT_EQ(r.rows, (SheetRows{{1, Cells({"a", "b"})}}));
    // Columns left of the date read fine.
    EXPECT_EQ(ReadFile(Path("date_cell"), 1).code, 0);
}

TEST_P(Fixtures, HeaderRowsAreSkippedFromRow13) {
    const Read r = ReadFile(Path("header"), 2);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.used, 14);
    EXPECT_EQ(r.rows, (SheetRows{{13, Cells({"6222000011112222", "张三"})},
                                 {14, Cells({"6222000033334444", "李四"})}}));

    const Read shortOne = ReadFile(Path("header_short"), 2);
    EXPECT_EQ(shortOne.code, kWorkbookHeaderTooShort);
    EXPECT_EQ(shortOne.used, 7);
    EXPECT_TRUE(shortOne.rows.empty());
}

// Data in rows 3 to 7 and a formatted empty cell in C9: every row of the used range is read,
// and columns beyond the data read as empty texts.
TEST_P(Fixtures, UsedRangeBelowRow1IsReadToItsLastRow) {
    const Read r = ReadFile(Path("from_row3"), 4);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.used, 7);
    std::map<int, std::map<int, QString>> want;
    for (int i = 3; i <= 7; ++i)
        want[i] = Cells({QStringLiteral("r%1").arg(i), QStringLiteral("%1.00").arg(i), "", ""});
    want[8] = want[9] = Cells({"", "", "", ""});
    EXPECT_EQ(std::map(r.rows.begin(), r.rows.end()), want);
}

TEST_P(Fixtures, TheActiveSheetIsRead) {
    const Read r = ReadFile(Path("second_active"), 3);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.rows, (SheetRows{{1, Cells({"second sheet", "二", ""})},
                                 {2, Cells({"row 2", "2.00", ""})}}));
}

TEST_P(Fixtures, LongAndManyTextsReadWhole) {
    const Read r = ReadFile(Path("long_text"), 2);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.used, 401);
    for (int i : {1, 2, 137, 400})
        EXPECT_EQ(r.rows.at(i), Cells({QStringLiteral("%1 中文文本，用于测试跨记录的共享字符串表。")
                                           .arg(i, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("text %1 ").arg(i) + QString(i % 40, u'x')}))
            << i;
    EXPECT_EQ(r.rows.at(401), Cells({QString(5000, u'长') + "end", QString(9000, u'a')}));
}

// The content decides the format, not the name.
TEST(ReadWorkbook, TellsTheFormatByContent) {
    QTemporaryDir dir;
    const QString asXls = dir.filePath("really_xlsx.xls");
    const QString asXlsx = dir.filePath("really_xls.xlsx");
    ASSERT_TRUE(QFile::copy(Fixture("header.lo.xlsx"), asXls));
    ASSERT_TRUE(QFile::copy(Fixture("header.gn.xls"), asXlsx));
    EXPECT_EQ(ReadFile(asXls, 2).rows, ReadFile(Fixture("header.lo.xlsx"), 2).rows);
    EXPECT_EQ(ReadFile(asXlsx, 2).rows.size(), 2u);
}

TEST(ReadWorkbook, WhatIsNoReadableWorkbookCannotBeOpened) {
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray xls = FileBytes(Fixture("header.lo.xls"));
    const QByteArray xlsx = FileBytes(Fixture("header.lo.xlsx"));

    // An encrypted .xls: FILEPASS right after the BOF of the workbook globals.
    QByteArray stream = *workbook::OleFile::Open(xls)->ReadStream("Workbook");
    const int bofEnd = 4 + uchar(stream[2]) + 256 * uchar(stream[3]);
    stream.insert(bofEnd, QByteArray("\x2F\x00\x06\x00\x01\x00\x01\x00\x01\x00", 10));
    const QByteArray encryptedXls = workbook::MakeOleFile("Workbook", stream);

    const QString cases[] = {
        dir.filePath("missing.xls"),
        write("empty.xls", QByteArray()),
        write("text.xls", "ACCTNO,ACCTNAME\n1,2\n"),
        write("half.xls", xls.left(xls.size() / 2)),
        write("half.xlsx", xlsx.left(xlsx.size() / 2)),
        write("ole_header_only.xls", xls.left(512)),
        write("encrypted.xls", encryptedXls),
        // An encrypted .xlsx is a compound file holding the encrypted package.
        write("encrypted.xlsx", workbook::MakeOleFile("EncryptedPackage", xlsx)),
        // A compound file without a workbook stream.
        write("other.xls", workbook::MakeOleFile("WordDocument", stream)),
        dir.path(),
        // A pipe would keep the read waiting for a writer.
        [&] {
            const QString fifo = dir.filePath("pipe.xls");
            EXPECT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            return fifo;
        }(),
    };
    for (const QString &path : cases) {
        const Read r = ReadFile(path, 2);
        EXPECT_EQ(r.code, kWorkbookOpenFailed) << path.toStdString();
        EXPECT_TRUE(r.rows.empty()) << path.toStdString();
    }
    // The unaltered stream still reads: the test broke only what it meant to.
    EXPECT_EQ(
        ReadFile(write("rebuilt.xls",
                       workbook::MakeOleFile(
                           "Workbook", *workbook::OleFile::Open(xls)->ReadStream("Workbook"))),
                 2)
            .code,
        0);
}

// Reads a workbook given as bytes, as ReadWorkbook reads a file.
Read ReadBytes(const QByteArray &bytes, int columns) {
    Read r;
    workbook::SheetData sheet(columns);
    r.code = workbook::ReadActiveSheet(bytes, sheet)
                 ? workbook::SheetToRows(sheet, columns, r.rows, r.used)
                 : kWorkbookOpenFailed;
    return r;
}

// Some libraries write every formula without its result (<f> with an empty or no <v>): the
// value is unknown, which refuses the cell where it is read and changes nothing elsewhere.
TEST(ReadWorkbook, FormulasWithoutAStoredResultAreRefusedOnlyWhereRead) {
    const struct {
        const char *cell; // column B of row 2
        std::optional<QString> text;
    } cases[] = {
        {"<c r=\"B2\"><f>A2*2</f><v></v></c>", std::nullopt},
        {"<c r=\"B2\"><f>A2*2</f><v/></c>", std::nullopt},
        {"<c r=\"B2\"><f>A2*2</f></c>", std::nullopt},
        {"<c r=\"B2\" s=\"0\"><f>A2*2</f><v> </v></c>", std::nullopt},
        {"<c r=\"B2\" t=\"str\"><f>A2</f></c>", std::nullopt},
        {"<c r=\"B2\" t=\"e\"><f>1/0</f><v></v></c>", std::nullopt},
        {"<c r=\"B2\" t=\"b\"><f>TRUE()</f><v></v></c>", std::nullopt},
        {"<c r=\"B2\"><f>A2*2</f><v>14</v></c>", "14.00"},
        {"<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>", ""}, // a formula giving the empty text
        {"<c r=\"B2\" t=\"str\"><f>A2</f><v>7</v></c>", "7"},
        {"<c r=\"B2\"><v></v></c>", ""}, // no formula and no value: empty
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const QByteArray xlsx = generated::Xlsx(
            {.sheet = generated::SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t>"
                                          "</is></c></row><row r=\"2\"><c r=\"A2\"><v>7</v></c>" +
                                          QByteArray(c.cell) +
                                          "</row><row r=\"3\"><c r=\"A3\">"
                                          "<v>8</v></c></row>")});
        const Read two = ReadBytes(xlsx, 2);
        if (c.text) {
            EXPECT_EQ(two.code, 0);
            EXPECT_EQ(two.rows.at(2).at(2), *c.text);
            EXPECT_EQ(two.rows.size(), 3u);
        } else {
            EXPECT_EQ(two.code, kWorkbookCellRefused);
            EXPECT_EQ(two.rows, (SheetRows{{1, Cells({"a", ""})}}));
        }
        // Column A alone reads in full.
        const Read one = ReadBytes(xlsx, 1);
        EXPECT_EQ(one.code, 0);
        EXPECT_EQ(one.rows,
                  (SheetRows{{1, Cells({"a"})}, {2, Cells({"7.00"})}, {3, Cells({"8.00"})}}));
    }
}

// Cells out of order and cells given twice read as a spreadsheet program shows them: in their
// places, the later value winning.
TEST(ReadWorkbook, CellsOutOfOrderOrRepeatedTakeTheirPlacesAndTheLaterValue) {
    const QByteArray xlsx = generated::Xlsx(
        {.sheet = generated::SheetXml("<row r=\"3\"><c r=\"B3\"><v>3</v></c></row>"
                                      "<row r=\"1\"><c r=\"B1\"><v>1</v></c>"
                                      "<c r=\"A1\"><v>7</v></c><c r=\"A1\"><v>8</v></c>"
                                      "<c r=\"B1\"><v>2</v></c></row>"
                                      "<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>")});
    const Read r = ReadBytes(xlsx, 2);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.rows, (SheetRows{{1, Cells({"8.00", "2.00"})},
                                 {2, Cells({"5.00", ""})},
                                 {3, Cells({"", "3.00"})}}));
}

TEST(ReadWorkbook, AWorkbookOfOpenpyxlReadsWhereItsFormulasAreNotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("openpyxl.xlsx");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(OPENPYXL_FORMULAS), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // Names and amounts; the formulas in C and D are not read, nor is B4 for one column.
    const Read one = ReadFile(path, 1);
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(one.used, 4);
    EXPECT_EQ(one.rows, (SheetRows{{1, Cells({"张三"})},
                                   {2, Cells({"李四"})},
                                   {3, Cells({"王五"})},
                                   {4, Cells({"合计"})}}));
    // B4 holds the formula =SUM(B1:B3), whose value openpyxl does not know.
    const Read two = ReadFile(path, 2);
    EXPECT_EQ(two.code, kWorkbookCellRefused);
    EXPECT_EQ(two.rows, (SheetRows{{1, Cells({"张三", "100.50"})},
                                   {2, Cells({"李四", "200.00"})},
                                   {3, Cells({"王五", "0.25"})}}));
    // The formula in C1 comes before B4.
    const Read three = ReadFile(path, 3);
    EXPECT_EQ(three.code, kWorkbookCellRefused);
    EXPECT_TRUE(three.rows.empty());
}

// A string of the string table whose UTF-16 characters go on in a CONTINUE record, which
// starts with a flags byte of its own.
QByteArray XlsSplitString(const QByteArray &first, const QByteArray &rest, uint16_t chars) {
    using namespace generated;
    return Xls(
        {},
        [&](Biff8 &b) {
            b.Record(workbook::biff::kSst,
                     U32(1) + U32(1) + U16(chars) + QByteArray(1, '\x01') + first);
            b.Record(workbook::biff::kContinue, rest);
        },
        [](Biff8 &b) { b.Record(workbook::biff::kLabelSst, LabelSstCell(0, 0, 0)); });
}

TEST(ReadWorkbook, ACharacterSplitAcrossRecordsIsReadWholeOrRefused) {
    const auto utf16 = [](const QString &text) {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // Split between characters, going on as UTF-16 or as 8-bit characters.
    EXPECT_EQ(ReadBytes(XlsSplitString(utf16("中文"), "\x01" + utf16("AB"), 4), 1).rows.at(1).at(1),
              "中文AB");
    EXPECT_EQ(ReadBytes(XlsSplitString(utf16("中"), QByteArray("\x00", 1) + "xyz", 4), 1)
                  .rows.at(1)
                  .at(1),
              "中xyz");
    // A character beyond 16 bits, its two units in two records.
    const QString wide = QStringLiteral("𠀀");
    EXPECT_EQ(ReadBytes(XlsSplitString(utf16(wide.left(1)), "\x01" + utf16(wide.mid(1)), 2), 1)
                  .rows.at(1)
                  .at(1),
              wide);
    // One unit cut in two: its bytes cannot be told apart from the next record's flags byte,
    // so no reading is sure to give the text written.
    const QByteArray text = utf16("中文");
    for (const QByteArray &rest : {QByteArray("\x01", 1) + text.mid(3), QByteArray(text.mid(3)),
                                   QByteArray("\x00", 1) + text.mid(3)}) {
        const Read r = ReadBytes(XlsSplitString(text.left(3), rest, 2), 1);
        EXPECT_EQ(r.code, kWorkbookOpenFailed);
        EXPECT_TRUE(r.rows.empty());
    }
}

TEST(ReadWorkbook, ErrorTexts) {
    const std::pair<int, const char16_t *> cases[] = {
        {0, u""},
        {-1, u"初始化Com失败!"},
        {-2, u"创建Excel失败!"},
        {-3, u"打开Excel文件失败!"},
        {-4, u"文件格式错误,不能有表头,导入失败"},
        {-5, u"excel格式错误，请将单元格设置成文本格式"},
        {-6, u"excel操作返回无效错误码"},
        {1, u"excel操作返回无效错误码"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(WorkbookReadErrorText(code), QString::fromUtf16(text)) << code;
}

} // namespace
