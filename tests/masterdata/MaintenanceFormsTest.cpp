// What the four maintenance forms do alike, each behaviour once, as a table of cases over the
// forms: opening, selecting, resetting, the live account check, Add's refusals and success,
// Delete's and Modify's questions and outcomes, import and export. What each form does on its
// own is in its own file.
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CHKYTWH.h"
#include "CSKZHWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

namespace {

// --- The forms --------------------------------------------------------------------------------

// One form as the tables drive it. A record is given by its field texts (account and name, or
// the purpose); the store's rows and the list's rows of it follow from them.
struct FormKind {
    // Becomes part of the test names built by CaseName, so it may hold only ASCII letters, digits
    // and underscores, as GoogleTest demands.
    const char *name;
    // Makes a fresh form over whatever the store holds at that moment, so records, dropped tables
    // and the like must be in place before it is called.
    std::function<std::unique_ptr<QWidget>()> make;
    // Put into SQL as it stands, without quoting: by the inserts, by stored() and by the trigger
    // that refuse() creates.
    QString table;
    // storedOf must give as many values as there are columns here, and in the same order, because
    // stored() rows are compared with its result as whole lists.
    QString columns;   // the stored columns compared, in the table's order
    // When it is empty, the tests of Add and Modify skip their look at the key.
    QString keyColumn; // empty: the record has no key of its own
    QStringList headers;
    // Compared as one string with what enabledButtons() gives, so the order of the captions and
    // the single spaces between them count.
    QString idle;     // the enabled buttons with no row selected
    QString selected; // with a row selected
    int fieldLength;  // the first field's maximum length
    // The insert of a record with the key "k<i>".
    std::function<QString(const QStringList &fields, int i)> insert;
    // The columns above for a record (field texts as stored).
    std::function<QStringList(const QStringList &fields)> storedOf;
    // The list's columns after "序号".
    std::function<QStringList(const QStringList &fields)> listedOf;
    // The tests reach for seeds 0, 1 and 2 by index and mostly work on the second, so there must
    // be three, and their first fields must differ or the duplicate tests would strike.
    QList<QStringList> seeds; // three records
    QString confirmDelete;    // Delete's question
};

// Reset is missing here even if the fields still hold texts after the selection was cleared; it
// appears only with a selected row, or after a Reset that kept one.
const QString kAccountIdle = u"新增 导入Excel 导出Excel"_s;
const QString kAccountSelected = u"删除 修改 重置 导入Excel 导出Excel"_s;
// Messages are compared as caption, bar, text. The texts below that begin with the bar belong to
// message boxes without a caption.
const QString kConfirmUpdate = u"更新|确认更新此条信息？"_s;
const QString kSpecialChars = u"|输入中包含特殊字符,请更改输入正确值"_s;
const QString kModifiedExists = u"|修改后的账号已经存在维护列表，请选择该账号进行修改"_s;
const QString kCheckAndConfirm = u"删除选中数据，请核对并确认是否要继续？"_s;

// Card numbers that pass their check, so that no form asks about them.
const QStringList kAccounts{u"6222000011112009"_s, u"6222000011112017"_s, u"6222000011112223"_s};

// Serves as storedOf and listedOf where the table and the list hold a record's field texts
// unchanged.
QStringList same(const QStringList &fields) {
    return fields;
}

// A form of two fields, account and name, stored as they are with a key of their own.
template <typename Form>
FormKind TwoFieldForm(const char *name, const QString &table, const QStringList &headers,
                      const QList<QStringList> &seeds) {
    // The members are filled by position, so a member added to or moved within FormKind must be
    // added or moved here and in the two forms written out below.
    return {name,
            [] { return std::make_unique<Form>(); },
            table,
            u"acctno, acctname"_s,
            u"serseq_no"_s,
            headers,
            kAccountIdle,
            kAccountSelected,
            32,
            [table](const QStringList &f, int i) {
                // Captures the table name by value, because the function outlives this call. The
                // first arg() fills three places in one pass and the second fills the place left
                // over: record 2 of the payer form ends in '乙公司','k2'. Texts go in unescaped, so a
                // seed must hold neither a single quote nor a place marker such as %1.
                return u"insert into %1 values('%2','%3','k%4');"_s.arg(table, f[0], f[1]).arg(i);
            },
            same,
            same,
            seeds,
            kCheckAndConfirm};
}

// Copies the button and question constants while it is initialised. Within one source file that
// happens from top to bottom, so this and the other forms must stay below those constants.
const FormKind kPayer = TwoFieldForm<CFKZHWH>(
    "Payer", u"PayAccountMaintain"_s, {u"序号"_s, u"付款账号"_s, u"付款户名"_s},
    {{kAccounts[0], u"甲公司"_s}, {kAccounts[1], u"乙公司"_s}, {kAccounts[2], u"丙公司"_s}});

// The in-bank list, which the form opens on.
const FormKind kPayee{
    "Payee",
    [] { return std::make_unique<CSKZHWH>(); },
    u"ReceiptAccountMaintain"_s,
    u"REC_ACCTNO, REC_ACCTNAME, CUST_TYPE, PUN_BANKNO, PUN_BANKNAME"_s,
    u"SERSEQ_NO"_s,
    {u"序号"_s, u"收款方账号"_s, u"收款方户名"_s, u"收款方开户行"_s},
    kAccountIdle,
    kAccountSelected,
    32,
    [](const QStringList &f, int i) {
        // The fixed values 1, '' and '' mark an in-bank payee without a bank number or bank name.
        // The other-bank records that some cases add have 0 and both bank texts instead.
        return u"insert into ReceiptAccountMaintain values('%1','%2',1,'','','k%3');"_s
            .arg(f[0], f[1])
            .arg(i);
    },
    [](const QStringList &f) {
        // Adds the three fixed values of the insert above, so that two field texts grow to the
        // five columns compared. The list shows just one of them, the empty bank name, hence the
        // single empty text in the next function.
        return f + QStringList{u"1"_s, u""_s, u""_s};
    },
    [](const QStringList &f) { return f + QStringList{u""_s}; },
    {{kAccounts[0], u"甲公司"_s}, {kAccounts[1], u"乙公司"_s}, {kAccounts[2], u"丙公司"_s}},
    u"删除选中数据，请确认是否要继续？"_s,
};

// Its own order of checks differs from the payer form's although both are described by the same
// template; the case tables below spell out the differences.
const FormKind kPayrollPayee = TwoFieldForm<CGZBXWH>(
    "PayrollPayee", u"SalaryExpenseMaintenance"_s, {u"序号"_s, u"收款账号"_s, u"收款户名"_s},
    {{kAccounts[0], u"张三"_s}, {kAccounts[1], u"李四"_s}, {kAccounts[2], u"王五"_s}});

// One untrimmed field, which is the key of its rows; no import or export.
const FormKind kPurpose{
    "Purpose",
    [] { return std::make_unique<CHKYTWH>(); },
    u"purpose"_s,
    u"purpose"_s,
    QString(),
    {u"序号"_s, u"汇款用途"_s},
    u"新增"_s,
    u"删除 修改 重置"_s,
    32767, // QLineEdit's own: no limit of the form's
    [](const QStringList &f, int) { return u"insert into purpose values('%1');"_s.arg(f[0]); },
    same,
    same,
    {{u"货款"_s}, {u"工资"_s}, {u"房租"_s}},
    kCheckAndConfirm,
};

// The three forms with account numbers, import and export.
const FormKind *const kAccountForms[] = {&kPayer, &kPayee, &kPayrollPayee};
// Holds pointers, so the cases share the four descriptions instead of copying them, and a case can
// be told apart by its form's name alone.
const FormKind *const kAllForms[] = {&kPayer, &kPayee, &kPayrollPayee, &kPurpose};

// --- The fixture ------------------------------------------------------------------------------

template <typename Case> class FormTable : public ::testing::TestWithParam<Case> {
protected:
    // Needs a pointer member named form in each case type. The base class depends on the template
    // parameter, so GetParam is found only through this->.
    const FormKind &kind() const { return *this->GetParam().form; }

    // Gives the records the keys k1, k2 and k3 in the order of the seeds; the Modify test relies
    // on the second one having k2. Call it before open(), since the form lists what it finds when
    // it is made, and before refuse("insert"), which would stop it.
    void seedThree() {
        for (int i = 0; i < kind().seeds.size(); ++i)
            store.exec(kind().insert(kind().seeds[i], i + 1));
    }
    // Builds the form and looks up its controls anew. An earlier form is destroyed first, and c
    // and fields, which point into the form, are refreshed right after the new one exists.
    // Messages shown while the form opens need their answers queued before this call.
    void open() {
        form.reset();
        form = kind().make();
        c = ControlsOf(*form);
        fields.clear();
        // The order of the names fixes the order of fields: account then name, or the purpose
        // alone. So fields[0] is the account or the purpose, and fields.last() the name or the
        // purpose, which lets one test body serve forms with one and two fields.
        for (const char *name : {"accountEdit", "nameEdit", "purposeEdit"}) {
            if (auto *field = form->findChild<QLineEdit *>(QString::fromLatin1(name)))
                fields.append(field);
        }
        ASSERT_FALSE(fields.isEmpty());
    }
    // Makes the store fail on purpose. The trigger aborts each such statement on the form's table
    // before it changes a row, so the form meets a real database error. refuse("delete") on the
    // payer form creates refuse_delete before delete on PayAccountMaintain. Reading still works,
    // so stored() can check the outcome.
    void refuse(const char *operation) {
        store.exec(u"create trigger refuse_%1 before %1 on %2 "
                   "begin select raise(abort, 'refused'); end;"_s.arg(QLatin1String(operation),
                                                                      kind().table));
    }
    // Reads the table itself, not the form's list. Ordering by rowid gives the order of insertion,
    // which is what the expected lists are written in; without it SQLite promises no order.
    QList<QStringList> stored() const {
        return store.rows(u"select %1 from %2 order by rowid"_s.arg(kind().columns, kind().table));
    }
    // What stored() gives right after seedThree(), and again after any command that was refused,
    // declined or failed, as long as no further record was added.
    QList<QStringList> storedSeeds() const {
        QList<QStringList> rows;
        for (const QStringList &seed : kind().seeds)
            rows.append(kind().storedOf(seed));
        return rows;
    }
    // The list's rows of these records, numbered from 1.
    QList<QStringList> listed(const QList<QStringList> &records) const {
        // The number comes from the rows gathered so far, so it restarts at 1 with each call: when
        // the second of three records is deleted, the third is expected as number 2, not 3.
        QList<QStringList> rows;
        for (const QStringList &record : records)
            rows.append(QStringList{QString::number(rows.size() + 1)} + kind().listedOf(record));
        return rows;
    }
    // Message boxes only. File dialogs are left out, so an index into this list can differ from
    // one into ui.prompts().
    QStringList shown() const { return MessagesWithCaptions(ui); }
    // A text missing from the list counts as empty, so a short list clears the remaining fields.
    // The texts are set at once, not typed, which is how an account with a letter inside gets past
    // the live check to the tests of Add and Modify.
    void fill(const QStringList &texts) {
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(texts.value(i));
    }
    QStringList fieldTexts() const {
        QStringList texts;
        for (QLineEdit *field : fields)
            texts.append(field->text());
        return texts;
    }
    // Joined without a separator, the texts give an empty string only if no field holds anything,
    // not even a space.
    bool fieldsEmpty() const { return fieldTexts().join(QString()).isEmpty(); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // form goes while the toolkit that answers it and the store it reads are still there.
    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<QWidget> form;
    // Points into the form, as fields does. Both are valid only between open() and the next
    // open().
    FormControls c;
    QList<QLineEdit *> fields;
};

// The test's name: the form's, then the case's label where a form has several.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    // Gives for example Payer_NoAccount, or just Payer without a label. GoogleTest wants the names
    // within a suite to differ, so a form that occurs twice in a table needs labels there.
    std::string name = info.param.form->name;
    if (info.param.label && *info.param.label)
        name += std::string("_") + info.param.label;
    return name;
}

// The constraint limits this printer to case types with a form that has a name. Without it the
// template would offer itself for any type printed from this namespace.
template <typename Case>
requires requires(const Case &c) {
    c.form->name;
}
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.form->name << (c.label ? std::string(" ") + c.label : std::string());
}

// A table of cases: the suite, the type of its cases, the cases.
#define FORM_TABLE(Suite, Case, cases)                                                             \
    class Suite : public FormTable<Case> {};                                                       \
    INSTANTIATE_TEST_SUITE_P(Forms, Suite, testing::ValuesIn(cases), CaseName<Case>)

// The case type for tests that need nothing but the form. The label stays null, yet must exist,
// because CaseName and PrintTo read it.
struct OfForm {
    const FormKind *form;
    const char *label = nullptr;
};

// Takes a range of form pointers, so the same function serves the list of three account forms and
// the list of all four.
std::vector<OfForm> Each(const FormKind *const *begin, const FormKind *const *end) {
    std::vector<OfForm> cases;
    for (auto it = begin; it != end; ++it)
        cases.push_back({*it});
    return cases;
}

// --- Open, select, reset ----------------------------------------------------------------------

FORM_TABLE(Opening, OfForm, Each(std::begin(kAllForms), std::end(kAllForms)));

// Also proves that opening is silent: with a readable store no message or question comes up.
TEST_P(Opening, ListsTheStoredRecordsNumberedFromOne) {
    seedThree();
    open();
    EXPECT_EQ(c.headers(), kind().headers);
    EXPECT_EQ(c.rows(), listed(kind().seeds));
    EXPECT_EQ(c.enabledButtons(), kind().idle);
    // For the purpose form this is the limit of any plain QLineEdit, so the check would notice if
    // the form began to set its own.
    EXPECT_EQ(fields[0]->maxLength(), kind().fieldLength);
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

// The table is dropped before the form exists, so its first read fails inside open(). That is why
// the answer is queued ahead of open() and not after it.
TEST_P(Opening, AStoreThatCannotBeReadIsToldAndListsNothing) {
    store.exec(u"drop table %1;"_s.arg(kind().table));
    ui.answerMessage();
    open();
    EXPECT_EQ(c.list->rowCount(), 0);
    EXPECT_EQ(c.enabledButtons(), kind().idle);
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|数据读取失败!"_s});
}

TEST_P(Opening, SelectionFillsTheFieldsAndSwitchesTheButtons) {
    seedThree();
    open();
    c.list->selectRow(1);
    EXPECT_EQ(fieldTexts(), kind().seeds[1]);
    EXPECT_EQ(c.enabledButtons(), kind().selected);

    // Losing the selection changes the buttons but not the fields. A clerk can so take a record's
    // texts as the start of a new one, as Add is enabled again.
    c.list->clearSelection();
    EXPECT_EQ(c.enabledButtons(), kind().idle);
    EXPECT_EQ(fieldTexts(), kind().seeds[1]) << "the fields keep their texts";
    EXPECT_TRUE(ui.prompts().isEmpty());
}

struct ResetCase {
    const FormKind *form;
    const char *label;
    // The row is still selected at that point, yet the forms differ: those with accounts offer Add
    // in place of Delete and Modify, while the purpose form leaves its buttons as they were.
    QString buttons; // enabled after the reset
};

const ResetCase kResetCases[] = {
    {&kPayer, nullptr, u"新增 重置 导入Excel 导出Excel"_s},
    {&kPayee, nullptr, u"新增 重置 导入Excel 导出Excel"_s},
    {&kPayrollPayee, nullptr, u"新增 重置 导入Excel 导出Excel"_s},
    {&kPurpose, nullptr, u"删除 修改 重置"_s},
};

FORM_TABLE(Resetting, ResetCase, kResetCases);

// Separates the two effects of Reset: the fields are emptied, but row 2 stays the selected one,
// which is why the expected buttons are neither those of the idle form nor, at the account forms,
// those of a selected row.
TEST_P(Resetting, ClearsTheFieldsAndKeepsTheSelection) {
    seedThree();
    open();
    c.list->selectRow(2);
    c.reset->click();
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(c.enabledButtons(), GetParam().buttons);
    EXPECT_EQ(c.selectedRow(), 2);
    EXPECT_TRUE(ui.prompts().isEmpty());
}

// --- The live account check -------------------------------------------------------------------

struct LiveCheckCase {
    const FormKind *form;
    const char *label;
    // Typing runs the check after each character, setting runs it once on the finished text. So
    // 1a2 passes when pasted, since it ends in a digit, but typed it would stop at the letter.
    bool typed;   // typed key by key, else set at once (pasted)
    QString text; // what the clerk enters
    QString kept; // what the field holds then
    // Counts each character taken back. For 12.a at the payee form the point is removed, leaving
    // 12, then the letter is removed too: two messages, and 12 remains.
    int told;     // how often "账号只能是数字" was said
};

// Only the last character is looked at: a letter, a point (but at the payer form) or a space
// typed is taken back at once, a text pasted with a letter inside passes.
const LiveCheckCase kLiveCheckCases[] = {
    {&kPayer, "Letter", true, u"12a"_s, u"12"_s, 1},
    {&kPayer, "Point", true, u"12."_s, u"12."_s, 0},
    {&kPayer, "Pasted", false, u"1a2"_s, u"1a2"_s, 0},
    {&kPayee, "Letter", true, u"12a"_s, u"12"_s, 1},
    {&kPayee, "Point", true, u"12."_s, u"12"_s, 1},
    {&kPayee, "PointThenLetter", true, u"12.a"_s, u"12"_s, 2},
    {&kPayee, "Pasted", false, u"1a2"_s, u"1a2"_s, 0},
    {&kPayrollPayee, "Letter", true, u"12a"_s, u"12"_s, 1},
    {&kPayrollPayee, "Point", true, u"12."_s, u"12"_s, 1},
    {&kPayrollPayee, "Space", true, u"12 "_s, u"12"_s, 1},
    {&kPayrollPayee, "Pasted", false, u"1a2"_s, u"1a2"_s, 0},
};

FORM_TABLE(LiveAccountCheck, LiveCheckCase, kLiveCheckCases);

// No records are needed, since the check looks at the text alone.
TEST_P(LiveAccountCheck, TakesBackALastCharacterThatIsNoDigit) {
    open();
    // One answer for each message expected, queued first because the messages come up in the
    // middle of the typing.
    ui.answerMessages(GetParam().told);
    if (GetParam().typed)
        QTest::keyClicks(c.account, GetParam().text);
    else
        c.account->setText(GetParam().text);
    EXPECT_EQ(c.account->text(), GetParam().kept);
    // The list holds the message as many times as it was told; with 0 it is empty, so the case
    // then demands that nothing was said.
    EXPECT_EQ(shown(), QStringList(GetParam().told, u"|账号只能是数字"_s));
}

// --- Add --------------------------------------------------------------------------------------

struct AddRefusal {
    const FormKind *form;
    const char *label;
    QStringList fields;
    QString message;
    // The default lets most cases leave the member out. It serves for records that the three seeds
    // do not offer, such as a payee at another bank.
    QString seed = {}; // SQL run before the form opens, beside the three records
};

// The refusals of each form, in the order that it tests them.
const AddRefusal kAddRefusals[] = {
    {&kPayer, "NoAccount", {u""_s, u"丁公司"_s}, u"|账号或户名不能为空"_s},
    {&kPayer, "BlankName", {u"123"_s, u"   "_s}, u"|账号或户名不能为空"_s},
    {&kPayer, "Point", {u"12.5"_s, u"丁公司"_s}, u"|账号只能为数字"_s},
    {&kPayer, "Letter", {u"1a2"_s, u"丁公司"_s}, u"|账号只能为数字"_s},
    // Trimmed before the comparison.
    {&kPayer, "ExistingWithSpace", {u"  "_s + kAccounts[0], u"丁公司"_s}, u"|账号已经存在"_s},
    // The duplicate test comes before the name test.
    {&kPayer, "ExistingBeforeName", {kAccounts[0], u"A B"_s}, u"|账号已经存在"_s},
    {&kPayer, "Space", {u"999"_s, u"A B"_s}, kSpecialChars},
    {&kPayer, "Hyphen", {u"999"_s, u"A-1"_s}, kSpecialChars},
    {&kPayer, "FullStop", {u"999"_s, u"丁公司."_s}, kSpecialChars},

    // The live check keeps a trailing letter, point or space out of the field; Add tests the
    // whole text.
    {&kPayee, "NoAccount", {u""_s, u"戊公司"_s}, u"|收款方账号不能为空"_s},
    {&kPayee, "Letter", {u"12a3"_s, u""_s}, u"|账号只能是数字"_s},
    {&kPayee, "Point", {u"12.50"_s, u"戊公司"_s}, u"|账号只能是数字"_s},
    {&kPayee, "Space", {u"12 50"_s, u"戊公司"_s}, u"|账号只能是数字"_s},
    {&kPayee, "BlankName", {u"1250"_s, u"   "_s}, u"|收款方户名不能为空"_s},
    // Unique across both kinds, and tested before the name's characters.
    {&kPayee,
     "ExistingOtherBank",
     {u"955880000000000001"_s, u"戊 公司"_s},
     u"|账号已经存在"_s,
     u"insert into ReceiptAccountMaintain values('955880000000000001','他行',0,"
     "'102100099996','中国工商银行北京分行','k9');"_s},
    {&kPayee, "ExistingWithSpace", {u" "_s + kAccounts[0], u"戊公司"_s}, u"|账号已经存在"_s},
    {&kPayee, "SpaceInName", {u"1250"_s, u"戊 公司"_s}, kSpecialChars},
    {&kPayee, "Brackets", {u"1250"_s, u"戊公司(北京)"_s}, kSpecialChars},

    {&kPayrollPayee, "Empty", {u""_s, u""_s}, u"|账号最小应大于12位"_s},
    {&kPayrollPayee, "TwelveDigits", {u"123456789012"_s, u"赵六"_s}, u"|账号最小应大于12位"_s},
    {&kPayrollPayee, "BlankName", {u"1234567890123"_s, u" "_s}, u"|账号或户名不能为空"_s},
    {&kPayrollPayee, "Letter", {u"12345678901a3"_s, u"赵六"_s}, u"|账号只能为数字"_s},
    // The name test comes before the duplicate test.
    {&kPayrollPayee, "NameBeforeExisting", {kAccounts[0], u"赵 六"_s}, kSpecialChars},
    {&kPayrollPayee, "ExistingWithSpace", {u"  "_s + kAccounts[0], u"赵六"_s}, u"|账号已经存在"_s},

    // The text is taken as typed: a leading or trailing space is refused, not trimmed.
    {&kPurpose, "Empty", {u""_s}, u"|汇款用途不能为空"_s},
    {&kPurpose, "LeadingSpace", {u" 差旅费"_s}, kSpecialChars},
    {&kPurpose, "TrailingSpace", {u"差旅费 "_s}, kSpecialChars},
    {&kPurpose, "Comma", {u"差旅费,餐费"_s}, kSpecialChars},
    {&kPurpose, "Existing", {u"货款"_s}, u"|汇款用途已经存在"_s},
};

// Where two faults meet in one case, the expected message shows which test comes first. The
// payroll form refuses 12 digits whatever the name is, while 13 digits get as far as the test for
// a blank name.
FORM_TABLE(AddRefused, AddRefusal, kAddRefusals);

// A refusal must leave three things alone: the table, the list and the texts in the fields, so
// that the clerk can correct the one that was wrong.
TEST_P(AddRefused, SaysWhyAndKeepsTheFields) {
    seedThree();
    if (!GetParam().seed.isEmpty())
        store.exec(GetParam().seed);
    // Read after the extra SQL has run, because the record it adds belongs to what must stay
    // unchanged; storedSeeds() would lack it.
    const QList<QStringList> before = stored();
    open();
    fill(GetParam().fields);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{GetParam().message});
    // Compared with the texts as typed, spaces included: trimming serves the comparison and the
    // storing, and does not write back into the fields.
    EXPECT_EQ(fieldTexts(), GetParam().fields);
    // Holds for the case with an other-bank payee too: its record is in the table but not in the
    // list, which the form opens on the in-bank payees.
    EXPECT_EQ(c.rows(), listed(kind().seeds));
    EXPECT_EQ(stored(), before);
}

struct AddCase {
    const FormKind *form;
    const char *label;
    QStringList typed;
    // Holds one message or none, as two of the forms say nothing after a successful Add.
    QStringList told;   // after the record is stored
    QStringList record; // its field texts as stored
    // Each form words its refusal of a duplicate in its own terms, an account or a purpose.
    QString existing;   // what a second Add of it says
};

// The names hold full-width brackets and a full-width comma, which are accepted; their ASCII
// counterparts are among the refused characters above. The spaces around the account and the name
// must be gone in the record, but those forms that trim are only the ones with accounts, so the
// purpose is typed without any.
const AddCase kAddCases[] = {
    {&kPayer,
     nullptr,
     {u" 7"_s, u" 北京分公司（总部），财务 "_s},
     {},
     {u"7"_s, u"北京分公司（总部），财务"_s},
     u"|账号已经存在"_s},
    {&kPayee,
     nullptr,
     {u" 1250"_s, u" 戊公司（北京） "_s},
     {u"|账号:1250\n添加成功"_s},
     {u"1250"_s, u"戊公司（北京）"_s},
     u"|账号已经存在"_s},
    {&kPayrollPayee,
     nullptr,
     {u"1234567890123"_s, u" 赵六 "_s},
     {u"|新增个人账号成功"_s},
     {u"1234567890123"_s, u"赵六"_s},
     u"|账号已经存在"_s},
    {&kPurpose,
     nullptr,
     {u"差旅费（含餐费）"_s},
     {},
     {u"差旅费（含餐费）"_s},
     u"|汇款用途已经存在"_s},
};

FORM_TABLE(Adding, AddCase, kAddCases);

// Follows one record through the table, the list and the fields, then adds it again to see that
// the form knows of it without being reopened.
TEST_P(Adding, StoresTrimmedTextsAppendsTheNextNumberAndEmptiesTheFields) {
    seedThree();
    open();
    fill(GetParam().typed);
    ui.answerMessages(int(GetParam().told.size()));
    c.add->click();
    EXPECT_EQ(shown(), GetParam().told);
    EXPECT_EQ(stored(), storedSeeds() << kind().storedOf(GetParam().record));
    // The seeds are copied first, because appending to the shared description is not possible and
    // would spoil it for other tests.
    EXPECT_EQ(c.rows(), listed(QList<QStringList>(kind().seeds) << GetParam().record));
    // The newest record has the highest rowid. Its key is not compared with a fixed text, as the
    // form makes it; a length of 20 or more tells it from the short keys k1 to k3 of the seeds.
    if (!kind().keyColumn.isEmpty()) {
        const QString key = store
                                .rows(u"select %1 from %2 order by rowid desc limit 1"_s.arg(
                                    kind().keyColumn, kind().table))
                                .value(0)
                                .value(0);
        EXPECT_GE(key.size(), 20) << "a key of its own: " << key.toStdString();
    }
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(c.enabledButtons(), kind().idle);

    // The new record counts for the duplicate test at once.
    ui.clearPrompts();
    fill(GetParam().record);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{GetParam().existing});
}

struct AddFailureCase {
    const FormKind *form;
    const char *label;
    QStringList typed;
    QStringList told;
    // The forms differ here: two of them empty the fields although nothing was stored, two leave
    // the texts for another try.
    bool fieldsKept;
};

const AddFailureCase kAddFailures[] = {
    {&kPayer, nullptr, {u"123"_s, u"甲"_s}, {u"|添加错误,账号:123"_s, u"|添加数据失败"_s}, false},
    {&kPayee,
     nullptr,
     {u"1250"_s, u"戊公司"_s},
     {u"|添加错误,账号:1250"_s, u"|账号:1250\n添加失败"_s},
     false},
    // Under the import's caption.
    {&kPayrollPayee,
     nullptr,
     {u"1234567890123"_s, u"赵六"_s},
     {u"导入|添加错误,账号:1234567890123"_s, u"|添加数据失败"_s},
     true},
    {&kPurpose, nullptr, {u"货款"_s}, {u"|汇款用途添加错误"_s}, true},
};

FORM_TABLE(AddFailing, AddFailureCase, kAddFailures);

// Starts from an empty table, so the duplicate test cannot refuse the texts first: the purpose
// case uses 货款, which is one of the seeds. What fails is the insert itself.
TEST_P(AddFailing, IsToldAndStoresNothing) {
    open();
    refuse("insert");
    fill(GetParam().typed);
    // Three of the forms report the failure in two messages, the purpose form in one, so the
    // number of answers follows from the case.
    ui.answerMessages(int(GetParam().told.size()));
    c.add->click();
    EXPECT_EQ(shown(), GetParam().told);
    EXPECT_EQ(c.list->rowCount(), 0);
    EXPECT_TRUE(stored().isEmpty());
    if (GetParam().fieldsKept) {
        EXPECT_EQ(fieldTexts(), GetParam().typed);
    } else {
        EXPECT_TRUE(fieldsEmpty());
    }
}

// --- Delete -----------------------------------------------------------------------------------

// A message that may name the record's account ("%1").
QString Naming(const QString &text, const QString &account) {
    // The place marker is looked for first because arg() on a text without one prints a warning
    // and changes nothing.
    return text.contains(u"%1"_s) ? text.arg(account) : text;
}

struct DeleteCase {
    const FormKind *form;
    const char *label;
    QString told; // after the record is deleted ("%1": its account); empty: nothing
};

const DeleteCase kDeleteCases[] = {
    {&kPayer, nullptr, u"|账号:%1\n删除成功!"_s},
    {&kPayee, nullptr, u"|账号:%1\n删除成功!"_s},
    {&kPayrollPayee, nullptr, u"|账号:%1\n删除成功!"_s},
    {&kPurpose, nullptr, QString()},
};

FORM_TABLE(Deleting, DeleteCase, kDeleteCases);

// Runs Delete twice on the second record, declined and then confirmed, so that the first round
// proves that the question comes before anything is removed.
TEST_P(Deleting, AsksThenRemovesTheRecordAndRenumbers) {
    seedThree();
    open();
    c.list->selectRow(1);

    ui.answerMessage(MessageResult::No);
    c.remove->click();
    // Stops the test if there is no question, since the next lines index into the prompts.
    ASSERT_EQ(ui.prompts().size(), 1);
    EXPECT_EQ(ui.prompts()[0].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.prompts()[0].text, kind().confirmDelete);
    EXPECT_EQ(stored(), storedSeeds());
    // The row must still be selected after a No: the second click on Delete below relies on it.
    EXPECT_EQ(c.selectedRow(), 1);

    ui.clearPrompts();
    ui.answerMessage(MessageResult::Yes);
    QStringList told{u"删除|"_s + kind().confirmDelete};
    // The purpose form deletes without a word, so no second answer is queued for it. For the payer
    // form the text becomes 账号:6222000011112017 followed by the line 删除成功!.
    if (!GetParam().told.isEmpty()) {
        ui.answerMessage();
        told.append(Naming(GetParam().told, kind().seeds[1][0]));
    }
    c.remove->click();
    EXPECT_EQ(shown(), told);
    // The records left, in their old order. The third one is now expected as number 2, and no row
    // is selected any more.
    const QList<QStringList> left{kind().seeds[0], kind().seeds[2]};
    EXPECT_EQ(stored(), (QList<QStringList>{kind().storedOf(left[0]), kind().storedOf(left[1])}));
    EXPECT_EQ(c.rows(), listed(left));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(c.enabledButtons(), kind().idle);
}

struct DeleteFailureCase {
    const FormKind *form;
    const char *label;
    QString told; // "%1": the account
    // -1 means that no row is selected. The payer and payee forms drop the selection after the
    // failure, the other two keep it.
    int selectedAfter;
    QString buttonsAfter;
};

const DeleteFailureCase kDeleteFailures[] = {
    {&kPayer, nullptr, u"|账号:%1\n删除失败!"_s, -1, kAccountIdle},
    {&kPayee, nullptr, u"|数据删除错误"_s, -1, kAccountIdle},
    {&kPayrollPayee, nullptr, u"|数据删除错误"_s, 1, u"新增 重置 导入Excel 导出Excel"_s},
    {&kPurpose, nullptr, u"|汇款用途删除错误"_s, 1, u"删除 修改 重置"_s},
};

FORM_TABLE(DeleteFailing, DeleteFailureCase, kDeleteFailures);

// The fields are emptied at every form even though the record is still there, while selection and
// buttons depend on the form.
TEST_P(DeleteFailing, IsToldAndKeepsTheRecords) {
    seedThree();
    open();
    refuse("delete");
    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    // Index 0 is the question, index 1 the report. value() gives an empty text if the report did
    // not come, so the comparison fails instead of the program.
    EXPECT_EQ(shown().value(1), Naming(GetParam().told, kind().seeds[1][0]));
    EXPECT_EQ(stored(), storedSeeds());
    EXPECT_EQ(c.rows(), listed(kind().seeds));
    EXPECT_EQ(c.selectedRow(), GetParam().selectedAfter);
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(c.enabledButtons(), GetParam().buttonsAfter);
}

// --- Modify -----------------------------------------------------------------------------------

struct ModifyCase {
    const FormKind *form;
    const char *label;
    QStringList typed;  // into the fields of the second record
    // Filled in already, unlike the texts of the Delete cases: it names the new account, not the
    // one that the record had before.
    QString told;       // after the change
    QStringList record; // its field texts as stored
    bool keptSelected;  // the row stays selected, and the list has the focus
};

// The account 0001 shows that the payer form asks for digits only, not for a length, and that
// leading zeros survive. The new card numbers of the payee and payroll cases pass their check;
// otherwise a further question would come up, for which no answer is queued.
const ModifyCase kModifyCases[] = {
    {&kPayer,
     "Name",
     {kAccounts[1], u" 乙公司（新） "_s},
     u"|账号:%1\n用户名修改成功!"_s.arg(kAccounts[1]),
     {kAccounts[1], u"乙公司（新）"_s},
     false},
    {&kPayer,
     "Account",
     {u"0001"_s, u"乙公司"_s},
     u"|账号:0001\n用户名修改成功!"_s,
     {u"0001"_s, u"乙公司"_s},
     false},
    {&kPayee,
     nullptr,
     {u"6222000011112298"_s, u"乙公司（新）"_s},
     u"|账号:6222000011112298,\n修改成功!"_s,
     {u"6222000011112298"_s, u"乙公司（新）"_s},
     false},
    {&kPayrollPayee,
     nullptr,
     {u"6222000011119996"_s, u"李四（新）"_s},
     u"|账号:6222000011119996\n用户名修改成功!"_s,
     {u"6222000011119996"_s, u"李四（新）"_s},
     false},
    // Changed in place, without a reload.
    {&kPurpose, nullptr, {u"奖金"_s}, u"|修改汇款用途成功"_s, {u"奖金"_s}, true},
};

FORM_TABLE(Modifying, ModifyCase, kModifyCases);

// Changes the second of three records and compares the whole table, so that a change to a
// neighbour, a lost record or a new one at the end would be noticed.
TEST_P(Modifying, AsksThenStoresTheChangeUnderTheSameKey) {
    seedThree();
    open();
    c.list->selectRow(1);
    fill(GetParam().typed);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), (QStringList{kConfirmUpdate, GetParam().told}));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    const QList<QStringList> records{kind().seeds[0], GetParam().record, kind().seeds[2]};
    QList<QStringList> rows;
    for (const QStringList &record : records)
        rows.append(kind().storedOf(record));
    EXPECT_EQ(stored(), rows);
    // The record in second place must still have the key k2 that seedThree() gave it: the row was
    // updated, not deleted and inserted again with a new key.
    if (!kind().keyColumn.isEmpty()) {
        EXPECT_EQ(
            store.rows(u"select %1 from %2 order by rowid"_s.arg(kind().keyColumn, kind().table))
                .value(1),
            QStringList{u"k2"_s});
    }
    EXPECT_EQ(c.rows(), listed(records));
    EXPECT_TRUE(fieldsEmpty());
    // Three forms end with no selection and the idle buttons. The purpose form keeps its row, and
    // the focus must be on the list.
    if (GetParam().keptSelected) {
        EXPECT_EQ(c.selectedRow(), 1);
        // Asks the form for its own focus child, which Qt keeps even while the window is not shown
        // or active, so this test needs no visible window.
        EXPECT_EQ(form->focusWidget(), c.list);
    } else {
        EXPECT_EQ(c.selectedRow(), -1);
        EXPECT_EQ(c.enabledButtons(), kind().idle);
    }
}

struct ModifyRefusal {
    const FormKind *form;
    const char *label;
    QStringList typed;
    QString message;
    // Decides how many messages there are: with it, the question is answered Yes and the refusal
    // still follows; without it, the refusal is the only one.
    bool asksFirst; // the question comes before the field checks
};

const ModifyRefusal kModifyRefusals[] = {
    {&kPayer, "NoAccount", {u""_s, u"乙公司"_s}, u"|账号只能为数字"_s, false},
    {&kPayer, "Letter", {u"1a2"_s, u"乙公司"_s}, u"|账号只能为数字"_s, false},
    {&kPayer, "Point", {u"12."_s, u"乙公司"_s}, u"|账号只能为数字"_s, false},
    {&kPayer, "NoName", {kAccounts[1], u""_s}, kSpecialChars, false},
    {&kPayer, "SpaceInName", {kAccounts[1], u"乙 公司"_s}, kSpecialChars, false},

    // Only the duplicate test is made before the question.
    {&kPayee, "NoAccount", {u""_s, u"乙公司"_s}, u"|收款方账号不能为空"_s, true},
    {&kPayee, "Letter", {u"1a2"_s, u"乙公司"_s}, u"|账号只能是数字"_s, true},
    {&kPayee, "BlankName", {kAccounts[1], u" "_s}, u"|收款方户名不能为空"_s, true},
    {&kPayee, "Comma", {kAccounts[1], u"乙,公司"_s}, kSpecialChars, true},

    {&kPayrollPayee, "NoAccount", {u""_s, u"李四"_s}, u"|账号最小应大于12位"_s, false},
    {&kPayrollPayee,
     "TwelveDigits",
     {u"123456789012"_s, u"李四"_s},
     u"|账号最小应大于12位"_s,
     false},
    {&kPayrollPayee, "Letter", {u"12345678901a3"_s, u"李四"_s}, u"|账号只能为数字"_s, false},
    {&kPayrollPayee, "NoName", {kAccounts[1], u""_s}, kSpecialChars, false},
    // The name test comes before the duplicate test.
    {&kPayrollPayee, "NameBeforeExisting", {kAccounts[2], u"李-四"_s}, kSpecialChars, false},

    {&kPurpose, "LeadingSpace", {u" 工资"_s}, kSpecialChars, true},
    {&kPurpose, "Empty", {u""_s}, kSpecialChars, true},
};

FORM_TABLE(ModifyRefused, ModifyRefusal, kModifyRefusals);

// Unlike a change to another record's account, these refusals keep the row selected and the texts
// as typed, so the clerk can correct them and press Modify again.
TEST_P(ModifyRefused, SaysWhyAndKeepsTheSelectionAndTheFields) {
    seedThree();
    open();
    c.list->selectRow(1);
    fill(GetParam().typed);
    QStringList told;
    // The queue must match the order at the form: Yes for the question first, then the plain
    // answer for the refusal.
    if (GetParam().asksFirst) {
        ui.answerMessage(MessageResult::Yes);
        told.append(kConfirmUpdate);
    }
    ui.answerMessage();
    told.append(GetParam().message);
    c.modify->click();
    EXPECT_EQ(shown(), told);
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(fieldTexts(), GetParam().typed);
    EXPECT_EQ(stored(), storedSeeds());
}

FORM_TABLE(ModifyDeclined, OfForm, Each(std::begin(kAllForms), std::end(kAllForms)));

// Changes the last field, which is the name or, at the form with one field, the purpose itself.
// After the No the typed text stays, but the record does not take it over.
TEST_P(ModifyDeclined, LeavesEverythingAsItWas) {
    seedThree();
    open();
    c.list->selectRow(1);
    fields.last()->setText(u"新名"_s);
    ui.answerMessage(MessageResult::No);
    c.modify->click();
    EXPECT_EQ(shown(), QStringList{kConfirmUpdate});
    EXPECT_EQ(stored(), storedSeeds());
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(fields.last()->text(), u"新名"_s);
    EXPECT_EQ(c.enabledButtons(), kind().selected);
}

struct ModifyToExisting {
    const FormKind *form;
    const char *label;
    // Already in the table under another key, either as the third seed or through the extra SQL.
    QString account;   // another record's
    QString seed = {}; // SQL run before the form opens
};

const ModifyToExisting kModifyToExisting[] = {
    {&kPayer, nullptr, kAccounts[2]},
    {&kPayrollPayee, nullptr, kAccounts[2]},
    {&kPayee, "InBank", kAccounts[2]},
    // Unique across both kinds.
    {&kPayee, "OtherBank", u"955880000000000002"_s,
     u"insert into ReceiptAccountMaintain values('955880000000000002','他行',0,"
     "'103100000026','中国农业银行北京分行','k9');"_s},
};

// The other-bank case matters because that payee is not in the list shown: the form has to find
// the account in the stored records of both kinds.
FORM_TABLE(ModifyToAnotherRecordsAccount, ModifyToExisting, kModifyToExisting);

// One answer is enough, since the refusal replaces the question. It also clears the fields and the
// selection, so the clerk has to pick the record that already has the account, as the message
// says.
TEST_P(ModifyToAnotherRecordsAccount, IsRefusedBeforeTheQuestionAndDropsTheSelection) {
    seedThree();
    if (!GetParam().seed.isEmpty())
        store.exec(GetParam().seed);
    const QList<QStringList> before = stored();
    open();
    c.list->selectRow(1);
    c.account->setText(GetParam().account);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), QStringList{kModifiedExists});
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(c.enabledButtons(), kind().idle);
    EXPECT_EQ(stored(), before);
}

struct ModifyFailureCase {
    const FormKind *form;
    const char *label;
    QString told;
    // Fields and selection do not go together: the payee form keeps the text but loses the row,
    // the purpose form the other way round.
    bool fieldsKept; // else emptied
    int selectedAfter;
};

const ModifyFailureCase kModifyFailures[] = {
    {&kPayer, nullptr, u"|修改失败"_s, false, -1},
    {&kPayee, nullptr, u"|修改失败"_s, true, -1},
    {&kPayrollPayee, nullptr, u"|修改失败"_s, true, 1},
    {&kPurpose, nullptr, u"|修改汇款用途失败"_s, false, 1},
};

FORM_TABLE(ModifyFailing, ModifyFailureCase, kModifyFailures);

// The trigger refuses the update after the clerk has confirmed it, so both the question and the
// report are expected, and the list must still show the old record.
TEST_P(ModifyFailing, IsToldAndKeepsTheRecord) {
    seedThree();
    open();
    refuse("update");
    c.list->selectRow(1);
    fields.last()->setText(u"新名"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), (QStringList{kConfirmUpdate, GetParam().told}));
    EXPECT_EQ(stored(), storedSeeds());
    EXPECT_EQ(c.rows(), listed(kind().seeds));
    EXPECT_EQ(c.selectedRow(), GetParam().selectedAfter);
    if (GetParam().fieldsKept) {
        EXPECT_EQ(fields.last()->text(), u"新名"_s);
    } else {
        EXPECT_TRUE(fieldsEmpty());
    }
}

// Two records may share an account number after an import: Modify and Delete work on the record
// of the selected row, not on the first record with that account number.
FORM_TABLE(DuplicateAccounts, OfForm, Each(std::begin(kAccountForms), std::end(kAccountForms)));

// Three records with one account and the keys k1 to k3. The third is changed and the second
// deleted; code that looked for the account would hit the first one, or several, in both steps.
TEST_P(DuplicateAccounts, ModifyAndDeleteActOnTheSelectedRecord) {
    const QStringList names{u"第一"_s, u"第二"_s, u"第三"_s};
    // Written straight into the table, because Add refuses an account that exists already.
    for (int i = 0; i < 3; ++i)
        store.exec(kind().insert({kAccounts[0], names[i]}, i + 1));
    open();

    // The account stays as it is and only the name changes. The duplicate test must let this pass
    // although two other records have the same number.
    c.list->selectRow(2);
    c.name->setText(u"第三改"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    // Captures by reference, which is fine as it is used only within this test.
    const auto row = [&](const QString &name) { return kind().storedOf({kAccounts[0], name}); };
    EXPECT_EQ(stored(), (QList<QStringList>{row(u"第一"_s), row(u"第二"_s), row(u"第三改"_s)}));

    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(stored(), (QList<QStringList>{row(u"第一"_s), row(u"第三改"_s)}));
    EXPECT_EQ(c.rows(), listed({{kAccounts[0], u"第一"_s}, {kAccounts[0], u"第三改"_s}}));
}

// --- Import -----------------------------------------------------------------------------------

struct UnreadableCase {
    const FormKind *form;
    const char *label;
    // A plain text makes a text cell; an object with date or bool makes a cell of that type, which
    // the import has to refuse.
    QJsonArray rows;  // the workbook made (openpyxl); empty: none
    QString contents; // else the file's bytes; neither: no file
    QString message;
};

const QString kCellRefused = u"excel格式错误，请将单元格设置成文本格式"_s;

// Builds the same six cases for each account form, plus one for the payee form alone. The labels
// must differ within a form, as they end up in the test names.
std::vector<UnreadableCase> UnreadableCases() {
    std::vector<UnreadableCase> cases;
    for (const FormKind *form : kAccountForms) {
        // The bad cell is in the second row, after a row without fault. The table must keep its
        // old records all the same, so a file is taken whole or not at all.
        cases.push_back({form,
                         "Date",
                         {QJsonArray{u"123456789012"_s, u"甲"_s},
                          QJsonArray{u"123456789013"_s, QJsonObject{{u"date"_s, u"2024-01-31"_s}}}},
                         {},
                         kCellRefused});
        cases.push_back({form,
                         "Boolean",
                         {QJsonArray{QJsonObject{{u"bool"_s, true}}, u"甲"_s}},
                         {},
                         kCellRefused});
        // openpyxl stores an error code text as an error value.
        cases.push_back(
            {form, "Error", {QJsonArray{u"123456789012"_s, u"#N/A"_s}}, {}, kCellRefused});
        // The first row holds a single cell that is no account number, which the import reports as
        // a header, although the row after it is in order.
        cases.push_back({form,
                         "ShortHeader",
                         {QJsonArray{u"ACCTNO"_s}, QJsonArray{u"123456789012"_s, u"甲"_s}},
                         {},
                         u"文件格式错误,不能有表头,导入失败"_s});
        // Plain text under a workbook's file name: the name alone must not be enough to empty the
        // table.
        cases.push_back(
            {form, "NotAWorkbook", {}, u"acctno,acctname\n"_s, u"打开Excel文件失败!"_s});
        cases.push_back({form, "Vanished", {}, {}, u"打开Excel文件失败!"_s});
    }
    // The payee form reads five columns: a date in the fourth is refused too.
    cases.push_back({&kPayee,
                     "DateInFourthColumn",
                     {QJsonArray{u"123456789012"_s, u"甲"_s, u"1"_s,
                                 QJsonObject{{u"date"_s, u"2024-01-31"_s}}}},
                     {},
                     kCellRefused});
    return cases;
}

FORM_TABLE(ImportUnreadable, UnreadableCase, UnreadableCases());

// Checks that the table is emptied only once the file was read without fault: the clerk has
// already agreed to lose the old records when the reading fails, and they must still be there.
TEST_P(ImportUnreadable, ShowsWhyAndKeepsTheTable) {
    seedThree();
    open();
    const QString path = WorkbookPath(store, u"book.xlsx"_s);
    // Three ways to prepare the file: a real workbook, raw bytes, or nothing at all, so that the
    // path leads nowhere.
    if (!GetParam().rows.isEmpty()) {
        MakeWorkbook(path, GetParam().rows);
    } else if (!GetParam().contents.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().contents.toUtf8());
    }
    // Queued in the order of the import: the file, the question whether to replace the records,
    // the error message.
    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();
    // The file dialog is not among these messages, so the question is at index 0 and the error at
    // index 1, while the prompts below count three.
    EXPECT_EQ(shown().value(1), u"TOLVA-TOOL|"_s + GetParam().message);
    EXPECT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(stored(), storedSeeds());
    EXPECT_EQ(c.rows(), listed(kind().seeds));
}

FORM_TABLE(ImportNotConfirmed, OfForm, Each(std::begin(kAccountForms), std::end(kAccountForms)));

// Two attempts in one test. The first ends at the file dialog without a question, the second goes
// on to the question: prompts 0 and 1 are the dialogs, prompt 2 the question.
TEST_P(ImportNotConfirmed, CancelledOrDeclinedKeepsTheTable) {
    seedThree();
    open();
    ui.cancelFile();
    c.import->click();
    ui.answerFile(WorkbookPath(store, u"any.xlsx"_s));
    ui.answerMessage(MessageResult::No);
    c.import->click();
    ASSERT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::OpenFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelFileFilter);
    EXPECT_EQ(ui.prompts()[2].text,
              u"文件导入时原有数据将被全部清空，请先用\"导出Execl\"功能保存，请确认是否要继续?"_s);
    EXPECT_EQ(ui.prompts()[2].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[2].buttons, MessageButtons::YesNo);
    EXPECT_EQ(stored(), storedSeeds());
    EXPECT_EQ(c.rows(), listed(kind().seeds));
}

// --- Export -----------------------------------------------------------------------------------

struct ExportCase {
    const FormKind *form;
    const char *label;
    QString fileNamePrefix;
    QString sheet;
    // Without the key column, which the export leaves out. It matches the number of columns that
    // stored() compares.
    int columns;
    // Such texts come back changed if a cell is written as a number: 000123456789 would lose its
    // zeros, and 32 digits are more than a spreadsheet number can hold.
    QString odd;   // SQL of records beside the three: leading zeros, spaces, the longest texts
    QString empty; // what an export of no records says
};

const ExportCase kExportCases[] = {
    {&kPayer, nullptr, u"fkzhwh-"_s, u"付款账号信息"_s, 2,
     u"insert into PayAccountMaintain values('000123456789','甲 公司','k7'),"
     "('%1','%2','k8');"_s.arg(QString(32, u'8'), QString(200, u'乙')),
     u"TOLVA-TOOL|导出数据失败,没有导出记录!"_s},
    // Both kinds: an other-bank payee with its bank.
    {&kPayee, nullptr, u"skzhwh-"_s, u"收款账户信息"_s, 5,
     u"insert into ReceiptAccountMaintain values('000000000012','零 开头',0,'001000000007',"
     "'某行','k7');"_s,
     u"TOLVA-TOOL|导出数据失败,没有导出记录!"_s},
    {&kPayrollPayee, nullptr, u"dfdbx-"_s, u"代发工资代报销"_s, 2,
     u"insert into SalaryExpenseMaintenance values('000000000000123','Li Si-2','k7');"_s,
     u"|导出数据失败，没有导出数据"_s},
};

FORM_TABLE(Exporting, ExportCase, kExportCases);

// A round trip: the records are exported, the file is read by other code than the form's, and the
// form then imports it again in place of the same records.
TEST_P(Exporting, WritesTheRecordsAsTextWithoutKeysAndImportsBackUnchanged) {
    seedThree();
    store.exec(GetParam().odd);
    open();
    // Taken after the extra SQL, so it serves both as the expected contents of the file and as the
    // expected table after the import.
    const QList<QStringList> before = stored();
    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::SaveFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelSaveFilter);
    // The proposed name is the form's prefix and the current day, as in fkzhwh-20240131.xls on 31
    // January 2024.
    EXPECT_EQ(ui.prompts()[0].fileName,
              GetParam().fileNamePrefix + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s);
    // The payer case has three seeds and two odd records, so the message must say 5.
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据%1条"_s.arg(before.size())});

    const WrittenWorkbook book = ReadWrittenWorkbook(path);
    EXPECT_EQ(book.sheets.value(0), GetParam().sheet);
    EXPECT_EQ(book.columns, GetParam().columns);
    // Equal to the stored columns without a heading row, a running number or a key. A heading
    // would make the file unfit for the import that follows.
    EXPECT_EQ(book.rows, before);
    EXPECT_TRUE(book.allText);

    ui.clearPrompts();
    // The same file goes back in through the import, so the two halves are tested against each
    // other as well as against the expected rows.
    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();
    // The import opens where the export went.
    EXPECT_EQ(ui.prompts().value(0).folder, QFileInfo(path).absolutePath());
    // Both numbers are filled by one arg(), as the place marker occurs twice: 5 rows read and 5
    // added at the payer form.
    EXPECT_EQ(shown().value(1), u"数据导入|表格为%1行,添加成功%1行"_s.arg(before.size()));
    EXPECT_EQ(stored(), before);
}

// The form asks for the file name before it finds that there is nothing to export, hence an answer
// for the dialog and one for the message.
TEST_P(Exporting, OfNoRecordsWritesNoFile) {
    open();
    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{GetParam().empty});
    EXPECT_FALSE(QFile::exists(path));

    // A cancelled dialog ends the export without a message: two prompts from the first attempt and
    // this one make three.
    ui.cancelFile();
    c.exportButton->click();
    EXPECT_EQ(ui.prompts().size(), 3);
}

// The writing fails because the folder is missing. The exact wording is left open; what counts is
// that some message comes, and that it does not speak of success.
TEST_P(Exporting, ToAFolderThatDoesNotExistIsToldNotCelebrated) {
    seedThree();
    open();
    ui.answerFile(store.path() + u"/missing/out.xls"_s);
    ui.answerMessage();
    c.exportButton->click();
    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[1].caption, Caption::none());
    EXPECT_FALSE(ui.prompts()[1].text.contains(u"成功"_s)) << ui.prompts()[1].text.toStdString();
    EXPECT_FALSE(ui.prompts()[1].text.isEmpty());
}

} // namespace
