#include "UserPassword.h"

#include "LocalStore.h"
#include "Statements.h"
#include "TextConversion.h"
#include "TolvaConfig.h"

#include <algorithm>
#include <memory>
#include <sodium.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The start of every hash-form text that crypto_pwhash_str writes with Argon2id.
constexpr char kHashMarker[] = "$argon2id$";

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct ConnectionCloser {
    void operator()(sqlite3 *db) const { CloseStore(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

QByteArray columnBytes(sqlite3_stmt *stmt, int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? QByteArray(text, sqlite3_column_bytes(stmt, column)) : QByteArray();
}

// A store that another program keeps locked answers "busy" once the busy timeout has run out.
StoreFault faultOf(int result) {
    const int primary = result & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? StoreFault::Busy
                                                              : StoreFault::Unreadable;
}

void tell(StoreFault *fault, StoreFault value) {
    if (fault)
        *fault = value;
}

bool matchesHash(const QString &stored, const QString &entered) {
    const QByteArray hash = stored.toUtf8();
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES) || !sodiumReady())
        return false;
    const QByteArray password = entered.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

} // namespace

LegacyScrambleSettings ConfiguredLegacyScramble() {
    if constexpr (!TolvaConfig::LegacyScramblePresent)
        return std::nullopt;
    return LegacyScramble{static_cast<quint16>(TolvaConfig::LegacyScrambleKey),
                          static_cast<quint16>(TolvaConfig::LegacyScrambleMultiplier),
                          static_cast<quint16>(TolvaConfig::LegacyScrambleAddend)};
}

QString MakePasswordHash(const QString &password) {
    if (!sodiumReady())
        return QString();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive limits keep a login quick while every guess stays expensive.
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool IsPasswordHashForm(const QString &stored) {
    const bool onlyCapitals =
        std::all_of(stored.cbegin(), stored.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    return !onlyCapitals && stored.startsWith(QLatin1String(kHashMarker));
}

bool IsLegacyLetterForm(const QString &stored) {
    return !stored.isEmpty() && stored.size() % 2 == 0 &&
           std::all_of(stored.cbegin(), stored.cend(),
                       [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

QString UnscrambleLegacyLetters(const QString &letters, const LegacyScramble &settings) {
    QString plain;
    quint16 key = settings.key;
    for (qsizetype i = 0; i + 1 < letters.size(); i += 2) {
        const unsigned high = letters[i].unicode() & 0xFFu;
        const unsigned low = letters[i + 1].unicode() & 0xFFu;
        const unsigned cipher = ((high - 65u) * 26u + (low - 65u)) & 0xFFu;
        plain.append(QChar(static_cast<char16_t>((cipher ^ (key >> 8)) & 0xFFu)));
        key = static_cast<quint16>((cipher + key) * settings.multiplier + settings.addend);
    }
    return plain;
}

int HasStoredUser(StoreFault *fault) {
    tell(fault, StoreFault::None);
    Connection db(OpenStore(StoreOpen::ExistingOnly));
    if (!db) {
        tell(fault, StoreFault::Unreadable);
        return -1;
    }
    sqlite3_stmt *raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db.get(), Sql::UserInfo::SelectAll, -1, &raw, nullptr);
    const Statement stmt(raw);
    // A database without the user table has no user. A store that cannot be read at all (still
    // locked by another program after the busy timeout, not a database, damaged) is not "no
    // user": the first-run set-up would let anyone in with a password of their own.
    if (prepared != SQLITE_OK) {
        if (prepared == SQLITE_ERROR)
            return 0;
        tell(fault, faultOf(prepared));
        return -1;
    }
    switch (const int stepped = sqlite3_step(stmt.get())) {
    case SQLITE_ROW:
        return 1;
    case SQLITE_DONE:
        return 0;
    default:
        tell(fault, faultOf(stepped));
        return -1;
    }
}

int StoreFirstUser(const QString &userName, const QString &password, StoreFault *fault) {
    tell(fault, StoreFault::None);
    const QByteArray hash = MakePasswordHash(password).toUtf8();
    if (hash.isEmpty())
        return -1;
    Connection db(OpenStore(StoreOpen::ExistingOnly));
    if (!db) {
        tell(fault, StoreFault::Unreadable);
        return -1;
    }
    sqlite3_stmt *raw = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db.get(), Sql::UserInfo::InsertFirst, -1, &raw, nullptr);
    const Statement stmt(raw);
    if (prepared != SQLITE_OK) {
        // No user table is a store that refuses the row, not one that cannot be used.
        if (prepared != SQLITE_ERROR)
            tell(fault, faultOf(prepared));
        return -1;
    }
    const QByteArray name = WideToUtf8(userName);
    sqlite3_bind_int(stmt.get(), 1, 1);
    sqlite3_bind_text(stmt.get(), 2, name.constData(), static_cast<int>(name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt.get(), 3, hash.constData(), static_cast<int>(hash.size()),
                      SQLITE_TRANSIENT);
    const int stepped = sqlite3_step(stmt.get());
    if (stepped != SQLITE_DONE) {
        tell(fault, faultOf(stepped));
        return -1;
    }
    // A user stored meanwhile (by another start) leaves the statement without a row to write.
    return sqlite3_changes(db.get()) == 1 ? 0 : -1;
}

PasswordCheck VerifyPassword(const QString &entered, const LegacyScrambleSettings &legacy) {
    // Passwords have at least one character; an empty entry matches no stored form, not even
    // an empty stored value.
    if (entered.isEmpty())
        return {};
    QByteArray storedBytes;
    QByteArray idBytes;
    {
        Connection db(OpenStore(StoreOpen::ExistingOnly));
        if (!db)
            return {false, {}, StoreFault::Unreadable};
        sqlite3_stmt *raw = nullptr;
        const int prepared =
            sqlite3_prepare_v2(db.get(), Sql::UserInfo::SelectAll, -1, &raw, nullptr);
        const Statement stmt(raw);
        // Without the user table or its row there is no password to accept. A store that could
        // not be read at all has not refused the password: the clerk must not be told so.
        if (prepared != SQLITE_OK)
            return {false, {}, prepared == SQLITE_ERROR ? StoreFault::None : faultOf(prepared)};
        const int stepped = sqlite3_step(stmt.get());
        if (stepped != SQLITE_ROW)
            return {false, {}, stepped == SQLITE_DONE ? StoreFault::None : faultOf(stepped)};
        storedBytes = columnBytes(stmt.get(), 2);
        idBytes = columnBytes(stmt.get(), 0);
    }
    const QString stored = Utf8ToWide(storedBytes);
    const QString id = Utf8ToWide(idBytes);

    if (IsPasswordHashForm(stored)) {
        if (!matchesHash(stored, entered))
            return {};
        return {true, id};
    }

    const bool accepted = (legacy && IsLegacyLetterForm(stored) &&
                           UnscrambleLegacyLetters(stored, *legacy) == entered) ||
                          stored == entered;
    if (!accepted)
        return {};

    // Replace the older form; when the write fails the older form simply stays.
    const QString upgraded = MakePasswordHash(entered);
    if (!upgraded.isEmpty())
        ExecWrite(Sql::UserInfo::UpdatePassword, WriteOp::Modify, TableKind::userinfo,
                  ValueMap{{0, upgraded}, {1, id}});
    return {true, id};
}
