// Helpers shared by the shell tests.
#pragma once

#include "UserPassword.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QUuid>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The earlier scrambler, written out for the tests: each character (its low byte) is XORed with
// the high byte of a running key and written as two capital letters; the key then takes in the
// written byte.
inline QString ScrambleLegacy(const QString &plain, const LegacyScramble &settings) {
    QString letters;
    quint16 key = settings.key;
    for (const QChar c : plain) {
        const unsigned v = (c.unicode() & 0xFFu) ^ (key >> 8);
        letters.append(QChar(char16_t(u'A' + v / 26)));
        letters.append(QChar(char16_t(u'A' + v % 26)));
        key = quint16((v + key) * settings.multiplier + settings.addend);
    }
    return letters;
}

inline constexpr LegacyScramble kTestScramble{0xB3C1, 0x6D2B, 0x3F7E};

// An instance name of this test alone, so that tests never meet a running program.
inline QString TestInstanceName() {
    return QStringLiteral("tolva-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Lets the event loop deliver everything posted so far, including what that posts in turn.
inline void DeliverPosted() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

template <typename W = QLineEdit> W *Find(QWidget &parent, const char *name) {
    W *widget = parent.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no widget " << name;
    return widget;
}

inline void Click(QWidget &dialog, const char *button) {
    if (auto *b = Find<QPushButton>(dialog, button))
        b->click();
}

// Another program that holds BankDB.db in an exclusive transaction while the object lives (or
// until release()): every access of the tool waits out the store's busy timeout and fails.
class OtherProgramLock {
public:
    explicit OtherProgramLock(const QString &file) {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgramLock() { release(); }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;
    void release() {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3 *db_ = nullptr;
};
