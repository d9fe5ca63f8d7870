// `bankdb check DB`: reads a database and reports what a bank's IT should look at before an
// upload file goes to the bank. It changes nothing.
#pragma once

#include <QString>

class QTextStream;

// Prints one line: "integrity=ok duplicate-keys=N duplicate-records=N check-failed=N
// batch-count=N batch-total=X.XX payroll-count=N payroll-total=X.XX", and on `err` what was found,
// by table, key and row (a row is the N-th of its table as the program reads it: the "序号" of
// the instruction lists).
// - integrity: SQLite's integrity check, "ok" or its first finding (spaces as "_").
// - duplicate-keys: record keys held by more than one row (SERSEQ_NO of the master-data and
//   instruction tables, the text of a purpose).
// - duplicate-records: accounts held by more than one record of the payer, payee and payroll
//   payee tables, and groups of repeated instructions as "生成上传文件" finds them.
// - check-failed: rows of the payee, payroll payee and instruction tables with a number that fails
//   its check.
// - the counts and exact totals that the upload files would carry in A1 and B1.
// Returns 0 when nothing was found, 1 with findings, 4 when the database cannot be used or read.
int RunCheck(const QString &db, QTextStream &out, QTextStream &err);
