// The local password that guards the tool: the one user row of userinfo, the forms in which its
// password is stored, and the three operations that start-up, login and the password change
// run on it.
//
// Stored forms of userinfo.pass_word:
//  - the hash form: libsodium's Argon2id string ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"),
//    a fresh 16-byte random salt each time; the password is hashed as its UTF-8 bytes;
//  - the letter form of earlier versions: an even number of capital letters, each pair the low
//    byte of one scrambled character; read only, and only when the scrambler settings exist;
//  - any other text: a password stored as typed by an earlier version.
// A login that accepts one of the two older forms replaces it with the hash form.
#pragma once

#include <QString>
#include <optional>

// The settings of the earlier scrambler: the 16-bit start key and the constants of its key
// update. They belong to the deployment (see README).
struct LegacyScramble {
    quint16 key = 0;
    quint16 multiplier = 0;
    quint16 addend = 0;
};
using LegacyScrambleSettings = std::optional<LegacyScramble>;

// The settings compiled into this build; empty when the deployment gave none.
LegacyScrambleSettings ConfiguredLegacyScramble();

// The fixed user name of the one user row.
inline constexpr char kUserName[] = "admin";
// Every password field accepts at most this many characters.
inline constexpr int kPasswordMaxLength = 6;

// The hash form of a password with a fresh random salt; the empty text when the hash could not
// be made (out of memory).
QString MakePasswordHash(const QString &password);
bool IsPasswordHashForm(const QString &stored);
bool IsLegacyLetterForm(const QString &stored);
// The text that the earlier scrambler turned into `letters` (a text in the letter form).
QString UnscrambleLegacyLetters(const QString &letters, const LegacyScramble &settings);

// Why a user operation could not use the store. The three operations below never create
// BankDB.db: a missing file cannot be opened.
enum class StoreFault {
    None,       // the store was read (or written)
    Busy,       // another program held it locked beyond the store's busy timeout
    Unreadable, // it could not be opened or read (missing, not a database, damaged)
};

// 1 when userinfo yields a row; 0 when it yields none or the database has no such table; -1
// when BankDB.db cannot be opened or read (`fault` says why).
int HasStoredUser(StoreFault *fault = nullptr);

// Writes the user row (id 1, the name, the hash form of the password), but only while no user is
// stored. 0 when it was written, -1 otherwise (also when a user was already there); `fault`
// tells a store that could not be used from one that refused the row.
int StoreFirstUser(const QString &userName, const QString &password, StoreFault *fault = nullptr);

struct PasswordCheck {
    bool accepted = false;
    QString userId; // the id of the user row, as text, when accepted
    // Not accepted because the stored password could not be read at all: the entered text was
    // never compared.
    StoreFault fault = StoreFault::None;
};

// Checks an entered password against the first user row. An accepted older form is replaced by
// the hash form of the entered text; a failure of that write is not reported (the older form
// stays and is accepted again next time). An empty text is never accepted.
PasswordCheck VerifyPassword(const QString &entered, const LegacyScrambleSettings &legacy);
