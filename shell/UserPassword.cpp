#include "UserPassword.h"

#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "TextConversion.h"
#include "TolvaConfig.h"

#include <algorithm>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

// The start of every hash-form text that crypto_pwhash_str writes with Argon2id.
constexpr char kHashMarker[] = "$argon2id$";

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Why the last store operation could not use the store.
StoreFault lastFault() {
    return LastStoreFailureWasBusy() ? StoreFault::Busy : StoreFault::Unreadable;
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

// A store that cannot be read at all (still locked by another program after the busy timeout,
// not a database, damaged, without the user table) is not "no user": the first-run set-up would
// let anyone in with a password of their own.
int HasStoredUser(StoreFault *fault) {
    tell(fault, StoreFault::None);
    bool read = false;
    const RowSet users = QueryRows(Sql::UserInfo::SelectAll, TableKind::userinfo, {}, &read);
    if (!read) {
        tell(fault, lastFault());
        return -1;
    }
    return users.isEmpty() ? 0 : 1;
}

int StoreFirstUser(const QString &userName, const QString &password, StoreFault *fault) {
    tell(fault, StoreFault::None);
    const QString hash = MakePasswordHash(password);
    if (hash.isEmpty())
        return -1;
    int written = 0;
    if (ExecWrite(Sql::UserInfo::InsertFirst, WriteOp::Add, TableKind::userinfo,
                  {{0, u"1"_s}, {1, userName}, {2, hash}}, &written) != 0) {
        tell(fault, lastFault());
        return -1;
    }
    // A user stored meanwhile (by another start) leaves the statement without a row to write.
    return written == 1 ? 0 : -1;
}

PasswordCheck VerifyPassword(const QString &entered, const LegacyScrambleSettings &legacy) {
    // Passwords have at least one character; an empty entry matches no stored form, not even
    // an empty stored value.
    if (entered.isEmpty())
        return {};
    bool read = false;
    // The id and the password of the first user row.
    const RowSet users =
        QueryRows(Sql::UserInfo::SelectIdAndPassword, TableKind::userinfo, {}, &read);
    // A store that could not be read at all has not refused the password: the clerk must not be
    // told so. Without a user row there is no password to accept.
    if (!read)
        return {false, {}, lastFault()};
    if (users.isEmpty())
        return {};
    const QString id = RowAt(users[0], 0);
    const QString stored = RowAt(users[0], 1);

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
