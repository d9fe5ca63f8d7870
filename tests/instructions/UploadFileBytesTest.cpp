// The bytes of written workbooks stay exactly those the writer has always made: a banking web site
// that took yesterday's upload file takes today's. Each case writes a deterministic workbook of
// 10,000 rows (and one small one) and compares the SHA-256 of the file with the hash of the file
// that the writer made before it wrote as it went (whole workbook images built in memory).
//
// The rows hold what moves the bytes: Chinese and Latin-1 texts, characters beyond 16 bits,
// empty texts inside and at the end of rows, rows shorter and longer than the text-formatted
// columns A to O, texts repeated across rows (the string table holds each once) and long texts
// that the string table splits over CONTINUE records.
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"
#include "TempStore.h"
#include "UploadFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10000;

// The text of row i, column c, of a sheet of generated texts.
QString generatedText(int i, int c) {
    switch ((i * 7 + c * 3) % 11) {
    case 0:
        return QString::number(6222000000000000LL + qint64(i) * 7919 % 1000003);
    case 1:
        return u"收款单位%1"_s.arg(i % 4000);
    case 2:
        return u"货款"_s;
    case 3:
        return QString(); // an empty cell inside the row
    case 4:
        return u"Café Müller ½ %1"_s.arg(i);
    case 5:
        return u"𠀀𠀁字%1"_s.arg(i % 300); // characters beyond 16 bits
    case 6:
        return QString::number(i % 9000) + u".5"_s;
    case 7:
        // Long texts, now and then: the string table continues them in the next record.
        return i % 97 == 0   ? QString(1500 + i % 2500, QChar(u'长')) + QString::number(i)
               : i % 89 == 0 ? QString(3000 + i % 4000, QChar(u'x')) + QString::number(i)
                             : u"第%1笔"_s.arg(i);
    case 8:
        return u"中国工商银行北京市分行营业部"_s;
    case 9:
        return u"1"_s;
    default:
        return u"备注 remark %1"_s.arg(i % 50);
    }
}

// Rows of 1 to 17 texts: shorter and longer than the formatted columns A to O, some ending in
// empty texts.
std::map<int, RowList> generatedRows(int count) {
    std::map<int, RowList> rows;
    for (int i = 0; i < count; ++i) {
        const int columns = i % 5 == 0 ? 1 + i % 17 : 14;
        RowList texts;
        for (int c = 0; c < columns; ++c)
            texts.append(generatedText(i, c));
        if (i % 13 == 0)
            texts.append(QString()); // a trailing empty text
        rows.emplace(i * 3 + 1, texts);
    }
    return rows;
}

QByteArray sha256Of(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// The store's instructions: `count` of each list, deterministic keys and texts, numbers that
// pass their checks and some that do not.
void storeInstructions(const TempStore &store, int count) {
    store.exec(u"with recursive n(i) as (select 0 union all select i+1 from n where i<%1) "
               "insert into BatchTransferFile select 'k'||substr('0000000'||i,-7), "
               "'622200009999888877', '云杉商贸有限公司'||(i%3), "
               "'6222'||substr('00000000000000'||(i*7919),-14), '收款单位'||i, "
               "case when i%10=0 then 'TOLVA' else '云杉银行第'||(i%500)||'支行' end, "
               "case when i%10=0 then '000000000000' else '1021'||substr('00000000'||(i%500),-8) "
               "end, case when i%10=0 then '1' else '0' end, 'CNY', (100+i%9000)||'.'||(i%100), "
               "'0', '0', '1', '货款', case when i%7=0 then '' else '备注'||i end from n;"_s.arg(
                   count - 1));
    store.exec(u"with recursive n(i) as (select 0 union all select i+1 from n where i<%1) "
               "insert into SalaryExpenseFile select "
               "'6222'||substr('00000000000000'||(i*104729),-14), '张三'||(i%700), "
               "(1000+i%9000)||'.25', case when i%3=0 then '' else '工资'||(i%12)||'月' end, "
               "'p'||substr('0000000'||i,-7) from n;"_s.arg(count - 1));
}

struct BytesCase {
    const char *name;
    std::function<void(const QString &path)> write;
    const char *sha256; // of the file the writer made before it wrote as it went
};

void PrintTo(const BytesCase &c, std::ostream *os) {
    *os << c.name;
}

class UploadFileBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(UploadFileBytes, AreThoseTheWriterAlwaysMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xls"_s);
    GetParam().write(path);
    EXPECT_EQ(sha256Of(path).toStdString(), std::string(GetParam().sha256));
}

void uploadFileOf(UploadFileKind kind, const QString &path) {
    TempStore store;
    storeInstructions(store, kRows);
    UploadSheet sheet;
    ASSERT_EQ(MakeUploadSheet(kind, {}, sheet), UploadSheetMade::Made);
    ASSERT_EQ(WriteUploadSheet(path, sheet), 0);
}

const BytesCase kCases[] = {
    {"upload layout, A1 and B1 then 10,000 rows",
     [](const QString &path) {
         WriteWorkbook(true, path, u"批量转账文件"_s, 0, u"10000"_s, u"123456789.00"_s,
                       generatedRows(kRows));
     },
     "a394a3a17346237d7ea63788497f0d7b503bbdcd6ea95c06212ce539573181c7"},
    {"cut off after five texts",
     [](const QString &path) {
         WriteWorkbook(true, path, u"代发工资代报销"_s, 6, u"10000"_s, u"1.00"_s,
                       generatedRows(kRows));
     },
     "f2f8bb5d43fad5c45775414e3a4b8df04cf3af9d868ab54abf84ae3d0d86de71"},
    {"export layout, no first row, cut off after two texts",
     [](const QString &path) {
         WriteWorkbook(false, path, u"付款账号信息"_s, 3, {}, {}, generatedRows(kRows));
     },
     "fa0acd93bfa540181f4e03ffec89d7b73928a2ca55d0bebbc63bd3fff10fafbd"},
    {"three rows, padded to 4096 bytes",
     [](const QString &path) {
         WriteWorkbook(true, path, u"Sheet1"_s, 0, u"3"_s, u"0.00"_s, generatedRows(3));
     },
     "91a8a58c2bd2bf80a4d3336895f75d89c5a8c13668e7fc397db95352f51757c7"},
    {"batch upload file of 10,000 instructions from the store",
     [](const QString &path) { uploadFileOf(UploadFileKind::Batch, path); },
     "53ff4f45185eec0f46f9806f6194d0184703839489c72161662e5fa52ca1208a"},
    {"payroll upload file of 10,000 instructions from the store",
     [](const QString &path) { uploadFileOf(UploadFileKind::Payroll, path); },
     "ed6f1bcd17969d393960f12c3b6c861a0a255e85953393cb3eebf5c064553480"},
};

INSTANTIATE_TEST_SUITE_P(Writer, UploadFileBytes, testing::ValuesIn(kCases));

} // namespace
