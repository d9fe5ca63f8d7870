// Kept copies over a real temporary store: a step and its copy are one, a restore puts back what
// the step removed or changed, the copies stay within their bounds.
#include "KeptCopies.h"
#include "LocalStore.h"
#include "Statements.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> batchRows(const TempStore &store) {
    return store.rows(u"select rowid, SERSEQ_NO, AMOUNT from BatchTransferFile order by rowid;"_s);
}

void seedBatch(const TempStore &store, int count) {
    for (int i = 1; i <= count; ++i) {
        store.exec(u"insert into BatchTransferFile(SERSEQ_NO,AMOUNT,REMARK) values('k%1','%2.05',"
                   "'r');"_s.arg(i)
                       .arg(i));
    }
}

// One step as the forms run it: the copy, then the step's own writes, in one transaction.
bool runStep(KeptTable table, KeptStep step, const QByteArray &write, const QString &key = {}) {
    StoreTransaction transaction{WithKeptCopies{}};
    if (!transaction.isOpen())
        return false;
    const bool kept = key.isNull() ? KeepTable(table, step) : KeepRecord(table, step, key);
    if (!kept)
        return false;
    if (ExecWrite(write, WriteOp::Delete, TableKind::BatchTransferFile, {{0, key}}) != 0)
        return false;
    return transaction.commit();
}

TEST(KeptCopies, DeleteAllIsKeptAndRestoredWithKeysAndOrder) {
    TempStore store;
    seedBatch(store, 3);
    store.exec(u"delete from BatchTransferFile where SERSEQ_NO='k2';"_s); // a gap in the rowids
    const QList<QStringList> before = batchRows(store);
    ASSERT_TRUE(runStep(KeptTable::BatchTransferFile, KeptStep::DeleteAll,
                        Sql::BatchTransferFile::DeleteAll));
    EXPECT_TRUE(batchRows(store).isEmpty());

    bool ok = false;
    const QList<KeptCopy> copies = ListKeptCopies(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].table, KeptTable::BatchTransferFile);
    EXPECT_EQ(copies[0].step, KeptStep::DeleteAll);
    EXPECT_EQ(copies[0].rows, 2);
    EXPECT_EQ(copies[0].total, u"4.10"_s);
    EXPECT_EQ(KeptStepText(copies[0].step, copies[0].table), u"全部删除 批量转账文件"_s);
    EXPECT_EQ(copies[0].time.size(), 19);

    // A row added after the step goes with the restore; the kept ones come back as they were.
    store.exec(u"insert into BatchTransferFile(SERSEQ_NO,AMOUNT) values('new','9.00');"_s);
    KeptTable restored = KeptTable::Purpose;
    ASSERT_EQ(RestoreKeptCopy(copies[0].id, &restored), RestoreOutcome::Restored);
    EXPECT_EQ(restored, KeptTable::BatchTransferFile);
    EXPECT_EQ(batchRows(store), before);

    // The restore kept what it replaced: restoring that brings the added row back.
    const QList<KeptCopy> after = ListKeptCopies();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].step, KeptStep::Restore);
    EXPECT_EQ(after[0].rows, 1);
    ASSERT_EQ(RestoreKeptCopy(after[0].id), RestoreOutcome::Restored);
    EXPECT_EQ(store.rows(u"select SERSEQ_NO from BatchTransferFile;"_s),
              QList<QStringList>{{u"new"_s}});
}

TEST(KeptCopies, ARecordsCopyBringsBackThatRecordAsItWas) {
    TempStore store;
    seedBatch(store, 3);
    const QList<QStringList> before = batchRows(store);
    // A single delete.
    ASSERT_TRUE(runStep(KeptTable::BatchTransferFile, KeptStep::Delete,
                        Sql::BatchTransferFile::DeleteByKey, u"k2"_s));
    // A change of another record.
    {
        StoreTransaction transaction{WithKeptCopies{}};
        ASSERT_TRUE(KeepRecord(KeptTable::BatchTransferFile, KeptStep::Modify, u"k3"_s));
        ASSERT_EQ(ExecWrite("update BatchTransferFile set AMOUNT='7.00' where SERSEQ_NO=?;",
                            WriteOp::Delete, TableKind::BatchTransferFile, {{0, u"k3"_s}}),
                  0);
        ASSERT_TRUE(transaction.commit());
    }
    const QList<KeptCopy> copies = ListKeptCopies();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].step, KeptStep::Modify);
    EXPECT_EQ(copies[0].rows, 1);
    EXPECT_EQ(copies[0].total, u"3.05"_s);
    EXPECT_EQ(copies[1].step, KeptStep::Delete);

    ASSERT_EQ(RestoreKeptCopy(copies[0].id), RestoreOutcome::Restored);
    ASSERT_EQ(RestoreKeptCopy(copies[1].id), RestoreOutcome::Restored);
    EXPECT_EQ(batchRows(store), before);
    // Restoring a deleted record again does not store it twice.
    ASSERT_EQ(RestoreKeptCopy(copies[1].id), RestoreOutcome::Restored);
    EXPECT_EQ(batchRows(store), before);
    EXPECT_EQ(RestoreKeptCopy(9999), RestoreOutcome::UnknownCopy);
}

TEST(KeptCopies, APurposeChangedIsPutBackByItsPlace) {
    TempStore store;
    store.exec(u"insert into purpose values('工资'),('差旅'),('货款');"_s);
    {
        StoreTransaction transaction{WithKeptCopies{}};
        ASSERT_TRUE(KeepRecord(KeptTable::Purpose, KeptStep::Modify, u"差旅"_s));
        ASSERT_EQ(ExecWrite(Sql::Purpose::Update, WriteOp::Modify, TableKind::purpose,
                            {{0, u"报销"_s}, {1, u"差旅"_s}}),
                  0);
        ASSERT_TRUE(transaction.commit());
    }
    ASSERT_EQ(RestoreKeptCopy(ListKeptCopies().value(0).id), RestoreOutcome::Restored);
    EXPECT_EQ(store.rows(u"select purpose from purpose order by rowid;"_s),
              (QList<QStringList>{{u"工资"_s}, {u"差旅"_s}, {u"货款"_s}}));
}

TEST(KeptCopies, AStepAndItsCopyAreOne) {
    TempStore store;
    seedBatch(store, 2);
    {
        // A step that fails after its copy was made leaves neither.
        StoreTransaction transaction{WithKeptCopies{}};
        ASSERT_TRUE(KeepTable(KeptTable::BatchTransferFile, KeptStep::DeleteAll));
        ASSERT_EQ(ExecWrite(Sql::BatchTransferFile::DeleteAll, WriteOp::Delete,
                            TableKind::BatchTransferFile, {}),
                  0);
        transaction.rollback();
    }
    EXPECT_EQ(batchRows(store).size(), 2);
    EXPECT_TRUE(ListKeptCopies().isEmpty());

    // A kept file that cannot be written stops the step before it begins.
    ASSERT_TRUE(QFile::remove(KeptFilePath()));
    ASSERT_TRUE(QDir(store.path()).mkdir(u"BankDB.kept"_s));
    {
        StoreTransaction transaction{WithKeptCopies{}};
        EXPECT_FALSE(transaction.isOpen());
        EXPECT_EQ(LastStoreFailure(), StoreFailure::KeptFile);
    }
    EXPECT_EQ(batchRows(store).size(), 2);
}

TEST(KeptCopies, TheFileLivesBesideTheStoreWithItsModeAndStaysBounded) {
    TempStore store;
    ASSERT_EQ(::chmod(QFile::encodeName(store.file()).constData(), 0640), 0);
    seedBatch(store, 2);
    for (int i = 0; i < kKeptCopiesPerTable + 5; ++i) {
        // Each copy differs from the one before: one row more.
        store.exec(
            u"insert into BatchTransferFile(SERSEQ_NO,AMOUNT) values('x%1','1.00');"_s.arg(i));
        StoreTransaction transaction{WithKeptCopies{}};
        ASSERT_TRUE(KeepTable(KeptTable::BatchTransferFile, KeptStep::Import));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(QFileInfo(KeptFilePath()).absoluteFilePath(), store.path() + u"/BankDB.kept"_s);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(KeptFilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    const QList<KeptCopy> copies = ListKeptCopies();
    ASSERT_EQ(copies.size(), kKeptCopiesPerTable);
    EXPECT_EQ(copies.first().rows, 2 + kKeptCopiesPerTable + 5); // the newest
    EXPECT_EQ(copies.last().rows, 2 + 6);                        // the oldest five dropped

    // A table that did not change since its newest copy is not kept twice.
    {
        StoreTransaction transaction{WithKeptCopies{}};
        ASSERT_TRUE(KeepTable(KeptTable::BatchTransferFile, KeptStep::DeleteAll));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(ListKeptCopies().first().id, copies.first().id);
}

} // namespace
