// The four maintenance forms with the keyboard: Enter in a question that deletes, replaces the
// table or stores a number that fails its check answers 否, and in the question that confirms a
// change just typed 是 (through Qt's real message boxes); Tab walks each form in reading order
// and leaves its list, whose rows the arrow keys move through.
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CHKYTWH.h"
#include "CSKZHWH.h"
#include "KeyboardSupport.h"
#include "MaintenanceTestSupport.h"

#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

using Key = RealMessageBoxes::Key;

const QString kGoodCard = u"6250946000000016"_s;
const QString kBadCard = u"6250946000000017"_s; // one digit off
const QString kOtherCard = u"6222000011112009"_s;

class KeyboardMasterData : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString &account : {kGoodCard, kOtherCard}) {
            store.exec(
                u"insert into PayAccountMaintain values('%1','甲公司','f%1');"_s.arg(account));
            store.exec(
                u"insert into SalaryExpenseMaintenance values('%1','张三','s%1');"_s.arg(account));
            store.exec(
                u"insert into ReceiptAccountMaintain values('%1','李四',1,'','','r%1');"_s.arg(
                    account));
        }
        store.exec(u"insert into purpose values('货款');"_s);
        store.exec(u"insert into purpose values('工资');"_s);
    }
    // The four tables.
    QList<QStringList> everything() const {
        QList<QStringList> rows;
        for (const char *table : {"PayAccountMaintain", "ReceiptAccountMaintain",
                                  "SalaryExpenseMaintenance", "purpose"})
            rows += store.rows(u"select * from %1;"_s.arg(QLatin1String(table)));
        return rows;
    }

    TempStore store;
    ScriptedToolkit ui;
};

struct QuestionCase {
    const char *what;
    std::function<std::unique_ptr<QWidget>()> form;
    // What the clerk does before the question (a file chosen, fields typed), then the button.
    std::function<void(QWidget &, RealMessageBoxes &, const QString &file)> act;
    QString question; // how it begins
};

template <typename Form> std::function<std::unique_ptr<QWidget>()> Make() {
    return [] { return std::make_unique<Form>(); };
}

QPushButton *Button(QWidget &form, const char *name) {
    return form.findChild<QPushButton *>(QString::fromLatin1(name));
}

void SelectFirstAnd(QWidget &form, const char *button) {
    form.findChild<QTableView *>(u"list"_s)->selectRow(0);
    Button(form, button)->click();
}

TEST_F(KeyboardMasterData, EnterAnswersNoInEveryQuestionThatDeletesReplacesOrStoresDoubts) {
    const auto select = [](const char *button) {
        return [button](QWidget &form, RealMessageBoxes &, const QString &) {
            SelectFirstAnd(form, button);
        };
    };
    const auto import = [](QWidget &form, RealMessageBoxes &boxes, const QString &file) {
        boxes.answerFile(file);
        Button(form, "importButton")->click();
    };
    const auto addBadCard = [](QWidget &form, RealMessageBoxes &, const QString &) {
        form.findChild<QLineEdit *>(u"accountEdit"_s)->setText(kBadCard);
        form.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"王五"_s);
        Button(form, "addButton")->click();
    };
    const QuestionCase cases[] = {
        {"payer accounts: delete", Make<CFKZHWH>(), select("deleteButton"), u"删除选中数据"_s},
        {"payee accounts: delete", Make<CSKZHWH>(), select("deleteButton"), u"删除选中数据"_s},
        {"payroll payees: delete", Make<CGZBXWH>(), select("deleteButton"), u"删除选中数据"_s},
        {"purposes: delete", Make<CHKYTWH>(), select("deleteButton"), u"删除选中数据"_s},
        {"payer accounts: import", Make<CFKZHWH>(), import, u"文件导入时原有数据将被全部清空"_s},
        {"payee accounts: import", Make<CSKZHWH>(), import, u"文件导入时原有数据将被全部清空"_s},
        {"payroll payees: import", Make<CGZBXWH>(), import, u"文件导入时原有数据将被全部清空"_s},
        {"payee accounts: a card number that fails its check", Make<CSKZHWH>(), addBadCard,
         u"卡号校验位不符"_s},
        {"payroll payees: a card number that fails its check", Make<CGZBXWH>(), addBadCard,
         u"卡号校验位不符"_s},
    };
    const QString file = WorkbookPath(store, u"import.xls"_s);
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> before = everything();
        const std::unique_ptr<QWidget> form = c.form();
        RealMessageBoxes boxes;
        boxes.press(Key::Enter);
        c.act(*form, boxes, file);
        ExpectOneQuestionAnsweredNo(boxes, c.question);
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(boxes.queueEmpty());
    }
}

// "确认更新此条信息？" only confirms what the clerk just typed: Enter stores it.
TEST_F(KeyboardMasterData, EnterConfirmsAModifyJustTyped) {
    CFKZHWH form;
    const FormControls c = ControlsOf(form);
    c.list->selectRow(0);
    c.name->setText(u"乙公司"_s);
    RealMessageBoxes boxes;
    boxes.press(Key::Enter); // the question
    boxes.press(Key::Enter); // the message that it was stored
    c.modify->click();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, u"确认更新此条信息？"_s);
    EXPECT_EQ(boxes.shown()[0].title, u"更新"_s);
    EXPECT_EQ(boxes.shown()[0].enterKey, u"&Yes"_s);
    EXPECT_EQ(boxes.shown()[0].result, MessageResult::Yes);
    EXPECT_EQ(
        store.rows(u"select acctname from PayAccountMaintain where acctno='%1';"_s.arg(kGoodCard)),
        QList<QStringList>{{u"乙公司"_s}});
}

// Each form walks its controls in reading order, the list among them (Tab leaves it), and the
// arrow keys move the selection within the list. The payee form's radios are one stop, at the
// checked one.
TEST_F(KeyboardMasterData, FormsTabInReadingOrderAndLeaveTheirLists) {
    const std::function<std::unique_ptr<QWidget>()> forms[] = {Make<CFKZHWH>(), Make<CSKZHWH>(),
                                                               Make<CGZBXWH>(), Make<CHKYTWH>()};
    for (const auto &make : forms) {
        const std::unique_ptr<QWidget> form = make();
        SCOPED_TRACE(form->metaObject()->className());
        ASSERT_TRUE(ShowActive(form.get()));
        auto *list = form->findChild<QTableView *>(u"list"_s);
        ASSERT_GE(ListRowCount(*list), 2);
        ExpectTabInReadingOrder(form.get());
        if (auto *other = form->findChild<QRadioButton *>(u"otherBankRadio"_s)) {
            other->click();
            ExpectTabInReadingOrder(form.get());
            form->findChild<QRadioButton *>(u"inBankRadio"_s)->click();
        }
        list->setFocus();
        list->selectRow(0);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 1);
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), list);
    }
}

} // namespace
