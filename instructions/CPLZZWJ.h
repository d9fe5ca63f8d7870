// The batch transfer instruction list (批量转账文件), a work form of the main window. It lists
// every instruction of BatchTransferFile, opens the entry and edit dialogs and stores what they
// hand over, deletes instructions, and exchanges the whole table with an upload workbook for the
// bank's web banking.
#pragma once

#include "BatchTransferRecord.h"
#include "InstructionList.h"

#include <memory>

namespace Ui {
class CPLZZWJ;
}

class CPLZZWJ : public InstructionList, public BatchRecordReceiver {
    Q_OBJECT
public:
    // Loads the list at once.
    explicit CPLZZWJ(QWidget *parent = nullptr);
    ~CPLZZWJ() override;

    // MSG_BATCH_RECORD from the entry and edit dialogs: stores the instruction and shows it.
    long onBatchRecord(int wParam, const BatchTransferRecord *lParam) override;

private:
    // Kept rows: the fifteen columns of BatchTransferFile in stored order.
    QStringList listCells(const RowList &instruction, bool fromStore) const override;
    void reload() override;
    long insertRecord(const BatchTransferRecord &record);
    long updateRecord(const BatchTransferRecord &record);

    void newInstruction() override;
    void deleteOne() override;
    void modifyOne() override;
    void deleteAll() override;
    void makeUploadFile() override;
    void importUploadFile() override;
    RowOutcome importRow(const std::map<int, QString> &cells);

    std::unique_ptr<Ui::CPLZZWJ> ui_;
};
