/*
 * Supports tests that make file operations fail: it answers the program's prompts, prepares a
 * throwaway store to work on, and reads that store back for comparison. AnsweringToolkit stands in
 * as the current Toolkit while it lives and logs what was shown, and StoreCopy makes its temporary
 * folder the working directory for its own lifetime. The reading helpers go through StoreRows,
 * which opens a fresh connection for each query and reports errors as test failures rather than
 * throwing. Both classes restore the earlier state on destruction, so nested objects must end in
 * reverse order.
 */
#include "FaultLoop.h"

#include "ListRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <sqlite3.h>

AnsweringToolkit::AnsweringToolkit() : previous_(&Toolkit::current()) {
    // previous_ is read in the initializer list, before this call replaces the current toolkit.
    Toolkit::install(this);
}

AnsweringToolkit::~AnsweringToolkit() {
    // A pointer to this object is never put back, because it would dangle once the destructor
    // ends.
    Toolkit::install(previous_ == this ? nullptr : previous_);
}

QStringList AnsweringToolkit::texts() const {
    QStringList result;
    for (const Shown &s : shown)
        result.append(s.text);
    return result;
}

// Logs the prompt before answering, so texts() lists prompts in the order they appeared.
MessageResult AnsweringToolkit::message(QWidget *, const QString &text, const Caption &,
                                        MessageButtons buttons) {
    shown.append({text, buttons});
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageResult::Yes;
    case MessageButtons::OkCancel:
    case MessageButtons::Ok:
        return MessageResult::Ok;
    }
    return MessageResult::Ok;
}

QString AnsweringToolkit::openFile(QWidget *, const QString &, const QString &, const QString &) {
    return openPath;
}

QString AnsweringToolkit::saveFile(QWidget *, const QString &, const QString &, const QString &) {
    return savePath;
}

int AnsweringToolkit::runModal(QDialog &dialog) {
    return modal ? modal(dialog) : int(QDialog::Rejected);
}

StoreCopy::StoreCopy(const QString &templateFile) : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(QFile::copy(templateFile, file()));
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // store that cannot be opened for writing.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    // The kept copies of the template, when it has some, beside the copy as BankDB.kept.
    const QFileInfo info(templateFile);
    // The kept file is found by the template's name but copied under a fixed one: "full.db" looks
    // for "full.kept" beside it.
    const QString kept = info.dir().filePath(info.completeBaseName() + QStringLiteral(".kept"));
    if (QFile::exists(kept)) {
        EXPECT_TRUE(QFile::copy(kept, dir_.filePath(QStringLiteral("BankDB.kept"))));
        QFile::setPermissions(dir_.filePath(QStringLiteral("BankDB.kept")),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    // Comes last, since a relative templateFile must still resolve against the old working
    // directory.
    QDir::setCurrent(dir_.path());
}

StoreCopy::~StoreCopy() {
    // Runs before dir_ is destroyed, so the process has left the folder by the time QTemporaryDir
    // removes it.
    QDir::setCurrent(previous_);
}

QString StoreCopy::file() const {
    return dir_.filePath(QStringLiteral("BankDB.db"));
}

namespace {

struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &file) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty store.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file.toStdString();
        sqlite3_busy_timeout(db, 1000);
    }
    // SQLite wants the handle closed even after a failed open; closing null does nothing.
    ~Db() { sqlite3_close(db); }
};

} // namespace

QList<QStringList> StoreRows(const QString &file, const QString &sql) {
    QList<QStringList> rows;
    Db db(file);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db.db);
        return rows;
    }
    int rc;
    // rc outlives the loop so that the check below can tell a normal end from an error. Rows read
    // before an error are still returned.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            // SQL NULL gets a visible marker, so it differs from an empty text in a snapshot.
            row.append(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db.db);
    // Must precede the end of db's scope: sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(stmt);
    return rows;
}

Snapshot KeptSnapshot(const QString &folder) {
    const QString file = folder + QStringLiteral("/BankDB.kept");
    // A kept file made by a step that failed before it held its tables holds no copy.
    if (!QFile::exists(file) ||
        StoreRows(file, QStringLiteral("select count(*) from sqlite_master where name='copies';"))
                .value(0)
                .value(0) != QStringLiteral("1"))
        return {};
    return TakeSnapshot(file, {QStringLiteral("select tbl, step, whole, rows, total from copies "
                                              "order by id;")});
}

void ExecSql(const QString &file, const QString &sql) {
    Db db(file);
    char *error = nullptr;
    if (sqlite3_exec(db.db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << (error ? error : "");
    sqlite3_free(error);
}

// A query that fails yields an empty string, which cannot be mistaken for "ok".
QString IntegrityCheck(const QString &file) {
    QStringList lines;
    for (const QStringList &row : StoreRows(file, QStringLiteral("pragma integrity_check;")))
        lines.append(row.join(u' '));
    return lines.join(u'\n');
}

// Rows of all queries run together in query order: ("1", "a") and ("2", NULL) become "1|a" and
// "2|<null>". A query without rows leaves no trace.
Snapshot TakeSnapshot(const QString &file, const QStringList &queries) {
    Snapshot snapshot;
    for (const QString &query : queries) {
        for (const QStringList &row : StoreRows(file, query))
            snapshot.append(row.join(u'|'));
    }
    return snapshot;
}

QStringList ListColumn(QWidget &form, const char *listName, int column) {
    QStringList texts;
    auto *list = form.findChild<QTableView *>(QString::fromLatin1(listName));
    if (!list) {
        ADD_FAILURE() << "no list " << listName;
        return texts;
    }
    return ListColumnTexts(*list, column);
}

const QList<FaultPlan> &AllFaultPlans() {
    static const QList<FaultPlan> plans = {
        {FaultKind::Read, false},     {FaultKind::Write, false},   {FaultKind::DiskFull, false},
        {FaultKind::Truncate, false}, {FaultKind::Sync, false},    {FaultKind::Lock, false},
        {FaultKind::Read, true},      {FaultKind::DiskFull, true}, {FaultKind::Lock, true},
    };
    return plans;
}

// For n = 3 the ending is " at 3" for a single fault and " from 3" for a lasting one.
std::string DescribePlan(const FaultPlan &plan, int n) {
    return std::string(FaultKindName(plan.kind)) + (plan.persistent ? " from " : " at ") +
           std::to_string(n);
}
