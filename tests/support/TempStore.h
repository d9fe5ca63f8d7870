// A temporary working folder holding a freshly delivered BankDB.db. The process works in that
// folder while the object lives (the store opens "BankDB.db" in the working directory).
#pragma once

#include "DeliveredDatabase.h"
#include "QtPrinters.h"
#include "TextConversion.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

class TempStore {
public:
    explicit TempStore(bool deliver = true) : previous_(QDir::currentPath()) {
        EXPECT_TRUE(dir_.isValid());
        QDir::setCurrent(dir_.path());
        if (deliver) {
            const DeliveryResult result =
                CreateDeliveredDatabase(QStringLiteral("BankDB.db"), false);
            EXPECT_TRUE(result.ok) << result.error.toStdString();
        }
    }
    ~TempStore() { QDir::setCurrent(previous_); }
    TempStore(const TempStore &) = delete;
    TempStore &operator=(const TempStore &) = delete;

    QString path() const { return dir_.path(); }
    QString file() const { return dir_.filePath(QStringLiteral("BankDB.db")); }

    // Runs SQL directly against the file, bypassing the store (for setting up and checking).
    void exec(const QString &sql) const {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // All rows of a query as texts ("<null>" for NULL), bypassing the store.
    QList<QStringList> rows(const QString &sql) const {
        QList<QStringList> result;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                    // Utf8ToWide keeps a leading U+FEFF, which QString::fromUtf8 drops.
                    row.append(t ? Utf8ToWide(QByteArray(t)) : QStringLiteral("<null>"));
                }
                result.append(row);
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};
