/*
 * Runs the store's calls against a real SQLite file and compares what they return with what the
 * file holds. A call takes a statement, a TableKind and values: the kind, for writes together with
 * the WriteOp, decides how the values are bound, and for reads how many columns come back. Outside
 * a scope a call opens and closes the file itself; while a StoreTransaction is open, the same
 * calls run on its connection and their writes last only if commit is reached. TempStore's exec
 * and rows use connections of their own, which lets the tests check one route against the other
 * and see what is really committed.
 */
#include "LocalStore.h"
#include "ReadOnlyFolder.h"
#include "Statements.h"
#include "TempStore.h"
#include "TextConversion.h"

#include <QFile>
#include <QFileDevice>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty bytes, which would fail the comparison with the junk
// written before.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The leading zeros of the account and the 23 digits of the key survive only as text: the key is
// far beyond a 64-bit integer, and as a floating-point number it would lose its last digits.
TEST(LocalStore, WriteReadRoundTripKeepsTextExactly) {
    TempStore store;
    EXPECT_EQ(ExecWrite(Sql::PayAccountMaintain::Insert, WriteOp::Add,
                        TableKind::PayAccountMaintain,
                        {{0, "0012345"}, {1, u"付款账号"_s}, {2, "20240131093005482100000"}}),
              0);
    EXPECT_EQ(ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                        {{0, "001"}, {1, u"张三"_s}, {2, "10.50"}, {3, ""}, {4, "1"}}),
              0);
    const RowSet payers =
        QueryRows(Sql::PayAccountMaintain::SelectAll, TableKind::PayAccountMaintain);
    ASSERT_EQ(payers.size(), 1);
    EXPECT_EQ(payers[0], (RowList{"0012345", u"付款账号"_s, "20240131093005482100000"}));
    // The upload statement returns the name before the account number, unlike the insert's order,
    // so cell positions belong to the statement and not to the table.
    const RowSet upload =
        QueryRows(Sql::SalaryExpenseFile::SelectUpload, TableKind::SalaryExpenseFile);
    ASSERT_EQ(upload.size(), 1);
    EXPECT_EQ(upload[0], (RowList{u"张三"_s, "001", "10.50", "", "1"}));
}

// The values go in as b, a, c so that a result sorted by text could not pass for insertion order.
TEST(LocalStore, RowsComeBackInInsertionOrderNumberedFromZero) {
    TempStore store;
    for (const char *p : {"b", "a", "c"})
        ASSERT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, p}}), 0);
    EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose),
              (RowSet{{"b"}, {"a"}, {"c"}}));
}

// The kind fixes the width of a row: one cell for purpose, three for PayAccountMaintain. A
// statement paired with the wrong kind therefore raises no error, it gives rows that are cut or
// padded.
TEST(LocalStore, KindDecidesColumnsReadNotTheStatement) {
    TempStore store;
    store.exec("insert into PayAccountMaintain values('1','n','k');");
    // Fewer columns than the statement returns: the rest is ignored.
    EXPECT_EQ(QueryRows(Sql::PayAccountMaintain::SelectAll, TableKind::purpose), (RowSet{{"1"}}));
    // More columns than the statement returns: the missing positions are empty.
    EXPECT_EQ(QueryRows("select acctno from PayAccountMaintain;", TableKind::PayAccountMaintain),
              (RowSet{{"1", "", ""}}));
}

// After reading, NULL and the empty text cannot be told apart, so a caller that needs the
// difference has to ask in SQL, for example with typeof.
TEST(LocalStore, NullCellReadsAsEmptyText) {
    TempStore store;
    store.exec("insert into SalaryExpenseFile values('1',NULL,'2.00',NULL,'k');");
    EXPECT_EQ(QueryRows(Sql::SalaryExpenseFile::SelectAll, TableKind::SalaryExpenseFile),
              (RowSet{{"1", "", "2.00", "", "k"}}));
}

TEST(LocalStore, QueryBindsFilterParameters) {
    TempStore store;
    store.exec("insert into SalaryExpenseFile values('1','a','1.00','','k1'),"
               "('2','b','2.00','','k2');");
    EXPECT_EQ(QueryRows("select * from SalaryExpenseFile where serseq_no=?;",
                        TableKind::SalaryExpenseFile, {"k2"}),
              (RowSet{{"2", "b", "2.00", "", "k2"}}));
    // A quote in a bound value is only data.
    EXPECT_TRUE(QueryRows("select * from SalaryExpenseFile where serseq_no=?;",
                          TableKind::SalaryExpenseFile, {"' or '1'='1"})
                    .isEmpty());
}

TEST(LocalStore, ForEachRowHandsTheRowsQueryRowsReturns) {
    TempStore store;
    store.exec("insert into SalaryExpenseFile values('1','a','1.00',NULL,'k1'),"
               "('2',NULL,'2.00','x','k2'),('3','c','3.00','','k3');");
    RowSet handed;
    // The second row is filtered out by the bound k2, and the NULL in the first arrives as empty
    // text, just as QueryRows would give it.
    EXPECT_TRUE(ForEachRow("select * from SalaryExpenseFile where serseq_no<>?;",
                           TableKind::SalaryExpenseFile, {"k2"},
                           [&](const RowList &row) { handed.append(row); }));
    EXPECT_EQ(handed, (RowSet{{"1", "a", "1.00", "", "k1"}, {"3", "c", "3.00", "", "k3"}}));
    // An empty RowSet can mean an empty table or a failed read. The optional flag separates the
    // two, as the return value of ForEachRow does; it starts false here so that the call has to
    // set it.
    bool read = false;
    EXPECT_EQ(QueryRows(Sql::SalaryExpenseFile::SelectAll, TableKind::SalaryExpenseFile, {}, &read)
                  .size(),
              3);
    EXPECT_TRUE(read);
    int calls = 0;
    EXPECT_FALSE(ForEachRow("select * from NoSuchTable;", TableKind::purpose, {},
                            [&](const RowList &) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(LocalStore, ReceiptAddBindsKeyFourAsInteger) {
    TempStore store;
    struct Case {
        QString custType;
        QString stored;
    };
    // The text is read as a leading number: blanks before it are skipped and reading stops at the
    // first character that does not fit, so " -7x" gives -7 and the empty text 0. A number too
    // large is held at the 64-bit maximum instead of wrapping round.
    for (const Case &c : {Case{"1", "1"}, Case{"", "0"}, Case{" -7x", "-7"},
                          Case{"99999999999999999999999", "9223372036854775807"}}) {
        // Each case starts from an empty table, since the query below expects exactly one row.
        store.exec("delete from ReceiptAccountMaintain;");
        ASSERT_EQ(ExecWrite(Sql::ReceiptAccountMaintain::Insert, WriteOp::Add,
                            TableKind::ReceiptAccountMaintain,
                            {{0, "6222"},
                             {1, u"收款人"_s},
                             {2, "102100099996"},
                             {3, u"工行"_s},
                             {4, c.custType},
                             {5, "key"}}),
                  0);
        // typeof is asked as well because the text '1' and the integer 1 would look the same in
        // the result.
        EXPECT_EQ(store.rows("select typeof(CUST_TYPE), CUST_TYPE, PUN_BANKNO, PUN_BANKNAME, "
                             "SERSEQ_NO from ReceiptAccountMaintain;"),
                  (QList<QStringList>{{"integer", c.stored, "102100099996", u"工行"_s, "key"}}))
            << c.custType.toStdString();
    }
    const RowSet list =
        QueryRows(Sql::ReceiptAccountMaintain::SelectList, TableKind::ReceiptAccountMaintain);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0][3], u"工行"_s); // bank name before bank number in the list statement
}

TEST(LocalStore, MissingKeyBindsEmptyTextAndCallerMapIsUntouched) {
    TempStore store;
    // Keys 1 to 3 are left out, and their columns read back empty while key 4 still lands in the
    // last column: a gap in the map does not shift the values after it.
    const ValueMap values{{0, "1"}, {4, "k"}};
    ASSERT_EQ(ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                        values),
              0);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(store.rows("select * from SalaryExpenseFile;"),
              (QList<QStringList>{{"1", "", "", "", "k"}}));
}

// Both calls take a map with the same numbering, in column order with the record's key at 0. An
// insert binds it in that order, while an update needs the key last, for its where clause; the
// WriteOp chooses between the two. The fifteen values all differ, so a value bound one place off
// would land in the wrong column or miss the row.
TEST(LocalStore, BatchLayoutsPutTheKeyLastOnUpdate) {
    TempStore store;
    ValueMap row;
    for (int k = 0; k < 15; ++k)
        row[k] = QString("v%1").arg(k);
    ASSERT_EQ(
        ExecWrite(Sql::BatchTransferFile::Insert, WriteOp::Add, TableKind::BatchTransferFile, row),
        0);
    ValueMap change = row;
    // Key 9 is AMOUNT and key 14 REMARK; key 0 stays v0, which is how the update finds the row.
    change[9] = "9.99";
    change[14] = u"新备注"_s;
    ASSERT_EQ(ExecWrite(Sql::BatchTransferFile::Update, WriteOp::Modify,
                        TableKind::BatchTransferFile, change),
              0);
    const RowSet rows = QueryRows(Sql::BatchTransferFile::SelectAll, TableKind::BatchTransferFile);
    ASSERT_EQ(rows.size(), 1);
    RowList expected;
    for (int k = 0; k < 15; ++k)
        expected.append(change[k]);
    EXPECT_EQ(rows[0], expected);
}

// SQLite answers a bind to a parameter that the statement lacks with SQLITE_RANGE. The write has
// to ignore that and still return 0, or clearing a table would fail for a caller that passes a
// value.
TEST(LocalStore, DeleteAllBindsNothingAndSucceedsOnEmptyTable) {
    TempStore store;
    store.exec("insert into PayAccountMaintain values('1','a','k1'),('2','b','k2');");
    // The borrowed layouts bind key 0 to a parameter that the statement lacks: no effect.
    EXPECT_EQ(ExecWrite(Sql::PayAccountMaintain::DeleteAll, WriteOp::Delete,
                        TableKind::PayAccountMaintain, {{0, "x"}}),
              0);
    EXPECT_TRUE(store.rows("select * from PayAccountMaintain;").isEmpty());
    EXPECT_EQ(ExecWrite(Sql::PayAccountMaintain::DeleteAll, WriteOp::Delete,
                        TableKind::PayAccountMaintain, {}),
              0);
    store.exec("insert into SalaryExpenseFile values('1','a','1.00','','k1');");
    EXPECT_EQ(ExecWrite(Sql::SalaryExpenseFile::DeleteAll, WriteOp::Delete,
                        TableKind::SalaryExpenseFile, {{0, "nothing"}}),
              0);
    EXPECT_TRUE(store.rows("select * from SalaryExpenseFile;").isEmpty());
}

// A return of 0 says that the statement ran, not that it changed a row. A caller that needs to
// know passes the written counter, as the guarded writes below do.
TEST(LocalStore, WriteThatMatchesNoRowSucceeds) {
    TempStore store;
    EXPECT_EQ(ExecWrite(Sql::SalaryExpenseFile::DeleteByKey, WriteOp::Delete,
                        TableKind::SalaryExpenseFile, {{0, "no such key"}}),
              0);
    // For this update key 0 is the new text and key 1 the old one that it looks for.
    EXPECT_EQ(ExecWrite(Sql::Purpose::Update, WriteOp::Modify, TableKind::purpose,
                        {{0, "new"}, {1, "old"}}),
              0);
}

TEST(LocalStore, MissingTableOrBadStatementFails) {
    TempStore store;
    EXPECT_TRUE(QueryRows("select * from NoSuchTable;", TableKind::purpose).isEmpty());
    EXPECT_TRUE(QueryRows("", TableKind::purpose).isEmpty());
    EXPECT_EQ(ExecWrite("insert into NoSuchTable values(?);", WriteOp::Add, TableKind::purpose,
                        {{0, "x"}}),
              -1);
    // SQLite prepares an empty text without an error and simply gives no statement; the call must
    // still report -1.
    EXPECT_EQ(ExecWrite("", WriteOp::Add, TableKind::purpose, {}), -1);
    // The connection was closed each time: the file is usable at once.
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "ok"}}), 0);
}

// A plain sqlite3_open would create the missing file, and an empty database would then hide the
// loss of the real one. So the reads, the write and the scope are all tried before the file's
// absence is checked.
TEST(LocalStore, MissingFileIsNeverCreatedAndIsToldAsMissing) {
    TempStore store(/*deliver=*/false);
    // Starts true, so that the false expected below must come from the call.
    bool read = true;
    EXPECT_TRUE(QueryRows(Sql::UserInfo::SelectAll, TableKind::userinfo, {}, &read).isEmpty());
    EXPECT_FALSE(read);
    EXPECT_EQ(LastStoreFailure(), StoreFailure::Missing);
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), -1);
    EXPECT_EQ(LastStoreFailure(), StoreFailure::Missing);
    {
        StoreTransaction transaction;
        EXPECT_FALSE(transaction.isOpen());
    }
    EXPECT_EQ(CheckStoreFile(), StoreFileState::Missing);
    EXPECT_FALSE(QFile::exists(store.file()));
    // A failure is the operation's own: the next one that works clears it.
    TempStore delivered;
    // The calls now go to the second store although the first still exists, so the write succeeds
    // and resets the failure that the first one left.
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), 0);
    EXPECT_EQ(LastStoreFailure(), StoreFailure::None);
}

TEST(LocalStore, CheckStoreFileTellsADataFileFromWhatIsNone) {
    struct Case {
        const char *what;
        QByteArray content; // written as the file; empty: the delivered database
        QString sql;        // run on the delivered database first
        StoreFileState state;
    };
    // SQLite accepts a file of zero bytes as an empty database, and a file lacking one table is a
    // sound database too. Opening without an error is therefore not enough to be Ready: the
    // expected tables have to be there.
    const Case cases[] = {
        {"the delivered database", {}, {}, StoreFileState::Ready},
        {"an empty file", QByteArray(""), {}, StoreFileState::NotDataFile},
        {"text", QByteArray("not a database\n").repeated(100), {}, StoreFileState::NotDataFile},
        {"a database without one table", {}, u"drop table purpose;"_s, StoreFileState::NotDataFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Null, not merely empty, selects the delivered database. The braces {} make a null array,
        // while QByteArray("") is empty but not null, so the second case really writes a file of
        // zero bytes.
        TempStore store(c.content.isNull());
        if (!c.content.isNull()) {
            // The QFile closes at the end of this block, which puts the content on disk before the
            // check reads it.
            QFile f(store.file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        if (!c.sql.isEmpty())
            store.exec(c.sql);
        EXPECT_EQ(CheckStoreFile(), c.state);
    }
}

TEST(LocalStore, GuardedWritesStoreAnAccountOnce) {
    // The store, not a list on screen, decides that an account (a purpose) is held once: the
    // guarded insert of a held one writes nothing, and so does an update to an account that
    // another record holds.
    struct Case {
        const char *table;
        const char *insert;
        TableKind kind;
        ValueMap first, second; // the second holds the first's account under another key
        const char *update;     // empty: the form has no guarded update
        TableKind updateKind;   // the layout the form binds the update with
        ValueMap toHeld;        // changes the second record's account to the first's
    };
    // Where the record's key sits depends on the layout: at 2 for the two account tables, and for
    // receipts at 5 when adding but at 4 when updating. PayAccountMaintain's update is bound with
    // the SalaryExpenseMaintenance layout, as its form does it.
    const Case cases[] = {
        {"PayAccountMaintain",
         Sql::PayAccountMaintain::InsertNewAccount,
         TableKind::PayAccountMaintain,
         {{0, "6001"}, {1, "a"}, {2, "k1"}},
         {{0, "6001"}, {1, "b"}, {2, "k2"}},
         Sql::PayAccountMaintain::UpdateToNewAccount,
         TableKind::SalaryExpenseMaintenance,
         {{0, "6001"}, {1, "b"}, {2, "k3"}}},
        {"SalaryExpenseMaintenance",
         Sql::SalaryExpenseMaintenance::InsertNewAccount,
         TableKind::SalaryExpenseMaintenance,
         {{0, "6001"}, {1, "a"}, {2, "k1"}},
         {{0, "6001"}, {1, "b"}, {2, "k2"}},
         Sql::SalaryExpenseMaintenance::UpdateToNewAccount,
         TableKind::SalaryExpenseMaintenance,
         {{0, "6001"}, {1, "b"}, {2, "k3"}}},
        {"ReceiptAccountMaintain",
         Sql::ReceiptAccountMaintain::InsertNewAccount,
         TableKind::ReceiptAccountMaintain,
         {{0, "6001"}, {1, "a"}, {2, ""}, {3, ""}, {4, "1"}, {5, "k1"}},
         {{0, "6001"}, {1, "b"}, {2, "102"}, {3, "x"}, {4, "0"}, {5, "k2"}},
         Sql::ReceiptAccountMaintain::UpdateToNewAccount,
         TableKind::ReceiptAccountMaintain,
         {{0, "6001"}, {1, "b"}, {2, ""}, {3, ""}, {4, "k3"}}},
        {"purpose",
         Sql::Purpose::InsertNew,
         TableKind::purpose,
         {{0, "6001"}},
         {{0, "6001"}},
         nullptr,
         TableKind::purpose,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        TempStore store;
        // Starts at -1, so the 1 and the 0 expected below must both have been stored by the calls.
        int written = -1;
        EXPECT_EQ(ExecWrite(c.insert, WriteOp::Add, c.kind, c.first, &written), 0);
        EXPECT_EQ(written, 1);
        // A duplicate is not an error: the return is still 0 and only the written count shows that
        // nothing was stored.
        EXPECT_EQ(ExecWrite(c.insert, WriteOp::Add, c.kind, c.second, &written), 0);
        EXPECT_EQ(written, 0);
        const QString count = u"select count(*) from %1;"_s.arg(QLatin1String(c.table));
        EXPECT_EQ(store.rows(count), QList<QStringList>{{u"1"_s}});
        if (!c.update)
            continue;
        // Another record (key k3, account 6002) may not take the account 6001 ...
        ValueMap other = c.second;
        // The second record's values are reused with a free account, 6002, and with the key k3
        // that toHeld names, so that the update has a record to find.
        other[0] = u"6002"_s;
        other[c.kind == TableKind::ReceiptAccountMaintain ? 5 : 2] = u"k3"_s;
        ASSERT_EQ(ExecWrite(c.insert, WriteOp::Add, c.kind, other, &written), 0);
        ASSERT_EQ(written, 1);
        // A count of 0 could also mean that k3 was not found. The update to its own account below,
        // which differs only in the account and writes 1, rules that out.
        EXPECT_EQ(ExecWrite(c.update, WriteOp::Modify, c.updateKind, c.toHeld, &written), 0);
        EXPECT_EQ(written, 0);
        // ... but keeps its own.
        ValueMap own = c.toHeld;
        own[0] = u"6002"_s;
        // The guard has to leave out the record being changed, or a form could not save a record
        // whose account stays the same. SQLite counts a matched row as changed even if its values
        // are equal, hence 1.
        EXPECT_EQ(ExecWrite(c.update, WriteOp::Modify, c.updateKind, own, &written), 0);
        EXPECT_EQ(written, 1);
    }
}

TEST(LocalStore, FolderInPlaceOfFileGivesNoRowsAndFailedWrites) {
    TempStore store(/*deliver=*/false);
    ASSERT_TRUE(QDir(store.path()).mkdir("BankDB.db"));
    EXPECT_TRUE(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose).isEmpty());
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), -1);
    // Whatever OpenStore gives for a folder, a null pointer or a connection that cannot read,
    // RowExists has to answer false and CloseStore has to accept it.
    sqlite3 *db = OpenStore();
    EXPECT_FALSE(RowExists(db, Sql::Purpose::SelectAll));
    CloseStore(db);
}

TEST(LocalStore, NotADatabaseIsNeverDamaged) {
    TempStore store(/*deliver=*/false);
    // 23 bytes repeated 300 times make 6900, well past the 100 bytes of an SQLite header, so the
    // file is refused for its content and not for being too short.
    const QByteArray junk = QByteArray("this is not a database\n").repeated(300);
    {
        QFile f(store.file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    EXPECT_TRUE(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose).isEmpty());
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), -1);
    // The failed return alone would not show that the file was left as it was, so its bytes are
    // compared.
    EXPECT_EQ(fileBytes(store.file()), junk);
}

TEST(LocalStore, ReadOnlyFileReadsButRefusesWrites) {
    TempStore store;
    store.exec("insert into purpose values('kept');");
    {
        // The folder is covered as well as the file because SQLite creates its rollback journal
        // beside the database. Write access is back once this object goes out of scope, as the
        // last insert shows.
        ReadOnlyFolder readOnly(store.path(), {store.file()});
        EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{"kept"}}));
        EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}),
                  -1);
    }
    EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{"kept"}}));
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), 0);
}

TEST(LocalStore, LockedFileRefusesWritesAndIsNotDamaged) {
    // Another connection holds an exclusive lock: reads see nothing, writes fail.
    // exclusive lock, which no write can pass.
    TempStore store;
    store.exec("insert into purpose values('kept');");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    // This shuts out readers too only while the store uses a rollback journal. In WAL mode readers
    // would get past the lock, and the empty read expected below would not hold.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), -1);
    EXPECT_TRUE(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose).isEmpty());
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing was damaged and the next call opens the file afresh.
    EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{"kept"}}));
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), 0);
}

TEST(LocalStore, LockHeldBrieflyIsWaitedFor) {
    // Another program holds the store for a moment: the write waits for it instead of failing.
    TempStore store;
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is held for a sixth of the time the store is willing to wait, which leaves a slow
    // machine ample room before the write would give up.
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kStoreBusyTimeoutMs / 6));
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), 0);
    // The join comes first because the thread still uses this connection for its ROLLBACK; closing
    // it earlier would pull it away from under the thread.
    holder.join();
    sqlite3_close(other);
    EXPECT_EQ(store.rows("select * from purpose;"), (QList<QStringList>{{"x"}}));
}

TEST(LocalStore, TextBeginningWithByteOrderMarkIsFoundAgain) {
    // Read back exactly, so that a delete by the text read finds its row.
    TempStore store;
    // QString::fromUtf8 drops a leading byte order mark. Text read that way would no longer equal
    // the stored one, so the delete would match no row and yet return 0; that is why the table is
    // checked afterwards.
    const QString purpose = u"\uFEFF工资"_s;
    ASSERT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, purpose}}), 0);
    const RowSet rows = QueryRows(Sql::Purpose::SelectAll, TableKind::purpose);
    ASSERT_EQ(rows, (RowSet{{purpose}}));
    EXPECT_EQ(
        ExecWrite(Sql::Purpose::Delete, WriteOp::Delete, TableKind::purpose, {{0, rows[0][0]}}), 0);
    EXPECT_TRUE(store.rows("select * from purpose;").isEmpty());
}

// The caller owns the connection and closes it once at the end. The last query finds its row after
// an empty statement and an unknown table have failed, so neither a miss nor a failure spoils the
// connection for later calls.
TEST(LocalStore, RowExistsLeavesConnectionOpen) {
    TempStore store;
    store.exec("insert into userinfo values(1,'admin','x');");
    sqlite3 *db = OpenStore();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(RowExists(db, Sql::UserInfo::SelectAll));
    EXPECT_FALSE(RowExists(db, "select * from userinfo where pass_word=?;", {"y"}));
    EXPECT_FALSE(RowExists(db, ""));
    EXPECT_FALSE(RowExists(db, "select * from nothing;"));
    EXPECT_TRUE(RowExists(db, "select * from userinfo where pass_word=?;", {"x"}));
    CloseStore(db);
}

TEST(LocalStore, InvalidUtf8InStoreReadsAsReplacementCharacter) {
    TempStore store;
    // The byte ff cannot occur in UTF-8. It alone becomes U+FFFD, and the A and B around it are
    // kept.
    store.exec("insert into purpose values(cast(x'41ff42' as text));");
    EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{u"A\uFFFDB"_s}}));
}

TEST(LocalStore, Utf8CallsBindAsTheWideCallsDo) {
    // Outside a scope and inside one: the kind's layout (key 4 as an integer), a missing key and
    // a null view as the empty text (never NULL), a text cut at its zero byte.
    for (const bool inScope : {false, true}) {
        SCOPED_TRACE(inScope ? "in a scope" : "on connections of their own");
        TempStore store;
        // The optional lets one test body serve both passes: it is filled only in the pass that
        // needs a scope, and stays alive until the end of that pass.
        std::optional<StoreTransaction> scope;
        if (inScope)
            scope.emplace();
        const QByteArray name = u"收款人"_s.toUtf8();
        // The explicit length is needed: without it the array would end at the zero byte and there
        // would be nothing left to cut.
        const QByteArray zero("ab\0cd", 5);
        // A value's position in the array is its key. Key 2 is a null view, and key 5, the serial
        // number, is missing because the array holds only five values.
        const QByteArrayView values[] = {"6222", name, QByteArrayView(), zero, " -7x"};
        ASSERT_EQ(ExecWriteUtf8(Sql::ReceiptAccountMaintain::Insert, WriteOp::Add,
                                TableKind::ReceiptAccountMaintain, values),
                  0);
        // The flag separates "no such account", where the lookup worked, from "could not look",
        // where the false answer means nothing.
        bool ok = false;
        const QByteArrayView account[] = {"6222"};
        EXPECT_TRUE(StoreHoldsUtf8(Sql::ReceiptAccountMaintain::SelectAccount, account, &ok));
        EXPECT_TRUE(ok);
        const QByteArrayView other[] = {"6223"};
        EXPECT_FALSE(StoreHoldsUtf8(Sql::ReceiptAccountMaintain::SelectAccount, other, &ok));
        EXPECT_TRUE(ok);
        EXPECT_FALSE(StoreHoldsUtf8("select * from nothing;", account, &ok));
        EXPECT_FALSE(ok);
        if (scope) {
            // The rows below are read on another connection, which sees nothing of the scope's
            // insert before this commit.
            ASSERT_TRUE(scope->commit());
        }
        EXPECT_EQ(store.rows("select REC_ACCTNO, REC_ACCTNAME, typeof(PUN_BANKNO), PUN_BANKNO, "
                             "PUN_BANKNAME, typeof(CUST_TYPE), CUST_TYPE, typeof(SERSEQ_NO), "
                             "SERSEQ_NO from ReceiptAccountMaintain;"),
                  (QList<QStringList>{
                      {"6222", u"收款人"_s, "text", "", "ab", "integer", "-7", "text", ""}}));
    }
}

TEST(StoreTransaction, WritesBecomeVisibleOnlyAtCommitAndAreUndoneWithoutIt) {
    TempStore store;
    store.exec("insert into purpose values('old');");
    {
        StoreTransaction scope;
        ASSERT_TRUE(scope.isOpen());
        EXPECT_EQ(ExecWrite("delete from purpose;", WriteOp::Delete, TableKind::purpose, {}), 0);
        EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "new"}}),
                  0);
        // The scope reads its own writes; another connection still sees the old table.
        EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{"new"}}));
        // This works because the open scope does not shut out readers: with a rollback journal,
        // others can go on reading the old content while a writer prepares its changes.
        EXPECT_EQ(store.rows("select * from purpose;"), (QList<QStringList>{{"old"}}));
        // No commit: leaving the scope rolls back.
    }
    EXPECT_EQ(QueryRows(Sql::Purpose::SelectAll, TableKind::purpose), (RowSet{{"old"}}));

    StoreTransaction scope;
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "a"}}), 0);
    // With true the writes so far are made lasting and the scope goes on with a new transaction.
    // The rollback below therefore takes back only b, and a stays.
    ASSERT_TRUE(scope.commit(true));
    EXPECT_TRUE(scope.isOpen());
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "b"}}), 0);
    scope.rollback();
    EXPECT_FALSE(scope.isOpen());
    // After the scope, calls open the file themselves again.
    EXPECT_EQ(store.rows("select * from purpose;"), (QList<QStringList>{{"old"}, {"a"}}));
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "c"}}), 0);
    EXPECT_EQ(store.rows("select count(*) from purpose;"), (QList<QStringList>{{"3"}}));
}

TEST(StoreTransaction, FailedStatementKeepsEarlierWritesOfTheScope) {
    TempStore store;
    StoreTransaction scope;
    ASSERT_TRUE(scope.isOpen());
    EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "a"}}), 0);
    EXPECT_EQ(
        ExecWrite("insert into nothing values(?);", WriteOp::Add, TableKind::purpose, {{0, "x"}}),
        -1);
    // A statement that fails undoes nothing but itself and does not mark the scope as failed.
    // Whether to commit what came before is left to the caller, who has to look at each return
    // value.
    EXPECT_FALSE(scope.failed());
    EXPECT_TRUE(scope.commit());
    EXPECT_FALSE(scope.isOpen());
    EXPECT_EQ(store.rows("select * from purpose;"), (QList<QStringList>{{"a"}}));
}

// A scope prepares a statement once and uses it again when the same text returns, so each use has
// to reset it and clear its values: sqlite3_reset alone keeps the old bindings. The text byName is
// run with different values, with none, and after a commit to show this.
TEST(StoreTransaction, StatementsKeptByTheScopeStartAfreshAtEachCall) {
    TempStore store;
    const QByteArray byName = "select purpose from purpose where purpose=?;";
    {
        StoreTransaction scope;
        ASSERT_TRUE(scope.isOpen());
        for (const char *purpose : {"a", "b", "c"})
            EXPECT_EQ(
                ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, purpose}}),
                0);
        EXPECT_EQ(QueryRows(byName, TableKind::purpose, {"b"}), (RowSet{{"b"}}));
        // No value is left over from the last call: an unbound parameter is NULL.
        EXPECT_TRUE(QueryRows(byName, TableKind::purpose).isEmpty());
        // The row c is not committed yet, so it can only be found because OpenStore hands out the
        // scope's own connection here. That is also why these calls are not paired with
        // CloseStore.
        EXPECT_TRUE(RowExists(OpenStore(), byName, {"c"}));
        EXPECT_FALSE(RowExists(OpenStore(), byName, {"d"}));
        // A statement that failed runs again.
        EXPECT_EQ(ExecWrite("insert into purpose(nothing) values(?);", WriteOp::Add,
                            TableKind::purpose, {{0, "x"}}),
                  -1);
        EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "d"}}), 0);
        EXPECT_TRUE(scope.commit(true));
        // The statement prepared before the intermediate commit still works after it.
        EXPECT_EQ(QueryRows(byName, TableKind::purpose, {"d"}), (RowSet{{"d"}}));
        EXPECT_TRUE(scope.commit());
    }
    // The scope's connection is closed with its statements: the file is free.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    // This connection has no busy timeout, so a lock left behind by an unfinished statement would
    // show at once as SQLITE_BUSY.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(store.rows("select count(*) from purpose;"), (QList<QStringList>{{"4"}}));
}

TEST(StoreTransaction, FixedStatementsAreFoundAgainByTheirAddressAndText) {
    TempStore store;
    // A buffer that holds one statement and then another at the same address.
    char statement[64];
    std::strcpy(statement, "insert into purpose values(?);");
    {
        StoreTransaction scope;
        ASSERT_TRUE(scope.isOpen());
        for (const char *purpose : {"a", "b"}) {
            const QByteArrayView value[] = {purpose};
            EXPECT_EQ(ExecWriteUtf8(statement, WriteOp::Add, TableKind::purpose, value), 0);
        }
        // The address is the same but the text is not. A lookup by address alone would run the
        // insert again and leave a, b, a; comparing the text as well finds the delete, which
        // leaves b.
        std::strcpy(statement, "delete from purpose where purpose=?;");
        const QByteArrayView a[] = {"a"};
        EXPECT_EQ(ExecWriteUtf8(statement, WriteOp::Delete, TableKind::purpose, a), 0);
        EXPECT_TRUE(scope.commit(true));
        const QByteArrayView c[] = {"c"};
        EXPECT_EQ(ExecWriteUtf8(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, c), 0);
        EXPECT_TRUE(scope.commit());
    }
    EXPECT_EQ(store.rows("select * from purpose;"), (QList<QStringList>{{"b"}, {"c"}}));
    // The scope's connection is closed with its statements: the file is free.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

TEST(StoreTransaction, LockedStoreOpensNoScopeAndScopesDoNotNest) {
    TempStore store;
    {
        // The block ends the outer scope, and with it its hold on the store, before the exclusive
        // lock is taken below.
        StoreTransaction outer;
        ASSERT_TRUE(outer.isOpen());
        // The inner scope fails to open instead of joining the outer one, so code that opens a
        // scope must check isOpen and cannot count on being inside its caller's transaction.
        StoreTransaction inner;
        EXPECT_FALSE(inner.isOpen());
        EXPECT_FALSE(inner.commit());
        EXPECT_TRUE(outer.isOpen());
    }
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        StoreTransaction scope;
        EXPECT_FALSE(scope.isOpen());
        // With no scope open the call tries the file itself and meets the same lock. The empty
        // table at the end shows that the refused write is not made up for later.
        EXPECT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}),
                  -1);
    }
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.rows("select * from purpose;").isEmpty());
}

} // namespace
