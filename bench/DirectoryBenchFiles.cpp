/*
 * Builds the starting state for a directory update: a CP936 text file of generated banks, and a
 * store that already holds the even-numbered ones with other fields. The first loop adds each line
 * to the file text and keeps its UTF-8 fields in the same order for the caller. The second fills
 * the store in one transaction, sparing a commit per row.
 */
#include "DirectoryBenchFiles.h"

#include "DeliveredDatabase.h"
#include "Statements.h"
#include "TextConversion.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

std::vector<DirectoryBenchLine> MakeDirectoryBenchFiles(const QString &store, const QString &file,
                                                        int lines) {
    if (!CreateDeliveredDatabase(store, true).ok)
        throw std::runtime_error("cannot create the database");

    // Line i names bank 9xxxxxxxxxx(n); the even ones are already in the database.
    std::vector<DirectoryBenchLine> fields;
    fields.reserve(size_t(lines));
    QByteArray text;
    text.reserve(qsizetype(lines) * 80);
    for (int i = 0; i < lines; ++i) {
        // A fixed scramble of the order, so updates and inserts alternate unevenly.
        const int n = static_cast<int>((static_cast<qint64>(i) * 7919) % lines);
        // 7919 is prime, so unless lines is a multiple of it, each n below lines comes up once.
        // With 150000 lines, i = 19 gives 150461 % 150000 = 461: bank 900000000461, type 113, city
        // 1461.
        DirectoryBenchLine f{QByteArray::number(900000000000LL + n),
                             QByteArray::number(102 + n % 90), QByteArray::number(1000 + n % 2000),
                             WideToUtf8(QStringLiteral("云杉银行股份有限公司第%1号支行").arg(n)),
                             QByteArray()};
        text += f.bankNo + ',' + f.bankType + ',' + f.cityCode + ',' +
                WideToAnsi(QString::fromUtf8(f.bankName)) + ",\r\n";
        fields.push_back(std::move(f));
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
        throw std::runtime_error("cannot write the directory file");
    out.close();

    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(store).constData(), &db);
    sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, Sql::UnionPayBankInf::Insert, -1, &insert, nullptr);
    // Type 999 and city 0000 occur in no generated line, so updating one of these rows changes its
    // fields.
    for (int n = 0; n < lines; n += 2) {
        const QByteArray no = QByteArray::number(900000000000LL + n);
        // SQLite copies the number because its buffer ends with this pass; the literals outlive
        // the statement.
        sqlite3_bind_text(insert, 1, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "999", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "0000", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "old", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, "", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(insert);
    const bool committed = sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!committed)
        throw std::runtime_error("cannot fill the database");
    return fields;
}
