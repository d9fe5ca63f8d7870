#include "CPLZZWJ.h"

#include "AmountRules.h"
#include "CPLZZWJMOD.h"
#include "CPLZZWJNEW.h"
#include "FieldRules.h"
#include "Statements.h"
#include "StoreMessages.h"
#include "ui_CPLZZWJ.h"

using namespace Qt::StringLiterals;

namespace {

// An account or clearing number of the upload file: 12 to 32 digits.
bool isNumberCell(const QString &text) {
    return text.size() >= 12 && text.size() <= 32 && IsAllDigits(text);
}
// A name, purpose or remark: 1 to 200 characters.
bool isTextCell(const QString &text) {
    return !text.isEmpty() && text.size() <= 200;
}
// A code: exactly one digit.
bool isCodeCell(const QString &text) {
    return text.size() == 1 && IsAllDigits(text);
}

// The row check of an imported instruction, by column (1 for PAY_ACCTNO ... 14 for REMARK; the
// amount is checked before). The codes are not checked further: any single digit passes.
bool importRowPasses(const std::map<int, QString> &cells) {
    const auto cell = [&](int column) { return InstructionList::cellOf(cells, column); };
    for (const int column : {kPayAcctno, kRevAcctno, kContractBankNo}) {
        if (!isNumberCell(cell(column)))
            return false;
    }
    for (const int column : {kPayAcctname, kRevAcctname, kContractBankName, kPurpose, kRemark}) {
        if (!isTextCell(cell(column)))
            return false;
    }
    for (const int column : {kRevType, kUrgent, kFlag1, kFlag2}) {
        if (!isCodeCell(cell(column)))
            return false;
    }
    return cell(kCurrency) == BatchCode::Currency;
}

} // namespace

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
    writeUploadFile(u"plzzwj-"_s, [this](UploadSheet &sheet) {
        bool read = false;
        const RowSet instructions =
            QueryRows(Sql::BatchTransferFile::SelectAll, TableKind::BatchTransferFile, {}, &read);
        // A file from a failed read would send the bank an incomplete list.
        if (!read) {
            ShowStoreReadFailed(this);
            return false;
        }
        if (instructions.isEmpty())
            sheet.nothingToWrite = u"导出数据失败，没有导出数据"_s;
        sheet.sheetName = u"批量转账文件"_s;
        sheet.cutOff = 0;
        sheet.count = QString::number(instructions.size());
        sheet.total = SumColumn(instructions, kAmount);
        // Each instruction is named in the review by its "序号" in the list.
        const QHash<QString, int> numbers = listNumbersByKey();
        for (qsizetype i = 0; i < instructions.size(); ++i) {
            const RowList &instruction = instructions[i];
            sheet.rows.append(instruction.mid(kPayAcctno));
            const int number = numbers.value(RowAt(instruction, kSerseqNo));
            sheet.review.append({number > 0 ? number : int(i) + 1, RowAt(instruction, kPayAcctno),
                                 RowAt(instruction, kRevAcctno),
                                 BankNoToCheck(RowAt(instruction, kContractBankNo)),
                                 RowAt(instruction, kAmount)});
        }
        sheet.repeatWhat = u"付款账号、收款账号、金额相同"_s;
        return true;
    });
}

void CPLZZWJ::importUploadFile() {
    ImportPlan plan;
    plan.clearStatement = Sql::BatchTransferFile::DeleteAll;
    plan.clearKind = TableKind::BatchTransferFile;
    plan.keptTable = KeptTable::BatchTransferFile;
    plan.columnCount = 14;
    plan.storeRow = [this](const std::map<int, QString> &cells) { return importRow(cells); };
    plan.summary = [](int stored, int refused) {
        return u"添加成功%1行,失败%2行"_s.arg(stored).arg(refused);
    };
    plan.reload = [this] { reload(); };
    plan.numberFindings = [](const std::map<int, QString> &cells) {
        return CheckNumbers({cellOf(cells, kRevAcctno)},
                            {BankNoToCheck(cellOf(cells, kContractBankNo))});
    };
    importUploadWorkbook(plan);
}

// Columns A to N are the columns PAY_ACCTNO to REMARK; the amount is normalised first.
InstructionList::RowOutcome CPLZZWJ::importRow(const std::map<int, QString> &sheetCells) {
    std::map<int, QString> cells = sheetCells;
    cells[kAmount] = NormaliseImportAmount(cellOf(cells, kAmount));
    if (cells[kAmount].isEmpty() || !importRowPasses(cells))
        return RowOutcome::Refused;
    ValueMap values{{kSerseqNo, MakeSerialNo(KeyedTable::BatchTransferFile)}};
    for (int column = kPayAcctno; column < kBatchColumnCount; ++column)
        values.emplace(column, cellOf(cells, column));
    if (ExecWrite(Sql::BatchTransferFile::Insert, WriteOp::Add, TableKind::BatchTransferFile,
                  values) != 0) {
        tell(u"账号%1添加失败！"_s.arg(cellOf(cells, kPayAcctno)), Caption::of(u"失败提示"_s));
        return RowOutcome::Refused;
    }
    RowList row;
    for (const auto &[column, text] : values)
        row.append(text);
    appendInstruction(row);
    return RowOutcome::Stored;
}
