/*
 * Puts a record into stored form: row() alone fixes the column order, and values() numbers its
 * texts from 0.
 */
#include "BatchTransferRecord.h"

#include "TolvaConfig.h"

QString OwnBankClearingCode() {
    return QString::fromLatin1(TolvaConfig::OwnBankClearingCode);
}

QString BankNoToCheck(const QString &bankNo) {
    return bankNo == OwnBankClearingCode() ? QString() : bankNo;
}

RowList BatchTransferRecord::row(const QString &serseqNo, const QString &flag2) const {
    // The order must match BatchColumn: amount stands tenth, so values() gives it key 9, which is
    // kAmount.
    return {
        serseqNo, payAcctno,           payAcctname, revAcctno, revAcctname,      bankName, bankNo,
        revType,  BatchCode::Currency, amount,      urgent,    BatchCode::Flag1, flag2,    purpose,
        remark};
}

ValueMap BatchTransferRecord::values(const QString &serseqNo, const QString &flag2) const {
    const RowList texts = row(serseqNo, flag2);
    ValueMap result;
    for (int key = 0; key < texts.size(); ++key)
        result.emplace(key, texts[key]);
    return result;
}
