/*
 * Tests how the form writes its instructions to an .xls upload file and how it replaces them from
 * such a workbook. Uploads are read back by a Python script, so the form's own reader is not the
 * judge of what was written. Import workbooks come from the WriteWorkbook bridge, from another
 * script or from a plain text file. Each test queues the file choice and the message answers on ui
 * in the order the form asks for them, clicks, and then compares prompts, store and list.
 * Parameterized suites cover the upload totals and the imports that end early or skip rows.
 */
#include "PayrollTestSupport.h"
#include "SpreadsheetBridge.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"文件导入时原有数据将被全部清空，请先用\"生成上传文件\"功能保存，请确认是否要继续?"_s;
// Both ends belong to the range: the row check test below stores 0.01 as well as 100000000.
const QString kRange = u"金额范围为:0.01~100000000"_s;

// The first sheet of an .xls as an independent reader sees it.
struct ReadBack {
    QStringList sheets;
    // The width of the sheet as the script reports it, which counts formatted cells even when they
    // are empty.
    int columns = 0;
    QList<QStringList> values; // the cells of columns A to E
    QStringList types;         // the distinct cell types of columns A to E ("text", "blank", ...)
    QStringList beyond;        // the distinct values of the cells beyond column E
    QStringList formats;       // the distinct number formats of all cells
};

// Runs the script on the workbook and sorts its JSON answer into a ReadBack. If the output is not
// valid JSON, Qt yields an empty object, so the result is empty and the comparisons in the test
// fail rather than the reading.
ReadBack readWorkbook(const QString &path) {
    const QJsonObject book =
        QJsonDocument::fromJson(runPython(u"read_workbook.py"_s, {path})).object();
    ReadBack result;
    for (const QJsonValue &name : book[u"sheets"_s].toArray())
        result.sheets.append(name.toString());
    result.columns = book[u"ncols"_s].toInt();
    for (const QJsonValue &row : book[u"rows"_s].toArray()) {
        QStringList values;
        // Keeps the first occurrence of each text, so the lists are in the order met, going row by
        // row from the left. A test that compares such a list relies on that order.
        const auto add = [](QStringList &list, const QString &text) {
            if (!list.contains(text))
                list.append(text);
        };
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            // The number of values collected so far serves as the column index: the first five
            // cells are A to E, and the sixth and later ones go to beyond. A cell value that is
            // not a JSON string would come out empty here.
            if (values.size() < 5) {
                values.append(c[u"value"_s].toString());
                add(result.types, c[u"type"_s].toString());
            } else {
                add(result.beyond, c[u"value"_s].toString());
            }
            add(result.formats, c[u"format"_s].toString());
        }
        result.values.append(values);
    }
    return result;
}

// Adds file and workbook helpers to the payroll fixture. The files live in the folder of the
// temporary store, next to the database.
class PayrollUpload : public PayrollTest {
protected:
    // Only builds the path; nothing is created, which the tests for a missing folder and a
    // declined import make use of.
    QString file(const QString &name) const { return store.path() + u'/' + name; }

    // Answers the open dialog and the question, and clicks "上传文件导入".
    void import(CDFGZBXWJ &form, const QString &path) {
        // The queue holds exactly one message after the question, so this helper suits imports
        // that end with a single summary. Tests that expect more messages, or a No, queue their
        // own answers.
        ui.answerFile(path);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage(); // the outcome
        button(form, "importButton")->click();
    }

    // An upload workbook of text cells, as the program writes them.
    void writeUpload(const QString &path, const QString &count, const QString &total,
                     const QList<QStringList> &rows) {
        // Keys count from 0 and the first sheet row takes count and total, so rows[i] lands in
        // sheet row i + 2. The failed row numbers expected by the import tests are counted that
        // way.
        std::map<int, RowList> sheet;
        for (qsizetype i = 0; i < rows.size(); ++i)
            sheet.emplace(static_cast<int>(i), rows[i]);
        WriteWorkbook(true, path, u"代发工资代报销"_s, 0, count, total, sheet);
    }
};

// One upload: the amounts to store, already with two decimals so that they can be compared
// unchanged, and the total expected in B1. The name becomes part of the test name, so it must be
// unique and hold only letters, digits or underscores.
struct UploadCase {
    const char *name;
    QStringList amounts;
    QString total;
};

// GoogleTest finds this overload through the namespace of UploadCase and prints the name in
// failure reports instead of the raw bytes of the struct.
void PrintTo(const UploadCase &c, std::ostream *os) {
    *os << c.name;
}

// Sixteen amounts just under the upper bound, each 1.01 less than the one before.
QStringList nearTheUpperBound() {
    QStringList amounts;
    // Counting in whole cents keeps the amounts exact, and 9999999999 needs more than 32 bits. The
    // list runs from 99999999.99 and 99999998.98 down to 99999984.84. In cents the sum is 16 *
    // 9999999999 - 101 * 120 = 159999987864, which is the 1599999878.64 expected below.
    for (qint64 cents = 9999999999; amounts.size() < 16; cents -= 101)
        amounts.append(u"%1.%2"_s.arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')));
    return amounts;
}

class PayrollUploadFile : public PayrollUpload, public testing::WithParamInterface<UploadCase> {};

// Stores the amounts of the case, uploads them and checks the prompts and then the workbook cell
// by cell.
TEST_P(PayrollUploadFile, HoldsCountExactTotalAndEveryInstructionAsText) {
    const UploadCase &c = GetParam();
    QList<QStringList> expected;
    for (qsizetype i = 0; i < c.amounts.size(); ++i) {
        // The index is padded to ten digits, so each account has 18 digits and is distinct: 0
        // gives 955800000000000000. As a number, a value this long would lose digits in a
        // spreadsheet, hence the check for text cells.
        const QString acctno = u"95580000%1"_s.arg(i, 10, 10, QChar(u'0'));
        addInstruction(acctno, u"职工%1"_s.arg(i), c.amounts[i], u"工资"_s, u"k%1"_s.arg(i));
        // The workbook puts the name before the account, the reverse of the order in the store,
        // and starts with a running number.
        expected.append(
            {QString::number(i + 1), u"职工%1"_s.arg(i), acctno, c.amounts[i], u"工资"_s});
    }
    CDFGZBXWJ form;
    const QString path = file(u"upload.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();

    // The indexed accesses that follow need both prompts, the file dialog and the outcome, so the
    // test stops here if one is missing.
    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::SaveFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelSaveFilter);
    EXPECT_EQ(ui.prompts()[0].fileName,
              u"dfdbx-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s);
    EXPECT_EQ(ui.lastMessage().text, u"导出数据成功,共导出数据%1条"_s.arg(c.amounts.size()));
    EXPECT_EQ(ui.lastMessage().caption, Caption::none());

    const ReadBack book = readWorkbook(path);
    EXPECT_EQ(book.sheets.value(0), u"代发工资代报销"_s);
    // Every cell of A1 to column O of the last row is formatted as text; nothing is written
    // beyond column E, and the first row holds only A1 and B1.
    EXPECT_EQ(book.columns, 15);
    EXPECT_EQ(book.formats, QStringList{u"@"_s});
    // A single empty string means that cells exist beyond column E and that all of them are empty.
    EXPECT_EQ(book.beyond, QStringList{QString()});
    // One row more than there are instructions, for the count and total. With no instructions the
    // workbook still has that row, holding 0 and 0.00.
    ASSERT_EQ(book.values.size(), c.amounts.size() + 1);
    EXPECT_EQ(book.values[0],
              (QStringList{QString::number(c.amounts.size()), c.total, {}, {}, {}}));
    EXPECT_EQ(book.values.mid(1), expected);
    // Text comes first because A1 is met first; blank follows from C1, also in the case without
    // instructions.
    EXPECT_EQ(book.types, (QStringList{u"text"_s, u"blank"_s}));
}

INSTANTIATE_TEST_SUITE_P(
    Upload, PayrollUploadFile,
    testing::Values(UploadCase{"OneToTen",
                               {u"1.00"_s, u"2.00"_s, u"3.00"_s, u"4.00"_s, u"5.00"_s, u"6.00"_s,
                                u"7.00"_s, u"8.00"_s, u"9.00"_s, u"10.00"_s},
                               u"55.00"_s},
                    // Added up in order as doubles, printed with six decimals and cut to
                    // two, these would give 1599999878.63: a cent short.
                    UploadCase{"CentsThatDoublesLose", nearTheUpperBound(), u"1599999878.64"_s},
                    UploadCase{"Empty", {}, u"0.00"_s}),
    [](const testing::TestParamInfo<UploadCase> &info) { return info.param.name; });

TEST_F(PayrollUpload, CancelledOrUnwritableUploadChangesNothing) {
    addInstruction(u"622200001111222235"_s, u"张三"_s, u"1.00"_s, u"工资"_s, u"k1"_s);
    CDFGZBXWJ form;
    ui.cancelFile();
    button(form, "uploadButton")->click();
    EXPECT_TRUE(ui.messages().isEmpty());

    // A folder that does not exist: the failure is shown, never reported as success.
    ui.answerFile(file(u"missing/upload.xls"_s));
    ui.answerMessage();
    button(form, "uploadButton")->click();
    // Exactly one message over both attempts: none from the cancelled dialog and one from the
    // failed write. Its wording is left open, apart from not being empty and not claiming success.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(ui.lastMessage().text.isEmpty());
    EXPECT_FALSE(ui.lastMessage().text.startsWith(u"导出数据成功"_s));
    EXPECT_FALSE(QFile::exists(file(u"missing/upload.xls"_s)));
    EXPECT_EQ(listRows(form).size(), 1);
}

// Payees in the store, instructions entered, one changed, one deleted, the upload workbook
// written and read back.
TEST_F(PayrollUpload, WholeRoadFromEntryToUploadFileAndBack) {
    addPayee(u"622200001111222235"_s, u"张三"_s);
    addPayee(u"622200003333444456"_s, u"李四"_s);
    addPayee(u"622200005555666674"_s, u"王五"_s);
    CDFGZBXWJ form;

    // The entry dialog stays open after each saved instruction, so one modal answer enters all
    // three and then closes it. The combo index follows the order in which the payees were added.
    ui.answerModal([&](QDialog &d) {
        const QStringList amounts = {u"1000.5"_s, u"2000"_s, u"0.3"_s};
        for (int i = 0; i < 3; ++i) {
            child<QComboBox>(d, "accountCombo")->setCurrentIndex(i);
            QTest::keyClicks(child<QLineEdit>(d, "amountEdit"), amounts[i]);
            child<QLineEdit>(d, "remarkEdit")->setText(u"十二月工资"_s);
            button(d, "okButton")->click();
        }
        button(d, "closeButton")->click();
        return d.result();
    });
    // One success message for each instruction entered. They are queued before the click because
    // the dialog runs inside it.
    ui.answerMessages(3);
    button(form, "newButton")->click();

    // The third row is changed before the second is deleted; the other way round, index 2 would no
    // longer exist.
    selectRow(form, 2);
    ui.answerModal([&](QDialog &d) {
        typeInto(child<QLineEdit>(d, "amountEdit"), u"0.7"_s);
        child<QLineEdit>(d, "remarkEdit")->setText(u"年终奖"_s);
        button(d, "okButton")->click();
        return d.result();
    });
    ui.answerMessage();
    button(form, "modifyButton")->click();

    selectRow(form, 1);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();

    const QList<QStringList> kept = {
        {u"622200001111222235"_s, u"张三"_s, u"1000.50"_s, u"十二月工资"_s},
        {u"622200005555666674"_s, u"王五"_s, u"0.70"_s, u"年终奖"_s}};
    EXPECT_EQ(instructions(), kept);
    // Remembered so that the check after the import can tell newly stored rows from old ones that
    // were merely left in place.
    const QStringList oldKeys = keys();

    const QString path = file(u"dfdbx.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    // Two instructions remain, and 1000.50 + 0.70 gives 1001.20.
    EXPECT_EQ(readWorkbook(path).values.value(0).mid(0, 2), (QStringList{u"2"_s, u"1001.20"_s}));

    import(form, path);
    // The messages of the whole test in order, so a missing or additional one at any step shows up
    // here.
    EXPECT_EQ(
        ui.messages(),
        (QStringList{u"账号:622200001111222235添加成功"_s, u"账号:622200003333444456添加成功"_s,
                     u"账号:622200005555666674添加成功"_s, u"账号:622200005555666674\n修改成功！"_s,
                     u"确认删除此条信息？\n账号:622200003333444456\n账户名:李四"_s,
                     u"导出数据成功,共导出数据2条"_s, kImportQuestion, u"添加成功2行"_s}));
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"数据导入"_s));
    // The last prompt is the import summary and the one before it the question, which carries the
    // caption used for deleting.
    EXPECT_EQ(ui.prompts().at(ui.prompts().size() - 2).caption, Caption::of(u"删除"_s));
    EXPECT_EQ(instructions(), kept);
    const QStringList newKeys = keys();
    EXPECT_EQ(newKeys.size(), 2);
    // The contents are equal to those before the import, so only the new keys prove that the rows
    // were deleted and inserted again.
    EXPECT_FALSE(newKeys.contains(oldKeys[0]) || newKeys.contains(oldKeys[1]));
    EXPECT_EQ(listRows(form),
              (QList<QStringList>{
                  {u"1"_s, u"622200001111222235"_s, u"张三"_s, u"1000.50"_s, u"十二月工资"_s},
                  {u"2"_s, u"622200005555666674"_s, u"王五"_s, u"0.70"_s, u"年终奖"_s}}));

    // The imported rows can be deleted and changed like any others.
    selectRow(form, 0);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(instructions(), kept.mid(1));
}

// Each row tests one limit from inside or outside: accounts have 12 to 32 digits, a name has 1 to
// 200 characters and a remark 0 to 200. Rows that fail are skipped, and the import carries on with
// the next one.
TEST_F(PayrollUpload, ImportStoresTheRowsThatPassTheRowCheck) {
    const QString a12 = u"622200001111"_s, a32 = QString(32, u'6');
    const QList<QStringList> rows = {
        {u"1"_s, u"张三"_s, a12, u"0.01"_s, u"工资"_s},                // shortest account
        {u"2"_s, u"李四"_s, a32, u"100000000"_s, QString(200, u'注')}, // longest of each
        {u"3"_s, QString(200, u'名'), a12, u"3.456"_s, {}},            // empty remark passes
        {u"4"_s, u"王五"_s, u"62220000111"_s, u"1.00"_s, u"工资"_s},   // 11 digits
        {u"5"_s, u"王五"_s, QString(33, u'6'), u"1.00"_s, u"工资"_s},  // 33 digits
        {u"6"_s, u"王五"_s, u"62220000111a"_s, u"1.00"_s, u"工资"_s},  // not digits
        {u"7"_s, {}, a12, u"1.00"_s, u"工资"_s},                       // no name
        {u"8"_s, QString(201, u'名'), a12, u"1.00"_s, u"工资"_s},      // name too long
        {u"9"_s, u"王五"_s, a12, u"1.00"_s, QString(201, u'注')},      // remark too long
    };
    // The total of 0.00 does not match the amounts, and the rows are still expected to be stored:
    // the import does not hold the first row against the others.
    writeUpload(file(u"rows.xls"_s), u"9"_s, u"0.00"_s, rows);
    addInstruction(u"622200009999999998"_s, u"旧"_s, u"1.00"_s, u"旧"_s, u"old"_s);
    CDFGZBXWJ form;
    import(form, file(u"rows.xls"_s));
    // Failed rows are reported by sheet row, not by the number in column A: the row numbered 4 is
    // in sheet row 5.
    EXPECT_EQ(ui.lastMessage().text, u"添加成功3行\n失败行号:5,6,7,8,9,10"_s);
    // The old instruction is gone, since an import replaces the table. 3.456 is cut to 3.45, and
    // the upper bound is stored with two decimals.
    EXPECT_EQ(instructions(),
              (QList<QStringList>{{a12, u"张三"_s, u"0.01"_s, u"工资"_s},
                                  {a32, u"李四"_s, u"100000000.00"_s, QString(200, u'注')},
                                  {a12, QString(200, u'名'), u"3.45"_s, {}}}));
    EXPECT_EQ(listRows(form).size(), 3);
    EXPECT_EQ(listRows(form)[2][0], u"3"_s);
}

// An import that ends early or skips a row, with the messages and the stored rows it must leave
// behind.
struct RefusedImport {
    const char *name;
    QString file;              // made by make_workbooks.py, or not a workbook at all
    QStringList messages;      // after the question
    QList<QStringList> stored; // what the table holds afterwards
};

void PrintTo(const RefusedImport &c, std::ostream *os) {
    *os << c.name;
}

// The instruction in the table before the import: a workbook that is not read leaves it.
const QList<QStringList> kOld = {{u"622200009999999998"_s, u"旧"_s, u"1.00"_s, u"旧"_s}};

class PayrollImportRefusal : public PayrollUpload,
                             public testing::WithParamInterface<RefusedImport> {};

// Runs one import per case on a store that holds one old instruction, and compares messages,
// captions and what is left.
TEST_P(PayrollImportRefusal, EndsWithTheMessageAndKeepsTheRowsAbove) {
    const RefusedImport &c = GetParam();
    runPython(u"make_workbooks.py"_s, {store.path()});
    QFile text(file(u"not_a_workbook.xls"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("acctno,acctname\n");
    // Closing writes the buffered text to disk; the form would otherwise open an empty file.
    text.close();
    addInstruction(u"622200009999999998"_s, u"旧"_s, u"1.00"_s, u"旧"_s, u"old"_s);

    CDFGZBXWJ form;
    ui.answerFile(file(c.file));
    ui.answerMessage(MessageResult::Yes);
    // The number of answers comes from the case, because an import may show a different number of
    // messages after the question.
    ui.answerMessages(static_cast<int>(c.messages.size()));
    button(form, "importButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{kImportQuestion} + c.messages);
    // Skips the file dialog and the question. Of the remaining prompts only the summary has a
    // caption of its own; the error messages have none.
    for (const auto &prompt : ui.prompts().mid(2)) {
        EXPECT_EQ(prompt.caption, prompt.text.startsWith(u"添加成功"_s) ? Caption::of(u"数据导入"_s)
                                                                        : Caption::none());
    }
    EXPECT_EQ(instructions(), c.stored);
    EXPECT_EQ(listRows(form).size(), c.stored.size());
}

// The first three cases are refused before the table is emptied, so the old instruction stays. In
// EmptyLine the table has already been emptied and the first row stored when the empty line stops
// the import: that row remains, the old one does not come back, and no summary follows.
// NumberAccount only loses the bad row and runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Import, PayrollImportRefusal,
    testing::Values(
        RefusedImport{"NotAWorkbook", u"not_a_workbook.xls"_s, {u"打开Excel文件失败!"_s}, kOld},
        RefusedImport{"CountRowOnly", u"count_only.xlsx"_s, {u"导入数据文件格式错误"_s}, kOld},
        RefusedImport{
            "DateCell", u"date_cell.xlsx"_s, {u"excel格式错误，请将单元格设置成文本格式"_s}, kOld},
        RefusedImport{"EmptyLine",
                      u"empty_line.xlsx"_s,
                      {kRange},
                      {{u"622200001111222235"_s, u"张三"_s, u"1.00"_s, u"工资"_s}}},
        // A number in the account column reads with two decimals and fails the row check.
        RefusedImport{"NumberAccount",
                      u"number_account.xlsx"_s,
                      {u"添加成功1行\n失败行号:2"_s},
                      {{u"622200003333444456"_s, u"李四"_s, u"2.00"_s, u"工资"_s}}}),
    [](const testing::TestParamInfo<RefusedImport> &info) { return info.param.name; });

TEST_F(PayrollUpload, ImportCancelledOrDeclinedKeepsTheInstructions) {
    addInstruction(u"622200009999999998"_s, u"旧"_s, u"1.00"_s, u"旧"_s, u"old"_s);
    CDFGZBXWJ form;
    ui.cancelFile();
    button(form, "importButton")->click();
    // This file is never created. The question is still asked and is the only message, so
    // declining ends the import without any complaint about the file.
    ui.answerFile(file(u"any.xls"_s));
    ui.answerMessage(MessageResult::No);
    button(form, "importButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{kImportQuestion});
    // Comparing the key and not just the contents shows that the row was left in place rather than
    // stored again.
    EXPECT_EQ(keys(), QStringList{u"old"_s});
    EXPECT_EQ(listRows(form).size(), 1);
}

// A workbook that begins with an "ACCTNO" header is read from row 13, and row 13 is skipped like
// the count row; the summary counts what was stored, not the rows of the sheet.
TEST_F(PayrollUpload, ImportSummaryCountsTheRowsStored) {
    QList<QStringList> rows;
    // These eleven rows fill sheet rows 2 to 12, so the next one appended lands in row 13, which
    // is to be skipped. The rows after it are sheet rows 14 to 17.
    for (int r = 2; r <= 12; ++r)
        rows.append({u"header %1"_s.arg(r)});
    rows.append({u"1"_s, u"跳过"_s, u"622200001111222235"_s, u"1.00"_s, u"工资"_s});
    rows.append({u"2"_s, u"张三"_s, u"622200001111222235"_s, u"2.00"_s, u"工资"_s});
    rows.append({u"3"_s, u"李四"_s, u"6222"_s, u"3.00"_s, u"工资"_s});
    rows.append({u"4"_s, u"拒绝"_s, u"622200005555666674"_s, u"4.00"_s, u"工资"_s});
    rows.append({u"5"_s, u"王五"_s, u"622200003333444456"_s, u"5.00"_s, u"工资"_s});
    writeUpload(file(u"header.xls"_s), u"ACCTNO"_s, u"ACCTNAME"_s, rows);
    // The trigger fails the insert for one name only. That row passes the row check and is refused
    // by the store, which is a different path from the short account in row 15.
    store.exec(u"create trigger refuse before insert on SalaryExpenseFile "
               "when new.acctname = '拒绝' begin select raise(abort, 'refused'); end;"_s);

    CDFGZBXWJ form;
    ui.answerFile(file(u"header.xls"_s));
    ui.answerMessage(MessageResult::Yes);
    // One answer for the row the store refuses and one for the summary; the import helper queues
    // only one.
    ui.answerMessages(2);
    button(form, "importButton")->click();
    ASSERT_EQ(ui.messages().size(), 3);
    // Prompt 0 is the file dialog and prompt 1 the question, so the refused row is reported third,
    // before the summary.
    EXPECT_EQ(ui.prompts()[2].text, u"账号622200005555666674导入失败！"_s);
    EXPECT_EQ(ui.prompts()[2].caption, Caption::of(u"失败提示"_s));
    // Both kinds of failure share one list: 15 failed the row check and 16 was refused by the
    // store. Rows 14 and 17 make up the two stored, so the import went on after the refusal. Row
    // 13 counts neither as stored nor as failed.
    EXPECT_EQ(ui.lastMessage().text, u"添加成功2行\n失败行号:15,16"_s);
    EXPECT_EQ(instructions(),
              (QList<QStringList>{{u"622200001111222235"_s, u"张三"_s, u"2.00"_s, u"工资"_s},
                                  {u"622200003333444456"_s, u"王五"_s, u"5.00"_s, u"工资"_s}}));
    EXPECT_EQ(listRows(form).size(), 2);
}

} // namespace
