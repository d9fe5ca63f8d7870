/*
 * Checks what a newly delivered database holds and how CreateDeliveredDatabase behaves when its
 * target exists or cannot be written. A TempStore puts the delivered file in a temporary folder.
 * The tests then read it either through QueryRows with the program's own statements, or through
 * the store's rows with SQL written here, which also reaches the schema and the query plans. Row
 * counts and first rows are fixed values, so a change to the delivered reference data has to be
 * matched here.
 */
#include "DeliveredDatabase.h"
#include "LocalStore.h"
#include "Statements.h"
#include "TempStore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An unknown table gives no rows rather than an error, so a missing table shows up as an empty
// list in the comparison. Sorting by cid gives the columns in their declared order.
QStringList columnsOf(const TempStore &store, const QString &table) {
    QStringList names;
    for (const QStringList &row :
         store.rows(u"select name from pragma_table_info('%1') order by cid;"_s.arg(table)))
        names.append(row[0]);
    return names;
}

TEST(DeliveredDatabase, TablesHaveTheirColumnsInOrder) {
    TempStore store;
    const std::map<QString, QStringList> expected{
        {"userinfo", {"id", "user_name", "pass_word"}},
        {"PayAccountMaintain", {"acctno", "acctname", "serseq_no"}},
        {"SalaryExpenseMaintenance", {"acctno", "acctname", "serseq_no"}},
        {"ReceiptAccountMaintain",
         {"REC_ACCTNO", "REC_ACCTNAME", "CUST_TYPE", "PUN_BANKNO", "PUN_BANKNAME", "SERSEQ_NO"}},
        {"purpose", {"purpose"}},
        {"SalaryExpenseFile", {"acctno", "acctname", "amount", "remark", "serseq_no"}},
        {"BatchTransferFile",
         {"SERSEQ_NO", "PAY_ACCTNO", "PAY_ACCTNAME", "REV_ACCTNO", "REV_ACCTNAME",
          "CONTRACT_BANK_NAME", "CONTRACT_BANK_NO", "REV_TYPE", "CURRENCY", "AMOUNT", "URGENT",
          "FLAG1", "FLAG2", "PURPOSE", "REMARK"}},
        {"UnionPayBankInf", {"BANKNO", "BANKTYPE", "CITYCODE", "BANKNAME", "SIT"}},
    };
    for (const auto &[table, columns] : expected)
        EXPECT_EQ(columnsOf(store, table), columns) << table.toStdString();
    for (const QString &table : {u"BankType"_s, u"ProvinceInfo"_s})
        EXPECT_EQ(columnsOf(store, table).size(), 2);
    EXPECT_EQ(columnsOf(store, "CityInfo").size(), 3);
    // Eight tables from the map, the two code tables and CityInfo make 11, so an additional table
    // fails here even though the checks above pass.
    EXPECT_EQ(store.rows("select count(*) from sqlite_master where type='table';"),
              (QList<QStringList>{{"11"}}));
}

TEST(DeliveredDatabase, ReferenceDataIsFilledAndUserIsEmpty) {
    TempStore store;
    EXPECT_TRUE(QueryRows(Sql::UserInfo::SelectAll, TableKind::userinfo).isEmpty());
    EXPECT_EQ(QueryRows(Sql::BankType::SelectAll, TableKind::BankType).size(), 92);
    EXPECT_EQ(QueryRows(Sql::ProvinceInfo::SelectAll, TableKind::ProvinceInfo).size(), 31);
    const RowSet cities = QueryRows(Sql::CityInfo::SelectAll, TableKind::CityInfo);
    EXPECT_EQ(cities.size(), 2175);
    EXPECT_EQ(cities[0], (RowList{"1000", "10", u"北京市"_s}));
    EXPECT_EQ(QueryRows(Sql::BankType::SelectAll, TableKind::BankType)[0],
              (RowList{"001", u"中国人民银行"_s})); // leading zeros kept
    EXPECT_EQ(store.rows("select count(*) from UnionPayBankInf;"), (QList<QStringList>{{"209"}}));
    EXPECT_EQ(store.rows("select BANKNO, BANKTYPE, CITYCODE, SIT from UnionPayBankInf limit 1;"),
              (QList<QStringList>{{"102100000021", "102", "1000", ""}}));
}

// The bank search reads number and name from the index alone, wherever the rows lie.
TEST(DeliveredDatabase, BankSearchUsesAnIndex) {
    TempStore store;
    // The plan is made without binding the parameters. The last cell of its last row is SQLite's
    // description of the access path, and COVERING there means that the table itself is not
    // visited.
    const auto plan = store.rows("explain query plan select BANKNO,BANKNAME from UnionPayBankInf "
                                 "where BANKTYPE=? and CITYCODE=? and BANKNAME like ?;");
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.last().last().contains("USING COVERING INDEX"))
        << plan.last().last().toStdString();
    const auto byNumber =
        store.rows("explain query plan select 1 from UnionPayBankInf where BANKNO=?;");
    EXPECT_TRUE(byNumber.last().last().contains("USING")) << byNumber.last().last().toStdString();
}

TEST(DeliveredDatabase, RefusesToReplaceUnlessForced) {
    TempStore store;
    // The inserted user serves as a marker: the count stays 1 if the refused call left the file
    // alone and drops to 0 once the forced call has replaced it.
    store.exec("insert into userinfo values(1,'admin','secret');");
    const DeliveryResult refused = CreateDeliveredDatabase(store.file(), false);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("--force"));
    EXPECT_EQ(store.rows("select count(*) from userinfo;"), (QList<QStringList>{{"1"}}));
    const DeliveryResult forced = CreateDeliveredDatabase(store.file(), true);
    EXPECT_TRUE(forced.ok) << forced.error.toStdString();
    EXPECT_EQ(store.rows("select count(*) from userinfo;"), (QList<QStringList>{{"0"}}));
}

TEST(DeliveredDatabase, FailsCleanlyWhereItCannotWrite) {
    TempStore store(false);
    const DeliveryResult result =
        CreateDeliveredDatabase(store.path() + "/no/such/folder/BankDB.db", false);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // A folder now has the database's own name, so even a forced delivery cannot put a file there.
    QDir(store.path()).mkdir("BankDB.db");
    EXPECT_FALSE(CreateDeliveredDatabase(store.file(), true).ok);
}

} // namespace
