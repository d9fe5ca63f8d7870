// What the batch transfer tests share: a delivered store in a temporary folder with payers,
// payees of both kinds, purposes and a bank of the directory put straight into it, a scripted
// toolkit, and the scripted bank lookup.
#pragma once

#include "BankLookupScript.h"
#include "CPLZZWJ.h"
#include "InstructionTestSupport.h"

#include <QRadioButton>

// The issuing bank's own clearing code of the test build (the default deployment setting).
inline const QString kOwnBankCode = QStringLiteral("000000000000");
// The bank that the scripted lookup picks (category 中国农业银行, city 上海市).
inline const QString kPickedBankNo = QStringLiteral("103290099992");
inline const QString kPickedBank = QStringLiteral("中国农业银行上海测试支行");

class BatchTest : public testing::Test {
protected:
    TempStore store;
    ScriptedToolkit ui;

    BatchTest() {
        store.exec(QStringLiteral("insert into UnionPayBankInf values('%1','103','2900','%2','');")
                       .arg(kPickedBankNo, kPickedBank));
    }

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

// The next modal run is the bank lookup: the clerk picks kPickedBank (a bank of the test's own
// in the directory), or leaves with "退出".
inline void answerBankLookup(ScriptedToolkit &ui) {
    ui.answerModal(PickBank(QStringLiteral("中国农业银行"), QStringLiteral("上海市"),
                            QStringLiteral("上海市"), 0, QStringLiteral("测试支行")));
}
inline void cancelBankLookup(ScriptedToolkit &ui) {
    ui.answerModal(CancelBankLookup());
}
