// Every statement text of the program, one namespace per table. The texts are fixed: values are
// never spliced into them, they reach SQLite only as bound parameters.
#pragma once

namespace Sql {

namespace UserInfo {
inline constexpr char SelectAll[] = "select * from userinfo;";
// Stores the user only while none is stored: one statement, so that two starts can never both
// store one.
inline constexpr char InsertFirst[] = "insert into userinfo(id,user_name,pass_word) select ?,?,? "
                                      "where not exists (select 1 from userinfo);";
inline constexpr char UpdatePassword[] = "update userinfo set pass_word =? where id=?;";
// The id and the stored password of the user rows, the first one first.
inline constexpr char SelectIdAndPassword[] = "select id,pass_word from userinfo;";
} // namespace UserInfo

namespace PayAccountMaintain {
inline constexpr char SelectAll[] = "select * from PayAccountMaintain;";
inline constexpr char Insert[] =
    "insert into PayAccountMaintain(acctno,acctname,serseq_no) values(?,?,?);";
inline constexpr char Update[] =
    "update PayAccountMaintain set acctno=?, acctname=? where serseq_no=?;";
inline constexpr char DeleteByKey[] = "delete from PayAccountMaintain where serseq_no=?;";
inline constexpr char DeleteAll[] = "delete from PayAccountMaintain;";
// Whether a record holds the key ?1 (a new key is drawn again while one does).
inline constexpr char SelectKey[] = "select 1 from PayAccountMaintain where serseq_no=?;";
// Whether a record holds the account ?1.
inline constexpr char SelectAccount[] = "select 1 from PayAccountMaintain where acctno=?;";
// Insert and Update, but only while no other record holds the account (?1): the store decides,
// in the write's own statement, that an account is held once, whatever a list shows.
inline constexpr char InsertNewAccount[] =
    "insert into PayAccountMaintain(acctno,acctname,serseq_no) select ?1,?2,?3 "
    "where not exists (select 1 from PayAccountMaintain where acctno=?1);";
inline constexpr char UpdateToNewAccount[] =
    "update PayAccountMaintain set acctno=?1, acctname=?2 where serseq_no=?3 "
    "and not exists (select 1 from PayAccountMaintain where acctno=?1 and serseq_no<>?3);";
} // namespace PayAccountMaintain

namespace SalaryExpenseMaintenance {
inline constexpr char SelectAll[] = "select * from SalaryExpenseMaintenance;";
inline constexpr char Insert[] =
    "insert into SalaryExpenseMaintenance(acctno,acctname,serseq_no) values(?,?,?);";
inline constexpr char Update[] =
    "update SalaryExpenseMaintenance set acctno=? ,acctname=? where serseq_no=?;";
inline constexpr char DeleteByKey[] = "delete from SalaryExpenseMaintenance where serseq_no=?;";
inline constexpr char DeleteAll[] = "delete from SalaryExpenseMaintenance;";
// Whether a record holds the key ?1 (a new key is drawn again while one does).
inline constexpr char SelectKey[] = "select 1 from SalaryExpenseMaintenance where serseq_no=?;";
// Whether a record holds the account ?1.
inline constexpr char SelectAccount[] = "select 1 from SalaryExpenseMaintenance where acctno=?;";
// Insert and Update, but only while no other record holds the account (?1).
inline constexpr char InsertNewAccount[] =
    "insert into SalaryExpenseMaintenance(acctno,acctname,serseq_no) select ?1,?2,?3 "
    "where not exists (select 1 from SalaryExpenseMaintenance where acctno=?1);";
inline constexpr char UpdateToNewAccount[] =
    "update SalaryExpenseMaintenance set acctno=?1 ,acctname=?2 where serseq_no=?3 "
    "and not exists (select 1 from SalaryExpenseMaintenance where acctno=?1 and serseq_no<>?3);";
} // namespace SalaryExpenseMaintenance

namespace ReceiptAccountMaintain {
inline constexpr char SelectAll[] = "select * from ReceiptAccountMaintain;";
// The payee lists: bank name before bank number.
inline constexpr char SelectList[] = "select REC_ACCTNO,REC_ACCTNAME,CUST_TYPE,PUN_BANKNAME,"
                                     "PUN_BANKNO,SERSEQ_NO from ReceiptAccountMaintain;";
inline constexpr char Insert[] =
    "insert into ReceiptAccountMaintain(REC_ACCTNO,REC_ACCTNAME,CUST_TYPE,PUN_BANKNO,"
    "PUN_BANKNAME,SERSEQ_NO) values(?,?,?,?,?,?);";
inline constexpr char Update[] = "update ReceiptAccountMaintain set REC_ACCTNO=?,REC_ACCTNAME=?,"
                                 "PUN_BANKNO=?,PUN_BANKNAME=? where SERSEQ_NO=?;";
inline constexpr char DeleteByKey[] = "delete from ReceiptAccountMaintain where SERSEQ_NO=?;";
inline constexpr char DeleteAll[] = "delete from ReceiptAccountMaintain;";
// Whether a record holds the key ?1 (a new key is drawn again while one does).
inline constexpr char SelectKey[] = "select 1 from ReceiptAccountMaintain where SERSEQ_NO=?;";
// Whether a record of either kind holds the account ?1.
inline constexpr char SelectAccount[] = "select 1 from ReceiptAccountMaintain where REC_ACCTNO=?;";
// Insert and Update, but only while no other record of either kind holds the account (?1).
inline constexpr char InsertNewAccount[] =
    "insert into ReceiptAccountMaintain(REC_ACCTNO,REC_ACCTNAME,CUST_TYPE,PUN_BANKNO,"
    "PUN_BANKNAME,SERSEQ_NO) select ?1,?2,?3,?4,?5,?6 "
    "where not exists (select 1 from ReceiptAccountMaintain where REC_ACCTNO=?1);";
inline constexpr char UpdateToNewAccount[] =
    "update ReceiptAccountMaintain set REC_ACCTNO=?1,REC_ACCTNAME=?2,PUN_BANKNO=?3,"
    "PUN_BANKNAME=?4 where SERSEQ_NO=?5 and not exists "
    "(select 1 from ReceiptAccountMaintain where REC_ACCTNO=?1 and SERSEQ_NO<>?5);";
} // namespace ReceiptAccountMaintain

namespace Purpose {
inline constexpr char SelectAll[] = "select purpose from purpose;";
inline constexpr char Insert[] = "insert into purpose(purpose) values(?);";
inline constexpr char Update[] = "update purpose set purpose=? where purpose=?;";
inline constexpr char Delete[] = "delete from purpose where purpose=?;";
// Whether the purpose ?1 is stored.
inline constexpr char SelectPurpose[] = "select 1 from purpose where purpose=?;";
// Insert, but only while the purpose is not stored.
inline constexpr char InsertNew[] = "insert into purpose(purpose) select ?1 "
                                    "where not exists (select 1 from purpose where purpose=?1);";
} // namespace Purpose

namespace SalaryExpenseFile {
inline constexpr char SelectAll[] = "select * from SalaryExpenseFile;";
// The upload file: name before account number.
inline constexpr char SelectUpload[] =
    "select ACCTNAME,ACCTNO,AMOUNT,REMARK,SERSEQ_NO from SalaryExpenseFile;";
inline constexpr char Insert[] =
    "insert into SalaryExpenseFile(acctno,acctname,amount,remark,serseq_no) values(?,?,?,?,?);";
inline constexpr char Update[] =
    "update SalaryExpenseFile set acctno=?, acctname=?,amount=?,remark=? where serseq_no=?;";
inline constexpr char DeleteByKey[] = "delete from SalaryExpenseFile where serseq_no=?;";
inline constexpr char DeleteAll[] = "delete from SalaryExpenseFile;";
// One instruction by its key, read back by the edit dialog.
inline constexpr char SelectByKey[] =
    "select acctno,acctname,amount,remark,serseq_no from SalaryExpenseFile where serseq_no=?;";
// Whether a record holds the key ?1 (a new key is drawn again while one does).
inline constexpr char SelectKey[] = "select 1 from SalaryExpenseFile where serseq_no=?;";
} // namespace SalaryExpenseFile

namespace BatchTransferFile {
inline constexpr char SelectAll[] = "select * from BatchTransferFile;";
inline constexpr char Insert[] =
    "insert into BatchTransferFile(SERSEQ_NO,PAY_ACCTNO,PAY_ACCTNAME,REV_ACCTNO,REV_ACCTNAME,"
    "CONTRACT_BANK_NAME,CONTRACT_BANK_NO,REV_TYPE,CURRENCY,AMOUNT,URGENT,FLAG1,FLAG2,PURPOSE,"
    "REMARK) \t\t\t\t\t\t\t\t\t   values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
// Without a closing semicolon.
inline constexpr char Update[] =
    "update BatchTransferFile set PAY_ACCTNO=?,PAY_ACCTNAME=?,REV_ACCTNO=?,REV_ACCTNAME=?,"
    "CONTRACT_BANK_NAME=?,CONTRACT_BANK_NO=?, \t\t\t\t\t\t\t\t\t"
    "                                 "
    "REV_TYPE=?,CURRENCY=?,AMOUNT=?,URGENT=?,FLAG1=?,FLAG2=?,PURPOSE=?,REMARK=? where SERSEQ_NO=?";
inline constexpr char DeleteByKey[] = "delete from BatchTransferFile where serseq_no=?;";
inline constexpr char DeleteAll[] = "delete from BatchTransferFile;";
// One instruction by its key, read back by the edit dialog.
inline constexpr char SelectByKey[] = "select * from BatchTransferFile where SERSEQ_NO=?;";
// Whether a record holds the key ?1 (a new key is drawn again while one does).
inline constexpr char SelectKey[] = "select 1 from BatchTransferFile where SERSEQ_NO=?;";
} // namespace BatchTransferFile

namespace UnionPayBankInf {
// The directory update's existence check: the banks whose number is ?1.
inline constexpr char SelectByBankNo[] = "select * from UnionPayBankInf where BANKNO=?;";
inline constexpr char Insert[] =
    "insert into UnionPayBankInf(BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT) values(?,?,?,?,?);";
inline constexpr char Update[] =
    "update UnionPayBankInf set BANKTYPE=?,CITYCODE=?,BANKNAME=?,SIT=? where BANKNO=?;";
// The bank lookup: the banks of one category and city (?1, ?2), in the store's order; the second
// form keeps only the names that match the LIKE pattern ?3 (the keyword between two "%").
inline constexpr char SelectByTypeAndCity[] =
    "select BANKNO,BANKNAME from UnionPayBankInf where BANKTYPE=? and CITYCODE=?;";
inline constexpr char SelectByTypeCityAndName[] =
    "select BANKNO,BANKNAME from UnionPayBankInf where BANKTYPE=? and CITYCODE=? and "
    "BANKNAME like ?;";
} // namespace UnionPayBankInf

namespace BankType {
inline constexpr char SelectAll[] = "select * from BankType;";
} // namespace BankType

namespace ProvinceInfo {
inline constexpr char SelectAll[] = "select * from ProvinceInfo;";
} // namespace ProvinceInfo

namespace CityInfo {
inline constexpr char SelectAll[] = "select * from CityInfo;";
} // namespace CityInfo

} // namespace Sql
