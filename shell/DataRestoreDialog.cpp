/*
 * Fills a list with the kept copies and puts the selected one back after a question. A list row
 * stands for the entry of copies_ with the same index, so reload() renews both together and
 * restoreSelected() finds its copy by row number. A confirmed restore goes through
 * RestoreKeptCopy(), a success is passed to the callback, and the list is then read again whatever
 * the outcome.
 */
#include "DataRestoreDialog.h"

#include "StoreMessages.h"
#include "Toolkit.h"
#include "ui_DataRestoreDialog.h"

#include <QHeaderView>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"数据恢复"_s;

// What the list shows of a copy's rows: for the instruction lists the count and the total, as
// below the lists themselves.
QString totalsText(const KeptCopy &copy) {
    // A copy with an empty total gets no totals text, not even the count.
    if (copy.total.isEmpty())
        return QString();
    return u"共%1笔 合计%2元"_s.arg(copy.rows).arg(copy.total);
}

} // namespace

QString RestoreQuestionText(const KeptCopy &copy) {
    // arg() binds to the literal before the +, so a percent sign in the step text is not taken for
    // a place marker.
    QString what =
        KeptStepText(copy.step, copy.table) + u"（%1，%2行"_s.arg(copy.time).arg(copy.rows);
    if (!copy.total.isEmpty())
        what += u"，"_s + totalsText(copy);
    what += u'）';
    return u"确认恢复以下备份？\n%1\n恢复前的当前数据将另存为一份备份。"_s.arg(what);
}

CSJHF::CSJHF(std::function<void(KeptTable)> restored, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CSJHF>()), restored_(std::move(restored)) {
    ui_->setupUi(this);
    SetUpRecordList(
        ui_->list,
        {{130, Qt::AlignLeft}, {170, Qt::AlignLeft}, {50, Qt::AlignRight}, {170, Qt::AlignLeft}});
    connect(ui_->list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
    connect(ui_->restoreButton, &QPushButton::clicked, this,
            Guarded(this, [this] { restoreSelected(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowKeyboardFocus(this);
    reload();
}

CSJHF::~CSJHF() = default;

void CSJHF::reload() {
    bool read = false;
    copies_ = ListKeptCopies(&read);
    if (!read)
        ShowMessage(this, WithStoreFaultLines(u"数据读取失败!"_s), Caption::none());
    // A selection from the previous read would point at rows that now show other copies.
    ui_->list->clearSelection();
    ui_->list->setRowCount(int(copies_.size()));
    for (int row = 0; row < copies_.size(); ++row) {
        const KeptCopy &copy = copies_[row];
        const QStringList cells{copy.time, KeptStepText(copy.step, copy.table),
                                QString::number(copy.rows), totalsText(copy)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment((column == 2 ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
            ui_->list->setItem(row, column, item);
        }
    }
    // Called directly as well: if nothing was selected before, clearing sends no signal and the
    // button would keep its old state.
    selectionChanged();
}

void CSJHF::selectionChanged() {
    ui_->restoreButton->setEnabled(!ui_->list->selectionModel()->selectedRows().isEmpty());
}

void CSJHF::restoreSelected() {
    const QModelIndexList rows = ui_->list->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= copies_.size())
        return;
    // Held by value, so it stays the copy named in the question even if copies_ changes while the
    // question is open.
    const KeptCopy copy = copies_[rows.first().row()];
    // A restore replaces what the table holds now: Enter answers 否.
    if (ShowMessage(this, RestoreQuestionText(copy), Caption::of(kCaption),
                    MessageButtons::YesNo) != MessageResult::Yes)
        return;
    KeptTable table = copy.table;
    RestoreOutcome outcome;
    {
        // The block ends the wait cursor before any of the messages below opens.
        WaitCursor wait;
        outcome = RestoreKeptCopy(copy.id, &table);
    }
    switch (outcome) {
    case RestoreOutcome::Restored:
        if (restored_)
            restored_(table);
        ShowMessage(this, u"数据恢复成功"_s, Caption::of(kCaption));
        break;
    case RestoreOutcome::UnknownCopy:
        ShowMessage(this, u"所选备份已不存在"_s, Caption::of(kCaption));
        break;
    case RestoreOutcome::Failed:
        ShowMessage(this, WithStoreFaultLines(u"数据恢复失败,数据未改变"_s), Caption::of(kCaption));
        break;
    }
    // Needed after a failure too: a copy that was found missing has to leave the list.
    reload();
}
