// What the batch transfer tests share: a delivered store in a temporary folder with payers,
// payees of both kinds and purposes put straight into it, a scripted toolkit, and the scripted
// bank lookup.
#pragma once

#include "CPLZZWJ.h"
#include "InstructionTestSupport.h"

#include <QRadioButton>

// The issuing bank's own clearing code of the test build (the default deployment setting).
inline const QString kOwnBankCode = QStringLiteral("000000000000");

class BatchTest : public testing::Test {
protected:
    TempStore store;
    ScriptedToolkit ui;

    void addPayer(const QString &acctno, const QString &acctname) {
        static int key = 0;
        store.exec(QStringLiteral("insert into PayAccountMaintain values('%1','%2','f%3');")
                       .arg(acctno, acctname)
                       .arg(++key));
    }
    // An in-bank payee has CUST_TYPE 1, an out-of-bank one 0 and its bank.
    void addPayee(const QString &acctno, const QString &acctname, int custType,
                  const QString &bankNo = QString(), const QString &bankName = QString()) {
        static int key = 0;
        store.exec(QStringLiteral("insert into ReceiptAccountMaintain "
                                  "values('%1','%2',%3,'%4','%5','s%6');")
                       .arg(acctno, acctname)
                       .arg(custType)
                       .arg(bankNo, bankName)
                       .arg(++key));
    }
    void addPurpose(const QString &purpose) {
        store.exec(QStringLiteral("insert into purpose values('%1');").arg(purpose));
    }
    // The fifteen columns in stored order, key first.
    void addInstruction(const QStringList &columns) {
        QStringList quoted;
        for (const QString &column : columns)
            quoted.append(u'\'' + column + u'\'');
        store.exec(
            QStringLiteral("insert into BatchTransferFile values(%1);").arg(quoted.join(u',')));
    }

    // The stored instructions without their keys (PAY_ACCTNO to REMARK), in store order.
    QList<QStringList> instructions() const {
        return store.rows(QStringLiteral(
            "select PAY_ACCTNO,PAY_ACCTNAME,REV_ACCTNO,REV_ACCTNAME,CONTRACT_BANK_NAME,"
            "CONTRACT_BANK_NO,REV_TYPE,CURRENCY,AMOUNT,URGENT,FLAG1,FLAG2,PURPOSE,REMARK "
            "from BatchTransferFile;"));
    }
    QStringList keys() const {
        QStringList result;
        for (const QStringList &row :
             store.rows(QStringLiteral("select SERSEQ_NO from BatchTransferFile;")))
            result.append(row.value(0));
        return result;
    }
};

inline QRadioButton *radio(QWidget &parent, const char *name) {
    return child<QRadioButton>(parent, name);
}

// The next modal run is the bank lookup: it ends with OK and this bank, or with Cancel.
inline void answerBankLookup(ScriptedToolkit &ui, const QString &bankNo, const QString &bankName) {
    ui.answerModal([bankNo, bankName](QDialog &dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "CBankFilterDlg");
        dialog.setProperty("interimBankNo", bankNo);
        dialog.setProperty("interimBankName", bankName);
        return int(QDialog::Accepted);
    });
}
inline void cancelBankLookup(ScriptedToolkit &ui) {
    ui.answerModal([](QDialog &dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "CBankFilterDlg");
        return int(QDialog::Rejected);
    });
}
