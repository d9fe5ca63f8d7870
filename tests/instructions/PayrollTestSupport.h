// What the payroll instruction tests share: a delivered store in a temporary folder, a scripted
// toolkit, payees and instructions put straight into the store.
#pragma once

#include "CDFGZBXWJ.h"
#include "InstructionTestSupport.h"

class PayrollTest : public testing::Test {
protected:
    TempStore store;
    ScriptedToolkit ui;

    void addPayee(const QString &acctno, const QString &acctname) {
        static int key = 0;
        store.exec(QStringLiteral("insert into SalaryExpenseMaintenance values('%1','%2','p%3');")
                       .arg(acctno, acctname)
                       .arg(++key));
    }

    void addInstruction(const QString &acctno, const QString &acctname, const QString &amount,
                        const QString &remark, const QString &key) {
        store.exec(QStringLiteral("insert into SalaryExpenseFile values('%1','%2','%3','%4','%5');")
                       .arg(acctno, acctname, amount, remark, key));
    }

    // The stored instructions without their keys, in store order.
    QList<QStringList> instructions() const {
        return store.rows(QStringLiteral("select acctno,acctname,amount,remark from "
                                         "SalaryExpenseFile;"));
    }
    QStringList keys() const {
        QStringList result;
        for (const QStringList &row : store.rows(QStringLiteral("select serseq_no from "
                                                                "SalaryExpenseFile;")))
            result.append(row.value(0));
        return result;
    }
};
