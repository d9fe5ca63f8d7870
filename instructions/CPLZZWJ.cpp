#include "CPLZZWJ.h"

#include "AmountRules.h"
#include "CPLZZWJMOD.h"
#include "CPLZZWJNEW.h"
#include "FieldRules.h"
#include "Statements.h"
#include "StoreMessages.h"
#include "ui_CPLZZWJ.h"

using namespace Qt::StringLiterals;

CPLZZWJ::CPLZZWJ(QWidget *parent) : InstructionList(parent), ui_(std::make_unique<Ui::CPLZZWJ>()) {
    ui_->setupUi(this);
    const Qt::Alignment left = Qt::AlignLeft;
    // The columns follow their content. So that the account numbers, the names and the amount
    // show in the list's width, the payee's bank gives up width first, then the columns of codes
    // shown as words (down to their words, the header cut short), then the two names.
    const ColumnFit bank{1, 2};
    const ColumnFit words{2, 0};
    const ColumnFit name{3, 4};
    setUpList({{{40, Qt::AlignCenter},
                {150, left},
                {150, left, name},
                {100, left, words},
                {70, left, words},
                {150, left},
                {150, left, name},
                {300, left, bank},
                {70, left, words},
                {100, left},
                {200, left},
                {300, left}},
               false,
               kSerseqNo,
               kAmount,
               9});
    reload();
}

CPLZZWJ::~CPLZZWJ() = default;

// The codes are shown as words; the key, the bank number, the currency and the flags are not
// shown, nor the own bank's name of an in-bank instruction.
QStringList CPLZZWJ::listCells(const RowList &instruction, bool fromStore) const {
    const auto at = [&](int column) { return RowAt(instruction, column); };
    const QString bankName = at(kContractBankName);
    return {at(kPayAcctno),
            at(kPayAcctname),
            at(kRevType) == BatchCode::OutOfBank ? u"行外"_s : u"行内"_s,
            u"无"_s,
            at(kRevAcctno),
            at(kRevAcctname),
            bankName == BatchCode::OwnBankName ? QString() : bankName,
            at(kUrgent) == BatchCode::Normal ? u"普通"_s : u"加急"_s,
            fromStore ? FormatStoredAmount(AmountValue(at(kAmount))) : at(kAmount),
            at(kPurpose),
            at(kRemark)};
}

void CPLZZWJ::reload() {
    InstructionList::load(Sql::BatchTransferFile::SelectAll, TableKind::BatchTransferFile);
}

long CPLZZWJ::onBatchRecord(int wParam, const BatchTransferRecord *lParam) {
    if (!lParam)
        return kBatchRecordStored;
    if (wParam == kBatchRecordInsert)
        return insertRecord(*lParam);
    if (wParam == kBatchRecordUpdate)
        return updateRecord(*lParam);
    return kBatchRecordStored;
}

// A new instruction gets a new key; FLAG2 is "0" in-bank and "1" out-of-bank.
long CPLZZWJ::insertRecord(const BatchTransferRecord &record) {
    const QString flag2 = record.revType == BatchCode::InBank ? u"0"_s : u"1"_s;
    const QString key = MakeSerialNo(KeyedTable::BatchTransferFile);
    if (ExecWrite(Sql::BatchTransferFile::Insert, WriteOp::Add, TableKind::BatchTransferFile,
                  record.values(key, flag2)) != 0) {
        tell(u"账号%1添加失败！"_s.arg(record.payAcctno), Caption::of(u"失败提示"_s));
        return kBatchRecordRefused;
    }
    appendInstruction(record.row(key, flag2));
    return kBatchRecordStored;
}

// A changed instruction keeps its key; its FLAG2 becomes "0". Its row is rewritten in place.
long CPLZZWJ::updateRecord(const BatchTransferRecord &record) {
    const QString flag2 = u"0"_s;
    // The instruction as it was is kept with the change.
    if (ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::Modify, record.key},
                      Sql::BatchTransferFile::Update, WriteOp::Modify, TableKind::BatchTransferFile,
                      record.values(record.key, flag2)) != 0) {
        tell(WithStoreFaultLines(u"账号%1修改信息失败！"_s.arg(record.payAcctno)),
             Caption::of(u"失败提示"_s));
        return kBatchRecordRefused;
    }
    // The kept row with the record's key is the one at the list row position.
    for (int position = 0; position < keptRows().size(); ++position) {
        if (RowAt(keptRows()[position], kSerseqNo) == record.key) {
            replaceInstruction(position, record.row(record.key, flag2));
            break;
        }
    }
    return kBatchRecordStored;
}

void CPLZZWJ::newInstruction() {
    CPLZZWJNEW dialog(this);
    RunModal(dialog);
}

// The question shows the payer account, payee account and amount of the selected row as the
// list shows them now.
void CPLZZWJ::deleteOne() {
    const int row = selectedRow();
    const RowList instruction = RowByIndex(keptRows(), row);
    if (row < 0 || instruction.isEmpty()) {
        tell(u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    if (!askToDelete(u"确认删除此条信息？\n付款账号:%1\n收款账号:%2\n转账金额:%3"_s.arg(
            selectedText(1), selectedText(5), selectedText(9))))
        return;
    // Whether or not the delete succeeded, the list shows the table as it is; a failure is told.
    const QString key = RowAt(instruction, kSerseqNo);
    if (ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::Delete, key},
                      Sql::BatchTransferFile::DeleteByKey, WriteOp::Delete,
                      TableKind::BatchTransferFile, {{0, key}}) != 0)
        tellDeleteFailed();
    reload();
}

void CPLZZWJ::modifyOne() {
    const int row = selectedRow();
    const RowList instruction = RowByIndex(keptRows(), row);
    if (row < 0 || instruction.isEmpty()) {
        tell(u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    CPLZZWJMOD dialog(this, RowAt(instruction, kSerseqNo), row);
    // An instruction that could not be read is not offered for a change.
    if (!dialog.readFailed())
        RunModal(dialog);
}

void CPLZZWJ::deleteAll() {
    if (!askToDelete(u"确认要清空批量转账文件所有信息？\n一旦清空,不能再进行恢复！！！"_s))
        return;
    clearAll(Sql::BatchTransferFile::DeleteAll, TableKind::BatchTransferFile,
             KeptTable::BatchTransferFile);
}

// Every instruction with its fourteen texts from PAY_ACCTNO to REMARK, codes as codes, in store
// order; A1 the count, B1 the exact total.
void CPLZZWJ::makeUploadFile() {
    writeUploadFile(UploadFileKind::Batch);
}

void CPLZZWJ::importUploadFile() {
    importUploadWorkbook(UploadFileKind::Batch, Caption::of(u"失败提示"_s));
}
