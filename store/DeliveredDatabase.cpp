/*
 * Builds an SQLite database from a schema script and four comma-separated data files, all read
 * from the Qt resources. CreateDeliveredDatabase checks the target, lets fill() write the whole
 * database in a temporary folder beside it, and then renames the result into place. The helpers
 * pass one error text along; the readers signal failure through it alone, so it has to be empty
 * when they are called.
 */
#include "DeliveredDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <tuple>

namespace {

// sqlite3_close refuses while a statement is still open; insertRows finalizes its own before it
// returns, so the connection closes here.
struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};

// An empty resource also gives an empty text, so callers look at `error` and not at the result.
QString readResource(const QString &name, QString &error) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the built-in resource %1").arg(name);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// Lines of a reference data file, without its header line (CSV) and without empty lines.
QList<QStringList> dataRows(const QString &name, bool hasHeader, int fields, QString &error) {
    QList<QStringList> rows;
    const QString text = readResource(name, error);
    if (!error.isEmpty())
        return rows;
    QStringList lines = text.split(u'\n');
    if (hasHeader && !lines.isEmpty())
        lines.removeFirst();
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u',');
        // Fields have no quoting: a comma inside a name makes one field more, and "1,A,B" where
        // two are expected fails the whole file.
        if (parts.size() != fields) {
            error =
                QStringLiteral("%1: a line without %2 fields: %3").arg(name).arg(fields).arg(line);
            return {};
        }
        rows.append(parts);
    }
    return rows;
}

bool execScript(sqlite3 *db, const QString &sql, QString &error) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        // The message belongs to SQLite's allocator; freeing a null one does nothing.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool insertRows(sqlite3 *db, const char *statement, const QList<QStringList> &rows,
                QString &error) {
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &raw, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);
    for (const QStringList &row : rows) {
        // A statement that has been stepped takes new values only after a reset; before the first
        // row this changes nothing.
        sqlite3_reset(raw);
        for (int i = 0; i < row.size(); ++i) {
            const QByteArray value = row[i].toUtf8();
            // Parameters count from 1. SQLite makes its own copy because `value` is gone before
            // the statement is stepped.
            sqlite3_bind_text(raw, i + 1, value.constData(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        if (sqlite3_step(raw) != SQLITE_DONE) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

bool fill(const QString &file, QString &error) {
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked, since a failed open usually still hands out a connection
    // that must be closed.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory");
        return false;
    }
    const QString schema = readResource(QStringLiteral(":/store/store/schema.sql"), error);
    if (!error.isEmpty())
        return false;
    const QString data = QStringLiteral(":/store/resources/data/");
    QList<QStringList> bankTypes, provinces, cities, banks;
    // The field count of each file must match the question marks of its insert below, as
    // insertRows binds whatever a row holds.
    for (auto [name, header, fields, rows] :
         {std::tuple{"bank_types.csv", true, 2, &bankTypes},
          std::tuple{"provinces.csv", true, 2, &provinces},
          std::tuple{"cities.csv", true, 3, &cities},
          std::tuple{"directory_sample.txt", false, 5, &banks}}) {
        *rows = dataRows(data + QLatin1String(name), header, fields, error);
        if (!error.isEmpty())
            return false;
    }
    // The chain stops at the first failure. Everything runs in one transaction, which spares a
    // disk sync for each row; without the COMMIT, closing the connection rolls it back. The schema
    // comes first because the inserts need its tables, and it must not begin a transaction itself.
    return execScript(db.get(), QStringLiteral("BEGIN;"), error) &&
           execScript(db.get(), schema, error) &&
           insertRows(db.get(), "insert into BankType values(?,?);", bankTypes, error) &&
           insertRows(db.get(), "insert into ProvinceInfo values(?,?);", provinces, error) &&
           insertRows(db.get(), "insert into CityInfo values(?,?,?);", cities, error) &&
           insertRows(db.get(),
                      "insert into UnionPayBankInf(BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT) "
                      "values(?,?,?,?,?);",
                      banks, error) &&
           execScript(db.get(), QStringLiteral("COMMIT;"), error);
}

} // namespace

// Gives an empty text when the resource cannot be read; the reason is dropped.
QString DeliveredSchema() {
    QString error;
    return readResource(QStringLiteral(":/store/store/schema.sql"), error);
}

DeliveryResult CreateDeliveredDatabase(const QString &path, bool replace) {
    DeliveryResult result;
    const QFileInfo target(path);
    if (target.exists() && !replace) {
        result.error = QStringLiteral("%1 already exists; use --force to replace it").arg(path);
        return result;
    }
    // Reached for an existing folder only with `replace` set; otherwise the check above has
    // already refused it.
    if (target.isDir()) {
        result.error = QStringLiteral("%1 is a folder").arg(path);
        return result;
    }
    // Build next to the target and move it into place only when complete.
    QTemporaryDir work(target.absolutePath() + QStringLiteral("/.bankdb-XXXXXX"));
    if (!work.isValid()) {
        result.error = QStringLiteral("cannot create a work folder in %1: %2")
                           .arg(target.absolutePath(), work.errorString());
        return result;
    }
    const QString built = work.filePath(QStringLiteral("BankDB.db"));
    // fill() has closed its connection when it returns, so the file is complete before it is
    // moved.
    if (!fill(built, result.error)) {
        result.error = QStringLiteral("cannot build the database: %1").arg(result.error);
        return result;
    }
    // The work folder lies in the target's own folder, normally the same file system, where rename
    // replaces an old file in a single step. A failure leaves that file as it was, and the work
    // folder is removed on return.
    if (std::rename(QFile::encodeName(built).constData(), QFile::encodeName(path).constData()) !=
        0) {
        result.error = QStringLiteral("cannot move the database to %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    result.ok = true;
    return result;
}
