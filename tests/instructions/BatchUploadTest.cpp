/*
 * Drives the batch list form through writing its instructions to an upload workbook and reading
 * such a workbook back in. File choices, questions and message boxes are answered by a scripted
 * toolkit, whose answers are queued before the click that uses them, because a click returns only
 * when its dialogs are over. What the form writes is read by a separate Python script; what it
 * imports comes from the program's own writer, from a second script, or is plain text under a
 * workbook's name. Results are compared in three places: the messages shown, the rows of
 * BatchTransferFile and the rows of the list.
 */
#include "BatchTestSupport.h"
#include "SpreadsheetBridge.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Shown after a file has been picked and before it is read, so it comes first among the messages
// of an import, even when the file turns out not to be a workbook.
const QString kImportQuestion =
    u"文件导入时原有数据将被全部清空，请先用\"生成上传文件\"功能保存，请确认是否要继续?"_s;

// The first sheet of an .xls as an independent reader (python3-xlrd) sees it.
struct ReadBack {
    QStringList sheets;
    // Width of the used range, which counts formatted cells without text; it stays 0 when the
    // script's output cannot be parsed.
    int columns = 0;
    QList<QStringList> values; // every cell of the used range, row by row
    QStringList types;         // the distinct cell types of columns A to N
    QStringList formats;       // the distinct number formats of all cells
};

// Runs the reader script and unpacks its JSON: sheet names, column count, and for each cell a
// type, a value and a format. Output that is not a JSON object gives an empty result rather than a
// crash, so callers check the row count or use value() before they index.
ReadBack readWorkbook(const QString &path) {
    const QJsonObject book =
        QJsonDocument::fromJson(runPython(u"read_workbook.py"_s, {path})).object();
    ReadBack result;
    for (const QJsonValue &name : book[u"sheets"_s].toArray())
        result.sheets.append(name.toString());
    result.columns = book[u"ncols"_s].toInt();
    // Keeps distinct texts in the order they are first met. A single cell with another format
    // therefore adds a second entry and breaks a comparison with a one-element list.
    const auto add = [](QStringList &list, const QString &text) {
        if (!list.contains(text))
            list.append(text);
    };
    for (const QJsonValue &row : book[u"rows"_s].toArray()) {
        QStringList values;
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            // The cell's value is appended further down, so the size is still this cell's column
            // index: 0 to 13 are A to N. Column O is left out of the types, but its format is
            // recorded like the others.
            if (values.size() < 14)
                add(result.types, c[u"type"_s].toString());
            values.append(c[u"value"_s].toString());
            add(result.formats, c[u"format"_s].toString());
        }
        result.values.append(values);
    }
    return result;
}

// An instruction of the upload file: the fourteen texts from PAY_ACCTNO to REMARK.
QStringList transfer(const QString &payer, const QString &amount, const QString &remark = u"一月"_s,
                     const QString &revType = u"0"_s, const QString &currency = u"CNY"_s) {
    // Tests change single fields by position, so the order matters: 0 is the payer account, 1 its
    // name, 2 the payee account, 5 the bank number, 6 REV_TYPE, 8 the amount and 13 the remark.
    // The key is not among them; a test that stores the row directly puts one in front.
    return {payer,
            u"甲公司"_s,
            u"622800000001"_s,
            u"李四"_s,
            u"中国工商银行北京分行"_s,
            u"102100000005"_s,
            revType,
            currency,
            amount,
            u"1"_s,
            u"0"_s,
            u"1"_s,
            u"货款"_s,
            remark};
}

// Adds to the batch fixture a path next to the test's store, the usual run of answers for an
// import, and a way to produce workbooks without going through the form.
class BatchUpload : public BatchTest {
protected:
    QString file(const QString &name) const { return store.path() + u'/' + name; }

    // Answers the open dialog, the question and the outcome, and clicks "上传文件导入".
    void import(CPLZZWJ &form, const QString &path, int messages = 1) {
        // The queue has to follow the order of the prompts: file, question, outcome. The parameter
        // messages counts just the boxes after the question, two for instance when a refused row
        // is reported before the summary.
        ui.answerFile(path);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessages(messages);
        button(form, "importButton")->click();
    }

    // An upload workbook of text cells, as the program writes them.
    void writeUpload(const QString &path, const QString &count, const QString &total,
                     const QList<QStringList> &rows) {
        // Keys are positions from 0, and the count row comes first in the sheet, so rows[i] lands
        // in sheet row i + 2. The failed row numbers expected in the import tests follow from
        // this.
        std::map<int, RowList> sheet;
        for (qsizetype i = 0; i < rows.size(); ++i)
            sheet.emplace(static_cast<int>(i), rows[i]);
        // Count and total are written as given, not worked out from the rows, so a test can put a
        // total in the file that does not match its amounts.
        WriteWorkbook(true, path, u"批量转账文件"_s, 0, count, total, sheet);
    }
};

TEST_F(BatchUpload, ImportOpensWhereTheLastUploadFileWasWritten) {
    // With no instruction stored the form reports a failure and writes no file, so there would be
    // no folder to remember.
    addInstruction(QStringList{u"k0"_s} + transfer(u"110000000001"_s, u"2.50"_s));
    CPLZZWJ form;
    // A folder other than the store's, so that the match at the end cannot come from a default
    // that happens to point there.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ui.answerFile(elsewhere.filePath(u"plzzwj.xls"_s));
    ui.answerMessage();
    button(form, "uploadButton")->click();
    // Cancelling ends the import before the question. That leaves three prompts in all: the save
    // dialog, its outcome and this open dialog.
    ui.cancelFile();
    button(form, "importButton")->click();
    ASSERT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(ui.prompts()[2].kind, ScriptedToolkit::Prompt::Kind::OpenFile);
    EXPECT_EQ(ui.prompts()[2].folder, elsewhere.path());
}

TEST_F(BatchUpload, FileHoldsCountExactTotalAndTheCodesOfEveryInstruction) {
    // One in-bank and two out-of-bank instructions. 1.00 + 2.50 + 0.10 gives the total 3.60
    // expected in B1, and the three rows give the 3 in A1.
    const QList<QStringList> stored = {
        {u"110000000001"_s, u"甲公司"_s, u"621000000001"_s, u"张三"_s, u"TOLVA"_s, kOwnBankCode,
         u"1"_s, u"CNY"_s, u"1.00"_s, u"0"_s, u"0"_s, u"0"_s, u"货款"_s, u"一月"_s},
        transfer(u"110000000002"_s, u"2.50"_s),
        {u"220000000002"_s, u"乙公司"_s, u"622800000002"_s, u"王五"_s, u"中国农业银行上海分行"_s,
         u"103100000026"_s, u"0"_s, u"CNY"_s, u"0.10"_s, u"0"_s, u"0"_s, u"0"_s, u"运费"_s,
         u"三月"_s}};
    for (qsizetype i = 0; i < stored.size(); ++i)
        addInstruction(QStringList{u"k%1"_s.arg(i)} + stored[i]);
    CPLZZWJ form;
    const QString path = file(u"upload.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();

    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::SaveFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelSaveFilter);
    EXPECT_EQ(ui.prompts()[0].fileName,
              u"plzzwj-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s);
    EXPECT_EQ(ui.lastMessage().text, u"导出数据成功,共导出数据3条"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::none());

    const ReadBack book = readWorkbook(path);
    // value() turns a missing sheet into an empty string, so the expectation fails instead of the
    // access going out of range.
    EXPECT_EQ(book.sheets.value(0), u"批量转账文件"_s);
    // Text cells from A1 to column O of the last row; nothing written in column O.
    EXPECT_EQ(book.columns, 15);
    // "@" is the spreadsheet format for text. One entry means that blank cells carry it as well as
    // filled ones.
    EXPECT_EQ(book.formats, QStringList{u"@"_s});
    // The order is that of first appearance: A1 holds text, and C1 is the first blank cell.
    EXPECT_EQ(book.types, (QStringList{u"text"_s, u"blank"_s}));
    // Stops here on a wrong count, because the loop below indexes sheet rows up to 3.
    ASSERT_EQ(book.values.size(), 4);
    EXPECT_EQ(book.values[0].mid(0, 3), (QStringList{u"3"_s, u"3.60"_s, QString()}));
    // Sheet row 0 is the count row, so stored[r - 1] belongs to row r.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(book.values[r].mid(0, 14), stored[r - 1]);
        EXPECT_EQ(book.values[r].value(14), QString());
    }
    EXPECT_EQ(listRows(form).size(), 3);
}

TEST_F(BatchUpload, NothingToWriteIsToldAfterTheFileWasChosen) {
    CPLZZWJ form;
    ui.answerFile(file(u"empty.xls"_s));
    ui.answerMessage();
    button(form, "uploadButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{u"导出数据失败，没有导出数据"_s});
    EXPECT_EQ(ui.lastMessage().caption, Caption::empty());
    // Picking a name in the save dialog must not leave an empty file behind when there is nothing
    // to export.
    EXPECT_FALSE(QFile::exists(file(u"empty.xls"_s)));
}

// Payers, payees of both kinds and purposes in the store; instructions entered (in-bank, and
// out-of-bank with the bank from the payee record and from the lookup), one changed, one deleted;
// the upload workbook written and read back.
TEST_F(BatchUpload, WholeRoadFromEntryToUploadFileAndBack) {
    addPayer(u"110000000001"_s, u"甲公司"_s);
    addPayer(u"220000000002"_s, u"乙公司"_s);
    // The kind decides which payees the entry dialog offers. In-bank, index 0 is 张三; after the
    // switch to out-of-bank, index 0 is 李四 and index 1 is 王五.
    addPayee(u"621000000001"_s, u"张三"_s, 1);
    addPayee(u"622800000001"_s, u"李四"_s, 0, u"102100000005"_s, u"中国工商银行北京分行"_s);
    // Has no bank on record, so its instruction needs the bank lookup before it can be stored.
    addPayee(u"622800000002"_s, u"王五"_s, 0);
    addPurpose(u"货款"_s);
    addPurpose(u"工资"_s);
    CPLZZWJ form;

    // Queued now and run when the click on newButton opens the dialog; the three instructions are
    // entered during that one click.
    ui.answerModal([&](QDialog &d) {
        const auto enter = [&](int payer, int payee, const QString &amount, const QString &remark) {
            child<QComboBox>(d, "payerAccountCombo")->setCurrentIndex(payer);
            child<QComboBox>(d, "payeeAccountCombo")->setCurrentIndex(payee);
            // Typing adds to what the field already holds. This works for repeated entries because
            // the dialog empties itself after storing an instruction.
            QTest::keyClicks(child<QLineEdit>(d, "amountEdit"), amount);
            child<QComboBox>(d, "purposeCombo")->setCurrentIndex(0);
            child<QLineEdit>(d, "remarkEdit")->setText(remark);
        };
        enter(0, 0, u"1000.5"_s, u"一月"_s);
        button(d, "okButton")->click();
        radio(d, "outOfBankRadio")->click();
        enter(1, 0, u"2000"_s, u"二月"_s);
        button(d, "okButton")->click();
        enter(1, 1, u"0.3"_s, u"三月"_s);
        // The lookup opens from within the entry dialog, so its answer is queued during the outer
        // one, just before the click that needs it.
        answerBankLookup(ui);
        button(d, "bankButton")->click();
        // Out-of-bank starts as urgent; this choice is why URGENT is expected as 0 in the last
        // kept row.
        radio(d, "normalRadio")->click();
        button(d, "okButton")->click();
        button(d, "closeButton")->click();
        return d.result();
    });
    button(form, "newButton")->click();
    ASSERT_EQ(listRows(form).size(), 3);

    // The third: another amount and purpose.
    selectRow(form, 2);
    ui.answerModal([&](QDialog &d) {
        typeInto(child<QLineEdit>(d, "amountEdit"), u"0.7"_s);
        child<QComboBox>(d, "purposeCombo")->setCurrentIndex(1);
        button(d, "okButton")->click();
        return d.result();
    });
    button(form, "modifyButton")->click();
    // The second goes.
    selectRow(form, 1);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();

    const QList<QStringList> kept = {
        {u"110000000001"_s, u"甲公司"_s, u"621000000001"_s, u"张三"_s, u"TOLVA"_s, kOwnBankCode,
         u"1"_s, u"CNY"_s, u"1000.50"_s, u"0"_s, u"0"_s, u"0"_s, u"货款"_s, u"一月"_s},
        {u"220000000002"_s, u"乙公司"_s, u"622800000002"_s, u"王五"_s, kPickedBank, kPickedBankNo,
         u"0"_s, u"CNY"_s, u"0.70"_s, u"0"_s, u"0"_s, u"0"_s, u"工资"_s, u"三月"_s}};
    EXPECT_EQ(instructions(), kept);
    // Taken before the import, to show afterwards that the rows came back under new keys.
    const QStringList oldKeys = keys();

    const QString path = file(u"plzzwj.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    const ReadBack book = readWorkbook(path);
    // 1000.50 + 0.70 = 1001.20; the deleted 2000.00 is not in the sum.
    EXPECT_EQ(book.values.value(0).mid(0, 2), (QStringList{u"2"_s, u"1001.20"_s}));
    EXPECT_EQ(book.values.value(2).mid(0, 14), kept[1]);

    import(form, path);
    // Holds the message boxes since the start of the test. Entering and changing instructions
    // added none, and file dialogs are not counted among them.
    EXPECT_EQ(
        ui.messages(),
        (QStringList{
            u"确认删除此条信息？\n付款账号:220000000002\n收款账号:622800000001\n转账金额:2000.00"_s,
            u"导出数据成功,共导出数据2条"_s, kImportQuestion, u"添加成功2行,失败0行"_s}));
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"数据导入"_s));
    EXPECT_EQ(instructions(), kept);
    const QStringList newKeys = keys();
    EXPECT_EQ(newKeys.size(), 2);
    EXPECT_FALSE(newKeys.contains(oldKeys[0]) || newKeys.contains(oldKeys[1]));
    EXPECT_EQ(listRows(form).size(), 2);
    EXPECT_EQ(listRows(form)[1].mid(0, 4),
              (QStringList{u"2"_s, u"220000000002"_s, u"乙公司"_s, u"行外"_s}));

    // The imported rows can be changed and deleted like any others.
    selectRow(form, 1);
    ui.answerModal([&](QDialog &d) {
        typeInto(child<QLineEdit>(d, "amountEdit"), u"9"_s);
        button(d, "okButton")->click();
        return d.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_EQ(instructions().value(1).value(8), u"9.00"_s);
    selectRow(form, 0);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    // The row left is the one changed just before, still under its imported key: changing an
    // instruction does not give it a new one.
    EXPECT_EQ(keys(), newKeys.mid(1));
}

TEST_F(BatchUpload, ImportStoresTheRowsThatPassTheRowCheck) {
    // Account numbers of 12 and 32 digits are the accepted limits; rows further down try 11 and
    // 33.
    const QString a12 = u"110000000001"_s, a32 = QString(32, u'6');
    QStringList longest = transfer(a32, u"100000000"_s, QString(200, u'注'));
    longest[1] = QString(200, u'名');
    longest[2] = a32;
    longest[5] = a32;
    QStringList anyDigit = transfer(a12, u"1"_s, u"五月"_s, u"7"_s);
    QStringList shortBankNo = transfer(a12, u"1"_s);
    shortBankNo[5] = u"10210000000"_s;
    // Index i is sheet row i + 2. The first three pass, and the other eleven are rows 5 to 15 in
    // the message.
    const QList<QStringList> rows = {
        transfer(a12, u"3.456"_s),                          // stored as 3.45
        longest,                                            // the longest of each
        anyDigit,                                           // any single digit is a code
        transfer(u"11000000000"_s, u"1"_s),                 // 11 digits
        transfer(QString(33, u'1'), u"1"_s),                // 33 digits
        shortBankNo,                                        // bank number of 11 digits
        transfer(a12, u"1"_s, u"一月"_s, u"10"_s),          // REV_TYPE of two digits
        transfer(a12, u"1"_s, u"一月"_s, u"0"_s, u"USD"_s), // another currency
        transfer(a12, u"1"_s, QString()),                   // empty remark
        transfer(a12, u"1"_s, QString(201, u'注')),         // remark of 201
        transfer(a12, u"0"_s),                              // amount 0
        transfer(a12, QString()),                           // amount empty
        transfer(a12, u"1,000"_s),                          // not an amount
        transfer(a12, u".5"_s),                             // leading point
    };
    writeUpload(file(u"rows.xls"_s), u"14"_s, u"0.00"_s, rows);
    addInstruction(QStringList{u"old"_s} + transfer(a12, u"1.00"_s));
    CPLZZWJ form;
    import(form, file(u"rows.xls"_s));
    // A bank number of 32 digits passes the row check but is no clearing number: stored, and
    // named (sheet row 3).
    EXPECT_EQ(ui.messages(),
              (QStringList{kImportQuestion,
                           u"添加成功3行,失败11行\n失败行号:5,6,7,8,9,10,11,12,13,14,15\n"
                           u"联行号校验位不符行号:3"_s}));
    // Further decimals are cut, not rounded: 3.456 becomes 3.45, where rounding would give 3.46.
    QStringList normalised = rows[0];
    normalised[8] = u"3.45"_s;
    QStringList longestStored = longest;
    longestStored[8] = u"100000000.00"_s;
    QStringList anyDigitStored = anyDigit;
    anyDigitStored[8] = u"1.00"_s;
    EXPECT_EQ(instructions(), (QList<QStringList>{normalised, longestStored, anyDigitStored}));
    EXPECT_EQ(listRows(form).size(), 3);
    // REV_TYPE 7 is listed as 行内, while 0 is listed as 行外.
    EXPECT_EQ(listRows(form)[2].mid(0, 4), (QStringList{u"3"_s, a12, u"甲公司"_s, u"行内"_s}));
}

// One import that ends in an unusual way. The number of messages also tells how many answers are
// queued after the question.
struct OddImport {
    const char *name;
    QString file;         // made by make_workbooks.py, or not a workbook at all
    QStringList messages; // after the question
    int stored;           // instructions in the table afterwards
    bool oldKept;         // whether the instruction of before is one of them
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from BatchUpload.
class BatchImportOdd : public BatchUpload, public testing::WithParamInterface<OddImport> {};

// A workbook that is not read leaves the table as it was; one that is read replaces it.
TEST_P(BatchImportOdd, EndsWithTheMessage) {
    const OddImport &c = GetParam();
    runPython(u"make_workbooks.py"_s, {store.path()});
    // Plain text under an .xls name, so it is the content and not the name that makes opening
    // fail.
    QFile text(file(u"not_a_workbook.xls"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("PAY_ACCTNO,PAY_ACCTNAME\n");
    text.close();
    addInstruction(QStringList{u"old"_s} + transfer(u"119999999999"_s, u"1.00"_s));

    CPLZZWJ form;
    import(form, file(c.file), int(c.messages.size()));
    EXPECT_EQ(ui.messages(), QStringList{kImportQuestion} + c.messages);
    EXPECT_EQ(instructions().size(), c.stored);
    // The row count alone cannot tell a kept table from a replaced one: NumberAccount also ends
    // with one row, but a new one. The key "old" settles it.
    EXPECT_EQ(keys().contains(u"old"_s), c.oldKept);
    EXPECT_EQ(listRows(form).size(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Import, BatchImportOdd,
    testing::Values(
        OddImport{"NotAWorkbook", u"not_a_workbook.xls"_s, {u"打开Excel文件失败!"_s}, 1, true},
        OddImport{"CountRowOnly", u"batch_count_only.xlsx"_s, {u"添加成功0行,失败0行"_s}, 0, false},
        OddImport{"DateCell",
                  u"batch_date_cell.xlsx"_s,
                  {u"excel格式错误，请将单元格设置成文本格式"_s},
                  1,
                  true},
        // A number in the account column reads with two decimals and fails the row check.
        OddImport{"NumberAccount",
                  u"batch_number_account.xlsx"_s,
                  {u"添加成功1行,失败1行\n失败行号:2"_s},
                  1,
                  false}),
    [](const testing::TestParamInfo<OddImport> &info) { return info.param.name; });

TEST_F(BatchUpload, ImportRowRefusedByTheStoreIsToldAndCounted) {
    writeUpload(file(u"three.xls"_s), u"3"_s, u"6.00"_s,
                {transfer(u"110000000001"_s, u"1"_s), transfer(u"110000000002"_s, u"2"_s),
                 transfer(u"110000000003"_s, u"3"_s)});
    // SQLite's raise(abort) undoes just the refused insert, so the rows before it stay and the
    // import can go on. The refused payer is second in the list, hence sheet row 3.
    store.exec(u"create trigger refuse before insert on BatchTransferFile "
               "when new.PAY_ACCTNO = '110000000002' begin select raise(abort, 'refused'); end;"_s);
    CPLZZWJ form;
    import(form, file(u"three.xls"_s), 2);
    EXPECT_EQ(ui.messages(), (QStringList{kImportQuestion, u"账号110000000002添加失败！"_s,
                                          u"添加成功2行,失败1行\n失败行号:3"_s}));
    // Prompts 0 and 1 are the open dialog and the question; 2 is the refusal and 3 the summary.
    EXPECT_EQ(ui.prompts()[2].caption, Caption::of(u"失败提示"_s));
    EXPECT_EQ(instructions().size(), 2);
    EXPECT_EQ(listRows(form).size(), 2);
}

TEST_F(BatchUpload, ImportCancelledOrDeclinedKeepsTheInstructions) {
    addInstruction(QStringList{u"old"_s} + transfer(u"110000000001"_s, u"1.00"_s));
    CPLZZWJ form;
    ui.cancelFile();
    button(form, "importButton")->click();
    // No such file exists. Answering 否 ends the import before it is read, so no message about
    // opening it follows.
    ui.answerFile(file(u"any.xls"_s));
    ui.answerMessage(MessageResult::No);
    button(form, "importButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{kImportQuestion});
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"删除"_s));
    EXPECT_EQ(keys(), QStringList{u"old"_s});
    EXPECT_EQ(listRows(form).size(), 1);
}

} // namespace
