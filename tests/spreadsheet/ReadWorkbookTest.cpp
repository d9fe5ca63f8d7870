#include "Biff8Records.h"
#include "GsfContainers.h"
#include "SpreadsheetBridge.h"
#include "WorkbookReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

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
    ASSERT_EQ(sheet.cells.size(), expected.size());
    for (const auto &[row, cells] : sheet.cells) {
        ASSERT_GE(cells.size(), 2u);
        const QString label = cells[0].text;
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(expected.count(label));
        workbook::SheetData one(1);
        one.Put(1, 1, cells[1]);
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
    SheetRows want;
    for (int i = 3; i <= 7; ++i)
        want[i] = Cells({QStringLiteral("r%1").arg(i), QStringLiteral("%1.00").arg(i), "", ""});
    want[8] = want[9] = Cells({"", "", "", ""});
    EXPECT_EQ(r.rows, want);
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
