/*
 * Writes .xls workbooks with WriteWorkbook into a temporary folder and checks them from two sides:
 * ReadWorkbook, the program's own reader, and a Python script using xlrd, whose JSON output also
 * shows cell kinds, number formats, sheet names and column widths. Further tests make a write
 * fail, through a bad sheet name, a size limit or an unusable target, and compare the exception's
 * exact message and what is left on disk. The last two tests call the helpers WriteFailureCause
 * and TextWidthUnits directly, without writing a file.
 */
#include "Biff8Writer.h"
#include "ReadOnlyFolder.h"
#include "SpreadsheetBridge.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What python3-xlrd, an independent reader, finds in a written file.
QJsonObject Xlrd(const QString &path) {
    // The checks here are EXPECTs, so a script that fails or times out marks the test as failed
    // but still returns. Output that is no JSON object gives an empty QJsonObject, and the
    // caller's own checks then run on empty values.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLRD_DUMP), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A file that cannot be opened gives an empty array and no failed check of its own.
QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the rows the keys 17, 24, 31 and so on in the order listed. The gaps make a writer that
// took keys for row numbers fail the read-back.
std::map<int, RowList> Rows(std::initializer_list<RowList> rows) {
    std::map<int, RowList> out;
    int key = 10; // keys are not row numbers: only their order counts
    for (const RowList &r : rows)
        out[key += 7] = r;
    return out;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder, removed with
// its contents when dir is destroyed. Tests can therefore reuse file names without meeting each
// other's files.
class WriteWorkbookTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
};

// The batch transfer upload layout: count and total in A1 and B1, then fourteen texts a row.
TEST_F(WriteWorkbookTest, UploadFileReadsBackUnchangedAndOpensInXlrd) {
    // Several of these texts would change if stored as anything but text: 00123 would lose its
    // zeros as a number, and =1+1 would turn into a formula. The backslash, tab and line break
    // must also come back as they are.
    const RowList a = {"6222000011112222",
                       "某某有限公司",
                       "1",
                       "102100099996",
                       "中国工商银行北京分行",
                       "6222000033334444",
                       "张三",
                       "0",
                       "0.01",
                       "00123",
                       "工资",
                       "=1+1",
                       "back\\slash\ttab",
                       "line\nbreak"};
    RowList b = a;
    // 300 CJK characters at two units each ask for a width of 600, which drives column B to the
    // limit checked below.
    b[1] = QString(300, u'长');
    b[9] = QString(); // an empty text leaves its cell empty
    const auto rows = Rows({a, b});
    const QString path = Path("plzzwj-20240131.xls");
    // The cut-off of 0 keeps all fourteen texts. With the first row switched on, "2" and "200.01"
    // fill A1 and B1 and push a to row 2 and b to row 3, hence the used range of 3.
    ASSERT_EQ(WriteWorkbook(true, path, "批量转账文件", 0, "2", "200.01", rows), 0);

    SheetRows read;
    int used = 0;
    ASSERT_EQ(ReadWorkbook(path, 14, read, used), 0);
    EXPECT_EQ(used, 3);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1][1], "2");
    EXPECT_EQ(read[1][2], "200.01");
    for (int c = 3; c <= 14; ++c)
        EXPECT_EQ(read[1][c], "");
    for (int c = 1; c <= 14; ++c) {
        EXPECT_EQ(read[2][c], a[c - 1]) << c;
        EXPECT_EQ(read[3][c], b[c - 1]) << c;
    }

    const QJsonObject x = Xlrd(path);
    // xlrd reports the BIFF8 format as version 80.
    EXPECT_EQ(x["biff"].toInt(), 80);
    EXPECT_EQ(x["sheets"].toArray(), QJsonArray({"批量转账文件", "Sheet1"}));
    EXPECT_EQ(x["active"].toInt(), 0);
    const QJsonArray cells = x["cells"].toArray();
    ASSERT_EQ(cells.size(), 3);
    for (int r = 0; r < 3; ++r) {
        const QJsonArray row = cells[r].toArray();
        // Column O holds no text in any row, yet a cell is expected there too: cells without text
        // are stored as blanks carrying the text format "@", in the first row as well.
        ASSERT_EQ(row.size(), 15) << "A to O";
        for (int c = 0; c < 15; ++c) {
            const QJsonArray cell = row[c].toArray();
            EXPECT_EQ(cell[2].toString(), "@") << r << "," << c;
            // Indexes from xlrd start at 0, so r 0 is the count and total row, r 1 is a and r 2 is
            // b. Column index 14, which is O, lies past the fourteen texts and must be blank.
            const QString want = r == 0 ? (c == 0   ? "2"
                                           : c == 1 ? "200.01"
                                                    : "")
                                        : (c < 14 ? (r == 1 ? a : b)[c] : "");
            EXPECT_EQ(cell[0].toString(), want.isEmpty() ? "blank" : "text") << r << "," << c;
            EXPECT_EQ(cell[1].toString(), want) << r << "," << c;
        }
    }
    // Each column is at least as wide as its widest text; CJK characters count double.
    const QJsonObject widths = x["widths"].toObject();
    EXPECT_EQ(widths["1"].toInt(), 255 * 256); // 600 units: the widest a column can be
    // Widths are in 1/256 of a character. Column E's widest text has ten CJK characters, so 20
    // units.
    EXPECT_GE(widths["4"].toInt(), 20 * 256);
    EXPECT_GE(widths["0"].toInt(), 16 * 256);
    // Column A's widest text has 16 digits; the upper bound allows two characters of padding and
    // no more.
    EXPECT_LE(widths["0"].toInt(), 18 * 256);
}

// The five workbooks the program writes, each read back the way its import reads it.
TEST_F(WriteWorkbookTest, EveryWrittenLayoutReadsBackThroughItsImport) {
    const struct {
        const char16_t *sheet;
        // Whether the count and total are written as row 1, above the stored rows.
        bool firstRow;
        // Position, counted from 1, of the first text left out of each row; 0 leaves out none.
        // With 6, five of six stored texts are written, which is why the import reads 5 columns.
        int cutOff;
        int stored;  // texts per stored row, the record key last
        int columns; // columns the import reads
    } layouts[] = {
        {u"付款账号信息", false, 3, 3, 2},   {u"收款账户信息", false, 6, 6, 5},
        {u"代发工资代报销", false, 3, 3, 2}, {u"批量转账文件", true, 0, 14, 14},
        {u"代发工资代报销", true, 6, 6, 5},
    };
    for (const auto &l : layouts) {
        const QString sheet = QString::fromUtf16(l.sheet);
        SCOPED_TRACE(sheet.toStdString());
        std::map<int, RowList> rows;
        for (int r = 0; r < 3; ++r) {
            RowList texts;
            // Where there is a cut-off, the last text stands for the record key. It differs in
            // form from the other texts, so it is recognisable if it lands in a cell that is read.
            for (int c = 0; c < l.stored; ++c)
                texts.append(c == l.stored - 1 && l.cutOff
                                 ? QStringLiteral("2024013100000%1").arg(r)
                                 : QStringLiteral("值%1-%2").arg(r).arg(c));
            rows[r] = texts;
        }
        const QString path = Path("layout.xls");
        ASSERT_EQ(WriteWorkbook(l.firstRow, path, sheet, l.cutOff, "3", "12.34", rows), 0);
        SheetRows read;
        int used = 0;
        ASSERT_EQ(ReadWorkbook(path, l.columns, read, used), 0);
        // Stored rows are keyed from 0 and sheet rows from 1, so key 2 is in row 3, or in row 4
        // below a count and total row.
        const int offset = l.firstRow ? 1 : 0;
        ASSERT_EQ(read.size(), rows.size() + offset);
        if (l.firstRow) {
            EXPECT_EQ(read[1][1], "3");
            EXPECT_EQ(read[1][2], "12.34");
        }
        for (const auto &[r, texts] : rows)
            for (int c = 1; c <= l.columns; ++c)
                EXPECT_EQ(read[r + 1 + offset][c], texts[c - 1]) << r << "," << c;
        EXPECT_EQ(Xlrd(path)["sheets"].toArray(), QJsonArray({sheet, "Sheet1"}));
    }
}

TEST_F(WriteWorkbookTest, CutOffLeavesOutTheTextAtItsPositionAndAfter) {
    const QString path = Path("fkzhwh.xls");
    // The two "ignored" texts are the count and total, which must not appear because the first row
    // is switched off. The cut-off of 3 drops only "serial"; the shorter rows have nothing at that
    // position.
    WriteWorkbook(false, path, "付款账号信息", 3, "ignored", "ignored",
                  Rows({{"6222", "name", "serial"}, {}, {"only"}}));
    SheetRows read;
    int used = 0;
    // Four columns are read so that C, where "serial" would have gone, is seen to be empty.
    ASSERT_EQ(ReadWorkbook(path, 4, read, used), 0);
    EXPECT_EQ(used, 3); // a row with no texts still takes its row
    EXPECT_EQ(read[1], (std::map<int, QString>{{1, "6222"}, {2, "name"}, {3, ""}, {4, ""}}));
    EXPECT_EQ(read[2], (std::map<int, QString>{{1, ""}, {2, ""}, {3, ""}, {4, ""}}));
    EXPECT_EQ(read[3], (std::map<int, QString>{{1, "only"}, {2, ""}, {3, ""}, {4, ""}}));
    const QJsonArray cells = Xlrd(path)["cells"].toArray();
    ASSERT_EQ(cells.size(), 3);
    // Cutting texts off does not shorten the row's formatting: all fifteen cells are there, and C
    // still has the text format.
    EXPECT_EQ(cells[0].toArray().size(), 15);
    EXPECT_EQ(cells[0].toArray()[2].toArray()[2].toString(), "@");
}

// Many distinct texts and texts longer than a record make the string table continue over
// CONTINUE records, splitting texts of one and of two bytes a character.
TEST_F(WriteWorkbookTest, LongTextsSurviveTheStringTableSplit) {
    // The varying lengths, from i % 50 and i % 70, shift where each text meets a record's end, so
    // splits fall at many different places. The two last rows add texts that span several records
    // and characters made of two UTF-16 units.
    std::map<int, RowList> rows;
    for (int i = 0; i < 3000; ++i)
        rows[i] = {QStringLiteral("户名%1").arg(i) + QString(i % 50, u'汉'),
                   QStringLiteral("latin %1 ").arg(i) + QString(i % 70, u'z')};
    rows[3000] = {QString(20000, u'长') + "end", QString(30000, u'a') + "é"};
    rows[3001] = {QStringLiteral("𠀀surrogates𠀁") + QString(9000, u'x'), ""};
    const QString path = Path("long.xlsx"); // the name does not change the format
    WriteWorkbook(false, path, "代发工资代报销", 0, {}, {}, rows);
    // These bytes are the signature of a compound file, the container of .xls; an .xlsx is a zip
    // archive and starts differently.
    EXPECT_TRUE(FileBytes(path).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));

    SheetRows read;
    int used = 0;
    ASSERT_EQ(ReadWorkbook(path, 2, read, used), 0);
    ASSERT_EQ(read.size(), rows.size());
    for (const auto &[key, texts] : rows) {
        EXPECT_EQ(read[key + 1][1], texts[0]) << key;
        EXPECT_EQ(read[key + 1][2], texts[1]) << key;
    }
    const QJsonArray cells = Xlrd(path)["cells"].toArray();
    ASSERT_EQ(cells.size(), 3002);
    // A sample is enough here, as the loop above compared every row: the first ones, some from the
    // middle, and the two with the longest texts.
    for (int r : {0, 1, 1234, 2999, 3000, 3001})
        for (int c : {0, 1})
            EXPECT_EQ(cells[r].toArray()[c].toArray()[1].toString(), rows[r][c]) << r << "," << c;
}

TEST_F(WriteWorkbookTest, NoRowsAndNoFirstRowGivesAnEmptyNamedSheet) {
    const QString path = Path("empty.xls");
    EXPECT_EQ(WriteWorkbook(false, path, "收款账户信息", 6, {}, {}, {}), 0);
    const QJsonObject x = Xlrd(path);
    EXPECT_EQ(x["sheets"].toArray(), QJsonArray({"收款账户信息", "Sheet1"}));
    EXPECT_TRUE(x["cells"].toArray().isEmpty());
    SheetRows read;
    int used = 0;
    EXPECT_EQ(ReadWorkbook(path, 2, read, used), 0);
    EXPECT_EQ(used, 1); // an empty sheet's used range is A1
}

TEST_F(WriteWorkbookTest, SheetNamesExcelRefusesAreRefusedBeforeTheFileIsTouched) {
    const QString path = Path("keep.xls");
    ASSERT_EQ(WriteWorkbook(false, path, "old", 0, {}, {}, Rows({{"old content"}})), 0);
    const QByteArray before = FileBytes(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Each name is paired with the reason expected in the message. Line breaks are control
    // characters too but have a message of their own, so that check has to come before the general
    // one. The 32 characters are one more than allowed.
    const std::pair<QString, QString> cases[] = {
        {QString(), "工作表名称不能为空"},
        {QString(32, u'名'), "工作表名称“" + QString(32, u'名') + "”超过31个字符"},
        {"a[b", "工作表名称“a[b”不能含有字符 ["},
        {"a]b", "工作表名称“a]b”不能含有字符 ]"},
        {"a:b", "工作表名称“a:b”不能含有字符 :"},
        {"a*b", "工作表名称“a*b”不能含有字符 *"},
        {"a?b", "工作表名称“a?b”不能含有字符 ?"},
        {"a/b", "工作表名称“a/b”不能含有字符 /"},
        {"a\\b", "工作表名称“a\\b”不能含有字符 \\"},
        {"'quoted'", "工作表名称“'quoted'”不能以单引号开始或结束"},
        {"History", "工作表名称“History”是保留名称"},
        {"a\nb", "工作表名称不能含有换行符"},
        {"a\rb", "工作表名称不能含有换行符"},
        {QString("a") + QChar(0x0000) + "b", "工作表名称不能含有控制字符"},
        {QString("a") + QChar(0x0003), "工作表名称不能含有控制字符"},
    };
    for (const auto &[name, why] : cases) {
        try {
            // The path is that of the file already written, so a name checked only after opening
            // the target would show up as changed bytes in the comparison after the loop.
            WriteWorkbook(false, path, name, 0, {}, {}, Rows({{"new"}}));
            ADD_FAILURE() << "no exception for " << name.toStdString();
        } catch (const WorkbookWriteError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "无法生成Excel文件“" + shown + "”：" + why);
        }
    }
    EXPECT_EQ(FileBytes(path), before);
    // 31 characters is the longest name; a sheet called Sheet1 moves the empty one aside.
    ASSERT_EQ(WriteWorkbook(false, path, QString(31, u'名'), 0, {}, {}, {}), 0);
    EXPECT_EQ(Xlrd(path)["sheets"].toArray(), QJsonArray({QString(31, u'名'), "Sheet1"}));
    ASSERT_EQ(WriteWorkbook(false, path, "Sheet1", 0, {}, {}, {}), 0);
    EXPECT_EQ(Xlrd(path)["sheets"].toArray(), QJsonArray({"Sheet1", "Sheet2"}));
}

TEST_F(WriteWorkbookTest, WhatA97To2003SheetCannotHoldIsRefused) {
    const QString path = Path("big.xls");
    // Each of the three writes is one over a limit: 257 columns where 256 fit, then 32768
    // characters in a cell that holds 32767.
    EXPECT_THROW(WriteWorkbook(false, path, "s", 0, {}, {}, Rows({RowList(257, "x")})),
                 WorkbookWriteError);
    EXPECT_THROW(WriteWorkbook(false, path, "s", 0, {}, {}, Rows({{QString(32768, u'x')}})),
                 WorkbookWriteError);
    std::map<int, RowList> tooMany;
    for (int i = 0; i < 65536; ++i)
        tooMany[i] = {};
    // The 65536 rows would just fill a sheet; the count and total row makes them 65537.
    EXPECT_THROW(WriteWorkbook(true, path, "s", 0, "a", "b", tooMany), WorkbookWriteError);
    EXPECT_FALSE(QFile::exists(path));
    // Exactly at the limits is fine.
    EXPECT_EQ(WriteWorkbook(false, path, "s", 0, {}, {},
                            Rows({RowList(256, "x"), {QString(32767, u'y')}})),
              0);
}

// The message of a failed write, or the empty text when it was written.
QString WriteError(const QString &path) {
    try {
        // Any valid content would do: the sheet name and row are acceptable, so an exception can
        // only come from the target path.
        WriteWorkbook(false, path, "s", 0, {}, {}, Rows({{"a"}}));
    } catch (const WorkbookWriteError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString Failed(const QString &path, const QString &why) {
    return "无法生成Excel文件“" + QDir::toNativeSeparators(path) + "”：" + why;
}

TEST_F(WriteWorkbookTest, AFailedSaveSaysWhyAndLeavesTheOldFileAndNoLeftovers) {
    EXPECT_EQ(WriteError(Path("missing/x.xls")), Failed(Path("missing/x.xls"), "文件夹不存在"));
    QDir(dir.path()).mkdir("folder.xls");
    EXPECT_EQ(WriteError(Path("folder.xls")), Failed(Path("folder.xls"), "已有同名的文件夹"));
    // Neither failed save may leave a temporary file, so the folder made above must be the only
    // entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"folder.xls"});

    const QString ro = Path("ro");
    QDir(dir.path()).mkdir("ro");
    const QString path = ro + "/old.xls";
    // The old file has to be written before the folder is made read-only.
    ASSERT_EQ(WriteWorkbook(false, path, "s", 0, {}, {}, Rows({{"old"}})), 0);
    const QByteArray before = FileBytes(path);
    {
        // The inner block limits the guard's life, so the checks after it run once readOnly has
        // been destroyed.
        ReadOnlyFolder readOnly(ro, {path}, {dir.path()});
        EXPECT_EQ(WriteError(path), Failed(path, "没有写入权限"));
        EXPECT_EQ(FileBytes(path), before);
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(QDir(ro).entryList(QDir::Files), QStringList{"old.xls"});
}

// Header rule cases that need a text in A1 of a chosen form.
TEST_F(WriteWorkbookTest, HeaderRuleNeedsACaseSensitiveACCTNOAtTheStart) {
    const struct {
        QString a1;
        int rows;
        int code;
        // The first row number expected in the result; it is not looked at when the code is an
        // error.
        int firstRead;
    } cases[] = {
        {"ACCTNO", 13, 0, 13},  {"ACCTNO", 12, kWorkbookHeaderTooShort, 0},
        {"ACCTNOX", 20, 0, 13}, {"acctno", 5, 0, 1},
        {" ACCTNO", 5, 0, 1},   {"账号ACCTNO", 5, 0, 1},
    };
    // A1 starting with ACCTNO makes reading begin at row 13, so 13 rows give exactly one row and
    // 12 are too few. ACCTNOX shows that the start of the text is enough. Lower case, a leading
    // space or text in front make A1 ordinary data, read from row 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a1.toStdString() + " " + std::to_string(c.rows));
        std::map<int, RowList> rows;
        rows[0] = {c.a1};
        for (int i = 1; i < c.rows; ++i)
            rows[i] = {QString::number(i + 1)};
        const QString path = Path("header.xls");
        WriteWorkbook(false, path, "s", 0, {}, {}, rows);
        SheetRows read;
        int used = 0;
        EXPECT_EQ(ReadWorkbook(path, 1, read, used), c.code);
        // The used row count is reported even when the header is refused as too short.
        EXPECT_EQ(used, c.rows);
        if (c.code == 0) {
            const auto first = read.begin();
            const auto last = read.rbegin();
            EXPECT_EQ(first->first, c.firstRead);
            EXPECT_EQ(last->first, c.rows);
        }
    }
}

// Causes that a test cannot make happen on its own disk.
TEST(WriteFailureCause, NamesTheCommonCauses) {
    using workbook::WriteTarget;
    // Fields not named keep their defaults. The third case has two causes at once, and the missing
    // permission wins over the full disk. With 4096 bytes needed, 4095 free is too little and 4096
    // is enough, leaving the general message; -1 must not be taken for a full disk.
    const std::pair<WriteTarget, const char16_t *> cases[] = {
        {{.isFolder = true}, u"已有同名的文件夹"},
        {{.folderExists = false}, u"文件夹不存在"},
        {{.writable = false, .bytesAvailable = 0}, u"没有写入权限"},
        {{.bytesAvailable = 4095}, u"磁盘空间不足"},
        {{.bytesAvailable = 4096}, u"写入文件时出错"},
        {{.bytesAvailable = -1}, u"写入文件时出错"},
    };
    for (const auto &[target, why] : cases)
        EXPECT_EQ(workbook::WriteFailureCause(target, 4096), QString::fromUtf16(why));
}

TEST(TextWidth, EastAsianWideCharactersCountDouble) {
    EXPECT_EQ(workbook::TextWidthUnits(""), 0);
    EXPECT_EQ(workbook::TextWidthUnits("0123456789"), 10);
    EXPECT_EQ(workbook::TextWidthUnits("中国银行"), 8);
    EXPECT_EQ(workbook::TextWidthUnits("ＡＢ，。"), 8);      // full-width forms
    EXPECT_EQ(workbook::TextWidthUnits("한글かなカナ"), 12); // Hangul, kana
    // The surrogate pair has to be joined before it is measured: 2 for the character and 1 for the
    // letter make 3.
    EXPECT_EQ(workbook::TextWidthUnits("𠀀a"), 3);           // one wide character beyond 16 bits
    // Being outside ASCII does not make a character wide.
    EXPECT_EQ(workbook::TextWidthUnits("éü½"), 3);
}

} // namespace
