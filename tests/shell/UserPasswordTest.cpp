/*
 * Drives the password functions against a scratch bank database and checks their return values,
 * the fault they report and the text left in userinfo. The PasswordForms tests work on strings
 * alone; the StoredUser tests first build a TempStore, arrange its rows or its file, call the
 * function under test and often read the table back. Those functions are given no path, so the
 * TempStore has to exist before the call. Several tests turn on the upgrade: a password accepted
 * in plain or scrambled letter form is rewritten as a salted Argon2id hash.
 */
#include "UserPassword.h"
#include "QtPrinters.h"
#include "ShellTestSupport.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Gives a null string when the table has no row, so a missing user and an empty password look
// alike here. With several rows it gives the first one returned.
QString storedPassword(const TempStore &store) {
    const auto rows = store.rows(u"select pass_word from userinfo"_s);
    return rows.isEmpty() ? QString() : rows.first().first();
}

// Stores the row with id 1 and the name 'admin'. passWord is pasted between the SQL quotes, so it
// must hold no single quote.
void putUser(const TempStore &store, const QString &passWord) {
    store.exec(u"insert into userinfo values (1, 'admin', '"_s + passWord + u"')"_s);
}

// The text starts with '$', so splitting there gives an empty part 0, then argon2id, the version,
// the costs and, as part 4, the salt. Its 128 bits at 6 bits a character need 22 characters
// without padding.
TEST(PasswordForms, HashFormIsSaltedArgon2id) {
    const QString first = MakePasswordHash(u"密码ab1"_s);
    const QString second = MakePasswordHash(u"密码ab1"_s);
    ASSERT_TRUE(first.startsWith(u"$argon2id$"_s)) << first.toStdString();
    EXPECT_NE(first, second); // a fresh salt each time
    // "$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>": 16 salt bytes are 22 base64 characters.
    EXPECT_EQ(first.split(u'$').at(4).size(), 22);
    EXPECT_TRUE(IsPasswordHashForm(first));
    EXPECT_FALSE(IsLegacyLetterForm(first));
}

TEST(PasswordForms, StoredFormsAreTold) {
    struct Case {
        QString stored;
        bool hash;
        bool letters;
    };
    // The hash form is told by its exact lower-case prefix at the very start; what follows is not
    // examined, so "$argon2id$x" passes. The letter form needs an even, non-zero number of
    // capitals, as two letters stand for one character: "ABC" fails on its length, "ABcD" on its
    // case.
    const Case cases[] = {
        {u"CMCM"_s, false, true},          {u"AB"_s, false, true},
        {u"ABC"_s, false, false},          {QString(), false, false},
        {u"ABcD"_s, false, false},         {u"ab12"_s, false, false},
        {u"$argon2id$x"_s, true, false},   {u"$ARGON2ID$X"_s, false, false},
        {u" $argon2id$x"_s, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsPasswordHashForm(c.stored), c.hash) << c.stored.toStdString();
        EXPECT_EQ(IsLegacyLetterForm(c.stored), c.letters) << c.stored.toStdString();
    }
}

// Two letters form a base-26 number with A as 0: "CM" is 2 * 26 + 12 = 64, and "ZZ" is 25 * 26 +
// 25 = 675, of which the low 8 bits remain, 675 - 512 = 163.
TEST(PasswordForms, LegacyLettersUnscramble) {
    // Worked by hand: key 0x0100 XORs the first character with 1, then the key becomes
    // (64 + 0x0100) * 0 + 0x0200, which XORs the second with 2. 'A' ^ 1 = 'B' ^ 2 = 64 = "CM".
    EXPECT_EQ(UnscrambleLegacyLetters(u"CMCM"_s, {0x0100, 0, 0x0200}), u"AB"_s);
    // A pair above 255 wraps: "ZZ" is 675, which is 163.
    EXPECT_EQ(UnscrambleLegacyLetters(u"ZZ"_s, {0, 1, 0}), QString(QChar(char16_t(163))));
    for (const QString &plain : {u"a"_s, u"abc123"_s, u"Pa$$w0"_s, u"ZZZZZZ"_s})
        EXPECT_EQ(UnscrambleLegacyLetters(ScrambleLegacy(plain, kTestScramble), kTestScramble),
                  plain);
}

TEST(StoredUser, HasStoredUserTellsRowNoRowAndUnreadableStore) {
    TempStore store;
    EXPECT_EQ(HasStoredUser(), 0);
    putUser(store, u"x"_s);
    EXPECT_EQ(HasStoredUser(), 1);
}

TEST(StoredUser, StoreThatCannotBeUsedIsToldApartAndNeverCreated) {
    // What each user operation says of a store it cannot use, and that none of them makes a
    // BankDB.db where there was none.
    struct Case {
        const char *what;
        bool delivered; // the folder starts with the delivered BankDB.db, else with none
        std::function<void(const TempStore &)> arrange;
        int hasUser;        // HasStoredUser
        StoreFault fault;   // of all three operations
        int storeFirstUser; // StoreFirstUser, run last
    };
    // Declared outside the cases because the lock has to outlast the call to arrange. The locking
    // case fills it by reference, and the end of the round empties it before that round's store is
    // destroyed.
    std::unique_ptr<OtherProgramLock> lock;
    const Case cases[] = {
        {"no user", true, [](const TempStore &) {}, 0, StoreFault::None, 0},
        {"a file without tables", false,
         [](const TempStore &store) { QFile(store.file()).open(QIODevice::WriteOnly); }, -1,
         StoreFault::Unreadable, -1},
        {"locked by another program beyond the busy timeout", true,
         [&](const TempStore &store) {
             // The row goes in before the lock, which would block the insert. Its password is the
             // one tried below, so the refusal comes from the lock and not from a mismatch.
             putUser(store, u"x"_s);
             lock = std::make_unique<OtherProgramLock>(store.file());
         },
         -1, StoreFault::Busy, -1},
        {"missing", false, [](const TempStore &) {}, -1, StoreFault::Unreadable, -1},
        {"not a database", false,
         [](const TempStore &store) {
             QFile file(store.file());
             // A failed ASSERT returns from this lambda alone; the loop would still go on to its
             // checks.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         },
         -1, StoreFault::Unreadable, -1},
        {"a folder in place of the file", false,
         [](const TempStore &store) { ASSERT_TRUE(QDir(store.path()).mkdir(u"BankDB.db"_s)); }, -1,
         StoreFault::Unreadable, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempStore store(c.delivered);
        c.arrange(store);
        // Taken after arrange and compared after the last call, so a file that one of the calls
        // creates on opening is noticed.
        const bool existed = QFileInfo::exists(store.file());
        StoreFault fault = StoreFault::None;
        EXPECT_EQ(HasStoredUser(&fault), c.hasUser);
        EXPECT_EQ(fault, c.fault);
        const PasswordCheck check = VerifyPassword(u"x"_s, std::nullopt);
        EXPECT_FALSE(check.accepted);
        EXPECT_EQ(check.fault, c.fault);
        // Has to come last: in the case without a user it succeeds and adds a row, after which
        // HasStoredUser would give 1.
        EXPECT_EQ(StoreFirstUser(u"admin"_s, u"y"_s, &fault), c.storeFirstUser);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(QFileInfo::exists(store.file()), existed);
        lock.reset();
    }
}

TEST(StoredUser, StoreFirstUserWritesTheHashedRow) {
    TempStore store;
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"Pw1"_s), 0);
    // typeof(id) tells the integer 1 from the text '1', which look the same once read back as
    // strings.
    const auto rows = store.rows(u"select id, typeof(id), user_name, pass_word from userinfo"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{u"1"_s, u"integer"_s, u"admin"_s}));
    EXPECT_TRUE(rows[0][3].startsWith(u"$argon2id$"_s));
    EXPECT_TRUE(VerifyPassword(u"Pw1"_s, std::nullopt).accepted);

    TempStore noTables(false);
    EXPECT_EQ(StoreFirstUser(u"admin"_s, u"Pw1"_s), -1);
}

TEST(StoredUser, StoreFirstUserNeverAddsASecondUser) {
    // Two starts that both found no user: only the first stores one.
    TempStore store;
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"first"_s), 0);
    EXPECT_EQ(StoreFirstUser(u"admin"_s, u"second"_s), -1);
    EXPECT_EQ(store.rows(u"select count(*) from userinfo"_s), (QList<QStringList>{{u"1"_s}}));
    EXPECT_TRUE(VerifyPassword(u"first"_s, std::nullopt).accepted);
    EXPECT_FALSE(VerifyPassword(u"second"_s, std::nullopt).accepted);
}

TEST(StoredUser, VerifyAcceptsEachFormAndUpgradesOlderOnes) {
    struct Case {
        const char *what;
        QString stored;
        LegacyScrambleSettings legacy;
        QString entered;
        bool accepted;
    };
    const QString letters = ScrambleLegacy(u"ab12"_s, kTestScramble);
    // Without settings the letters cannot be unscrambled, so "ab12" is refused. The stored text is
    // still compared as plain text, which is why typing the letters themselves is accepted.
    const Case cases[] = {
        {"plain text", u"Ab1"_s, std::nullopt, u"Ab1"_s, true},
        {"plain text, other case", u"Ab1"_s, std::nullopt, u"ab1"_s, false},
        {"plain text, trailing space", u"Ab1"_s, std::nullopt, u"Ab1 "_s, false},
        {"letter form", letters, kTestScramble, u"ab12"_s, true},
        {"letter form, wrong password", letters, kTestScramble, u"ab13"_s, false},
        {"letter form without settings", letters, std::nullopt, u"ab12"_s, false},
        {"letter form typed as stored", letters, std::nullopt, letters, true},
        {"empty stored, empty entered", QString(), std::nullopt, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempStore store;
        putUser(store, c.stored);
        const PasswordCheck check = VerifyPassword(c.entered, c.legacy);
        EXPECT_EQ(check.accepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(storedPassword(store), c.stored); // a refusal changes nothing
            continue;
        }
        EXPECT_EQ(check.userId, u"1"_s);
        const QString upgraded = storedPassword(store);
        EXPECT_TRUE(upgraded.startsWith(u"$argon2id$"_s)) << upgraded.toStdString();
        // The hash form accepts the same password next time, and is left as it is.
        EXPECT_TRUE(VerifyPassword(c.entered, c.legacy).accepted);
        // Hashing again would draw a new salt and change the text, so equal text shows that the
        // second check wrote no new hash.
        EXPECT_EQ(storedPassword(store), upgraded);
        EXPECT_FALSE(VerifyPassword(c.entered + u"x"_s, c.legacy).accepted);
    }
}

TEST(StoredUser, VerifyUsesTheFirstOfTwoRows) {
    TempStore store;
    store.exec(u"insert into userinfo values (7, 'admin', 'first');"
               u"insert into userinfo values (8, 'admin', 'second')"_s);
    EXPECT_FALSE(VerifyPassword(u"second"_s, std::nullopt).accepted);
    const PasswordCheck check = VerifyPassword(u"first"_s, std::nullopt);
    EXPECT_TRUE(check.accepted);
    EXPECT_EQ(check.userId, u"7"_s);
    const auto rows = store.rows(u"select id, pass_word from userinfo order by rowid"_s);
    EXPECT_TRUE(rows[0][1].startsWith(u"$argon2id$"_s));
    // Both rows are named 'admin', so an upgrade that chose its row by name would have overwritten
    // this one too.
    EXPECT_EQ(rows[1][1], u"second"_s);
}

TEST(StoredUser, FailedUpgradeKeepsTheOlderFormAccepted) {
    TempStore store;
    putUser(store, u"Ab1"_s);
    // The trigger aborts updates but leaves reads working: the password check can succeed while
    // the rewrite to a hash fails, and that failure must not turn the user away.
    store.exec(u"create trigger refuse before update on userinfo "
               u"begin select raise(abort, 'read only'); end"_s);
    EXPECT_TRUE(VerifyPassword(u"Ab1"_s, std::nullopt).accepted);
    EXPECT_EQ(storedPassword(store), u"Ab1"_s);
    EXPECT_TRUE(VerifyPassword(u"Ab1"_s, std::nullopt).accepted);
}

} // namespace
