/*
 * Runs the program's start-up under a scripted user interface and checks how it ends: with the
 * main window, with a quiet exit or with a message. A start has to get the instance lock and read
 * the store, then opens the set-up dialog if no user is stored or the login dialog if there is
 * one, and makes the main window once that dialog is accepted. Dialog scripts and message answers
 * are queued before InitInstance, which uses them up while it runs. The last tests turn to the
 * lock itself, up to the real program being killed while it holds it.
 */
#include "Application.h"
#include "EnvironmentOverride.h"
#include "MainFrame.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "ShellTestSupport.h"
#include "SingleInstance.h"
#include "TempStore.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Prompt = ScriptedToolkit::Prompt;

// An empty string stands for a table without a row, so the checks on the hash prefix fail on it.
QString storedPassword(const TempStore &store) {
    const auto rows = store.rows(u"select pass_word from userinfo"_s);
    return rows.isEmpty() ? QString() : rows.first().first();
}

// Types into a password field as a user would, key by key.
void Type(QDialog &dialog, const char *edit, const QString &text) {
    QLineEdit *field = Find(dialog, edit);
    // keyClicks adds to the text already there, so a second attempt needs the field emptied first.
    field->clear();
    QTest::keyClicks(field, text);
}

// The fixture is built anew for each test. The delivered store has its tables but no user, so a
// start on it as it stands opens the set-up dialog. Programs made in one test share instance_ and
// therefore compete for one lock while they live.
class Startup : public ::testing::Test {
protected:
    CVANTApp makeApp(LegacyScrambleSettings legacy = std::nullopt) {
        // Built straight in the caller's variable, with no copy or move.
        return CVANTApp({instance_, legacy});
    }

    TempStore store_;
    ScriptedToolkit ui_;
    QString instance_ = TestInstanceName();
};

TEST_F(Startup, FirstRunSetUpChecksBothFieldsThenStoresTheUser) {
    ui_.answerModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"登录信息设置"_s);
        EXPECT_EQ(Find<QLabel>(dialog, "titleLabel")->text(),
                  u"首次使用本软件请设置用户名和密码"_s);
        for (const char *edit : {"passwordEdit", "confirmEdit"}) {
            EXPECT_EQ(Find(dialog, edit)->echoMode(), QLineEdit::Password);
            EXPECT_EQ(Find(dialog, edit)->maxLength(), 6);
        }
        Click(dialog, "okButton"); // both empty
        Type(dialog, "passwordEdit", u"Abc123"_s);
        Click(dialog, "okButton"); // confirmation empty
        Type(dialog, "confirmEdit", u"abc123"_s);
        Click(dialog, "okButton"); // differs in case
        EXPECT_TRUE(dialog.isVisible());
        Type(dialog, "confirmEdit", u"Abc123"_s);
        QTest::keyClick(Find(dialog, "confirmEdit"), Qt::Key_Return); // Enter runs OK
        return dialog.result();
    });
    // These messages come up while the dialog script runs, so their answers have to be queued
    // before InitInstance as well.
    ui_.answerMessages(3);
    CVANTApp app = makeApp();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(ui_.messages(), (QStringList{u"密码不能为空"_s, u"确认密码不能为空"_s,
                                           u"确认密码和密码输入不一致"_s}));
    for (const Prompt &p : ui_.prompts()) {
        // The record also holds the dialogs that were opened, and the caption is checked for
        // messages alone.
        if (p.kind == Prompt::Kind::Message) {
            EXPECT_EQ(p.caption, Caption::empty()) << p.text.toStdString();
        }
    }
    // No name is typed above; the program supplies admin itself.
    const auto rows = store_.rows(u"select id, user_name from userinfo"_s);
    EXPECT_EQ(rows, (QList<QStringList>{{u"1"_s, u"admin"_s}}));
    EXPECT_TRUE(storedPassword(store_).startsWith(u"$argon2id$"_s));
    ASSERT_NE(app.mainFrame(), nullptr);
    EXPECT_TRUE(app.mainFrame()->isVisible());
    EXPECT_EQ(app.mainFrame()->windowTitle(), u"TOLVA企业网上银行客户工具软件"_s);
}

TEST_F(Startup, CancelledDialogsEndTheProgramQuietly) {
    // Set-up cancelled: nothing stored, no window.
    ui_.answerModal([](QDialog &dialog) {
        // A valid pair in both fields, so that Cancel alone explains the missing row.
        Type(dialog, "passwordEdit", u"abc"_s);
        Type(dialog, "confirmEdit", u"abc"_s);
        Click(dialog, "cancelButton");
        return dialog.result();
    });
    {
        // The block destroys this program before the next one is made. Both use instance_, and a
        // lock still held would refuse the second start.
        CVANTApp app = makeApp();
        EXPECT_FALSE(app.InitInstance());
        // Cancelling is no failure, hence 0.
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_EQ(app.mainFrame(), nullptr);
    }
    EXPECT_TRUE(store_.rows(u"select * from userinfo"_s).isEmpty());

    // Login cancelled with Escape.
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"abc"_s), 0);
    ui_.answerModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"用户登录"_s);
        QTest::keyClick(Find(dialog, "passwordEdit"), Qt::Key_Escape);
        return dialog.result();
    });
    CVANTApp app = makeApp();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(app.mainFrame(), nullptr);
    // Covers both starts: neither cancelled dialog brought up a message.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Startup, LoginRetriesUntilThePasswordIsRight) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"Pw1"_s), 0);
    // The whole string is compared at the end, because a hash made again with a new salt would
    // still have the same prefix.
    const QString stored = storedPassword(store_);
    ui_.answerModal([](QDialog &dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "titleLabel")->text(), u"TOLVA企业网上银行客户工具软件"_s);
        QLineEdit *field = Find(dialog, "passwordEdit");
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, u"1234567"_s); // a seventh character does not go in
        EXPECT_EQ(field->text(), u"123456"_s);
        field->clear();
        Click(dialog, "okButton"); // empty
        Type(dialog, "passwordEdit", u"pw1"_s);
        Click(dialog, "okButton");          // other case
        EXPECT_EQ(field->text(), u"pw1"_s); // the field keeps what was typed
        // Begins with the right password, so comparing only the first characters would let it in.
        Type(dialog, "passwordEdit", u"Pw12"_s);
        Click(dialog, "okButton");
        Type(dialog, "passwordEdit", u"Pw1"_s);
        Click(dialog, "okButton");
        return dialog.result();
    });
    // The empty field, pw1 and Pw12 bring one message each; Pw1 brings none.
    ui_.answerMessages(3);
    CVANTApp app = makeApp();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(ui_.messages(), (QStringList{u"密码不能为空"_s, u"密码错误"_s, u"密码错误"_s}));
    EXPECT_EQ(ui_.lastMessage().caption, Caption::empty());
    EXPECT_EQ(storedPassword(store_), stored); // the hash form is not rewritten
}

TEST_F(Startup, OlderStoredFormsAreAcceptedAndUpgraded) {
    struct Case {
        const char *what;
        // Goes into the row as it stands.
        QString stored;
        LegacyScrambleSettings legacy;
    };
    const Case cases[] = {
        {"letter form", ScrambleLegacy(u"ab12"_s, kTestScramble), kTestScramble},
        {"plain text", u"ab12"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The row of the previous case has to go first, so that the table holds a single user.
        store_.exec(u"delete from userinfo; insert into userinfo values (1, 'admin', '"_s +
                    c.stored + u"')"_s);
        // The first start meets the older form and replaces it. The second logs in with the same
        // password against the new row, which shows that the hash was made from the password
        // itself and not from its stored form.
        for (int start = 0; start < 2; ++start) {
            ui_.answerModal([](QDialog &dialog) {
                Type(dialog, "passwordEdit", u"ab12"_s);
                Click(dialog, "okButton");
                return dialog.result();
            });
            CVANTApp app = makeApp(c.legacy);
            ASSERT_TRUE(app.InitInstance());
            EXPECT_TRUE(storedPassword(store_).startsWith(u"$argon2id$"_s));
        }
    }
    // No message in any of the starts: the upgrade is silent and no login was refused.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Startup, StoreThatCannotBeOpenedOrReadEndsWithMessage) {
    // None of these is "no user": no dialog may open, least of all the set-up.
    struct Case {
        const char *what;
        std::function<void(const TempStore &)> arrange;
        QString message;
    };
    // Declared outside the table because the lock has to outlive arrange and last through
    // InitInstance. The last case sets it through its reference capture.
    std::unique_ptr<OtherProgramLock> lock;
    const Case cases[] = {
        {"a folder in place of the file",
         [](const TempStore &store) {
             // A failed ASSERT returns from the lambda and not from the test, and it needs a
             // function that returns void.
             ASSERT_TRUE(QFile::remove(store.file()));
             ASSERT_TRUE(QDir(store.path()).mkdir(u"BankDB.db"_s));
         },
         u"数据打开异常!!!"_s},
        // Never the first-run set-up over a file that holds no data of this program.
        {"not a database",
         [](const TempStore &store) {
             ASSERT_TRUE(QFile::remove(store.file()));
             QFile file(store.file());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Lacks the header that SQLite expects at the start of a database file.
             file.write(QByteArray(2048, 'x'));
         },
         u"BankDB.db不是本程序的数据文件\n查找的文件夹:%1"_s},
        {"an empty file",
         [](const TempStore &store) {
             // SQLite takes a file of zero bytes for an empty database, so opening it raises no
             // error by itself.
             QFile file(store.file());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         u"BankDB.db不是本程序的数据文件\n查找的文件夹:%1"_s},
        {"a database without the tables",
         [](const TempStore &store) { store.exec(u"drop table userinfo;"_s); },
         u"BankDB.db不是本程序的数据文件\n查找的文件夹:%1"_s},
        {"locked by another program beyond the busy timeout",
         [&](const TempStore &store) { lock = std::make_unique<OtherProgramLock>(store.file()); },
         u"数据文件正被其他程序使用,请稍后再试"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a store of its own. The expected message names this store's folder, so
        // it is this one and not store_ that the program has to find.
        TempStore store;
        c.arrange(store);
        ui_.answerMessage();
        CVANTApp app = makeApp();
        EXPECT_FALSE(app.InitInstance());
        // Not zero, unlike the cancelled dialogs: the start has failed.
        EXPECT_NE(app.exitCode(), 0);
        // %1: the folder of the case's store.
        EXPECT_EQ(ui_.messages(), QStringList{QString(c.message).replace(u"%1"_s, store.path())});
        // Messages of the start itself have no caption, where those of the open dialogs have an
        // empty one.
        EXPECT_EQ(ui_.lastMessage().caption, Caption::none());
        EXPECT_EQ(app.mainFrame(), nullptr);
        // One ui_ serves all the cases, and messages() would otherwise still hold those of the
        // earlier ones.
        ui_.clearPrompts();
        // Ends the lock while the case's store still exists; does nothing in the cases that set
        // none.
        lock.reset();
    }
}

TEST_F(Startup, MissingStoreIsNamedWithItsFolderAndNothingIsCreated) {
    TempStore empty(/*deliver=*/false);
    ui_.answerMessage();
    CVANTApp app = makeApp();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_EQ(app.mainFrame(), nullptr);
    // The folder named is the working directory of the process, where the program looks for its
    // store.
    EXPECT_EQ(ui_.messages(),
              QStringList{u"找不到数据文件BankDB.db\n查找的文件夹:"_s + QDir::currentPath()});
    EXPECT_EQ(ui_.lastMessage().caption, Caption::none());
    // A plain sqlite3_open would create the missing file, and it would show up here. Hidden
    // entries count too.
    EXPECT_TRUE(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The shape of the program's cursor whenever the store waits for a lock: SQLite's busy timeout
// sleeps through the VFS, which this one watches while it is the default.
class BusyWaitWatch {
public:
    // Copies the default VFS with all its file operations, so that the sleep is the one thing that
    // differs.
    BusyWaitWatch() : base_(sqlite3_vfs_find(nullptr)), watching_(*base_) {
        watching_.zName = "tolva-busy-wait-watch";
        // The copied link belongs to SQLite's own list, which sets it again on registration.
        watching_.pNext = nullptr;
        watching_.xSleep = &BusyWaitWatch::sleep;
        // Set before the registration, as sleep reaches the object through it.
        active_ = this;
        // The 1 makes this the default for connections opened from now on. Connections already
        // open keep their VFS, so the watch has to exist before the program opens its store.
        sqlite3_vfs_register(&watching_, 1);
    }
    // Connections opened under the watch have to be closed by now, since they point at watching_.
    // In the tests the program is declared after the watch and so is destroyed before it.
    ~BusyWaitWatch() {
        sqlite3_vfs_unregister(&watching_);
        sqlite3_vfs_register(base_, 1);
        active_ = nullptr;
    }
    // SQLite keeps the address of watching_, so the object has to stay where it is.
    BusyWaitWatch(const BusyWaitWatch &) = delete;
    BusyWaitWatch &operator=(const BusyWaitWatch &) = delete;

    // The cursors seen during the waits since the last call.
    QList<Qt::CursorShape> takeCursors() { return std::exchange(cursors_, {}); }

private:
    // SQLite calls this through a plain function pointer, hence static and the detour over
    // active_, which allows for one watch at a time.
    static int sleep(sqlite3_vfs *, int microseconds) {
        const QCursor *cursor = QApplication::overrideCursor();
        // Without an override cursor the wait counts as seen with the arrow, which OnlyWaitCursors
        // refuses.
        active_->cursors_.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        // The real sleep follows, given its own VFS, so the busy timeout takes as long as without
        // the watch.
        return active_->base_->xSleep(active_->base_, microseconds);
    }

    static inline BusyWaitWatch *active_ = nullptr;
    // Has to stay before watching_, which the constructor copies from it.
    sqlite3_vfs *base_;
    sqlite3_vfs watching_;
    QList<Qt::CursorShape> cursors_;
};

// An empty list is refused separately, because all_of is true for it although no wait was seen.
bool OnlyWaitCursors(const QList<Qt::CursorShape> &cursors) {
    return !cursors.isEmpty() &&
           std::all_of(cursors.cbegin(), cursors.cend(),
                       [](Qt::CursorShape shape) { return shape == Qt::WaitCursor; });
}

TEST_F(Startup, BusyStoreAtLoginIsToldAndTheDialogStaysOpen) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"Pw1"_s), 0);
    BusyWaitWatch watch;
    bool stayed = false;
    QList<Qt::CursorShape> during;
    ui_.answerModal([&](QDialog &dialog) {
        {
            // Taken once the dialog is open. The start reads the store before that and would end
            // with a message if it were locked then.
            OtherProgramLock lock(store_.file());
            Type(dialog, "passwordEdit", u"Pw1"_s); // the right password
            Click(dialog, "okButton");
            // Also empties the list, so during holds the waits of the locked click alone.
            during = watch.takeCursors();
            // Noted now, since the second click accepts the dialog and the outcome could not be
            // seen after InitInstance.
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        }
        // The text is still there, so the second click needs no typing.
        EXPECT_EQ(Find(dialog, "passwordEdit")->text(), u"Pw1"_s);
        Click(dialog, "okButton"); // once the other program is done
        return dialog.result();
    });
    ui_.answerMessage();
    CVANTApp app = makeApp();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(OnlyWaitCursors(during)) << "no wait cursor while the store was busy";
    EXPECT_EQ(ui_.messages(), QStringList{u"数据文件正被其他程序使用,请稍后再试"_s});
    EXPECT_EQ(ui_.lastMessage().caption, Caption::empty());
    // An override cursor left on the stack would stay in force for the whole program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Startup, BusyStoreAtSetUpIsToldAndTheDialogStaysOpen) {
    BusyWaitWatch watch;
    bool stayed = false;
    QList<Qt::CursorShape> during;
    ui_.answerModal([&](QDialog &dialog) {
        Type(dialog, "passwordEdit", u"abc"_s);
        Type(dialog, "confirmEdit", u"abc"_s);
        {
            // Closed again before the rows are read below, as the exclusive transaction would hold
            // up that read too.
            OtherProgramLock lock(store_.file());
            Click(dialog, "okButton");
            during = watch.takeCursors();
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        }
        // The refused click wrote nothing, so the second one still stores the first user.
        EXPECT_TRUE(store_.rows(u"select * from userinfo"_s).isEmpty());
        Click(dialog, "okButton");
        return dialog.result();
    });
    ui_.answerMessage();
    CVANTApp app = makeApp();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(OnlyWaitCursors(during)) << "no wait cursor while the store was busy";
    EXPECT_EQ(ui_.messages(), QStringList{u"数据文件正被其他程序使用,请稍后再试"_s});
    EXPECT_EQ(ui_.lastMessage().caption, Caption::empty());
    EXPECT_TRUE(VerifyPassword(u"abc"_s, std::nullopt).accepted);
}

TEST_F(Startup, SetUpThatCannotStoreTheUserEndsWithMessage) {
    struct Case {
        const char *what;
        std::function<void(const TempStore &)> meanwhile; // while the set-up dialog is open
    };
    const Case cases[] = {
        // As in the empty file made for a missing one: the user row has no table to go to.
        {"no user table", [](const TempStore &store) { store.exec(u"drop table userinfo;"_s); }},
        // Another start stored its user first: the set-up never adds a second one.
        {"a user stored meanwhile",
         [](const TempStore &) { ASSERT_EQ(StoreFirstUser(u"admin"_s, u"other"_s), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempStore store;
        ui_.answerModal([&](QDialog &dialog) {
            // By now the program has found no user and opened the set-up, so the change comes
            // between its look at the store and the storing.
            c.meanwhile(store);
            Type(dialog, "passwordEdit", u"abc"_s);
            Type(dialog, "confirmEdit", u"abc"_s);
            Click(dialog, "okButton");
            return dialog.result();
        });
        ui_.answerMessage();
        CVANTApp app = makeApp();
        EXPECT_FALSE(app.InitInstance());
        EXPECT_NE(app.exitCode(), 0);
        EXPECT_EQ(ui_.lastMessage().text, u"数据打开异常!!!"_s);
        EXPECT_EQ(ui_.lastMessage().caption, Caption::none());
        EXPECT_EQ(app.mainFrame(), nullptr);
        // The first case has no table left and the second holds the password other, so abc may be
        // accepted in neither.
        EXPECT_FALSE(VerifyPassword(u"abc"_s, std::nullopt).accepted);
        ui_.clearPrompts();
    }
}

TEST_F(Startup, SecondInstanceIsRefusedAndACrashedOneLocksNothing) {
    {
        // A claim by another object in this same process has to count as a running program too.
        SingleInstance running;
        ASSERT_EQ(running.claim(instance_), SingleInstance::Claim::Claimed);
        ui_.answerMessage();
        CVANTApp second = makeApp();
        EXPECT_FALSE(second.InitInstance());
        // A copy that is already running is no failure, hence 0.
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(ui_.messages(), QStringList{u"客户端已经启动"_s});
        EXPECT_EQ(ui_.lastMessage().caption, Caption::none());
        EXPECT_EQ(second.mainFrame(), nullptr);
    }
    // Once the first is gone, the next start goes on to the set-up.
    ui_.answerModal([](QDialog &dialog) { return dialog.result(); });
    CVANTApp next = makeApp();
    // The script leaves the dialog untouched, and its result is then Rejected, so the start ends
    // there.
    EXPECT_FALSE(next.InitInstance());
    EXPECT_EQ(ui_.prompts().last().dialog, u"CSetupDlg"_s);
}

TEST_F(Startup, InstanceLockIsPerUserAndNeverAnotherAccountsFile) {
    // No runtime folder: the lock goes to the temp folder, which every account shares.
    QTemporaryDir shared;
    QTemporaryDir cache;
    ASSERT_TRUE(shared.isValid() && cache.isValid());
    // Qt takes its temp folder from TMPDIR and its cache folder from XDG_CACHE_HOME, so both lead
    // into folders of this test.
    const EnvironmentOverride env{{"XDG_RUNTIME_DIR", QByteArray()},
                                  {"TMPDIR", shared.path().toUtf8()},
                                  {"XDG_CACHE_HOME", cache.path().toUtf8()}};
    const QString path = SingleInstance::lockFilePath(instance_);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(shared.path()).absoluteFilePath());
    // The user id in the name gives two accounts two files in the shared folder, such as one
    // ending in .1000.lock and one in .1001.lock.
    EXPECT_EQ(QFileInfo(path).fileName(),
              instance_ + u'.' + QString::number(::geteuid()) + u".lock"_s);
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another account needs root";

    // Another account made the file first and holds a lock on it.
    const int foreign = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(foreign, 0);
    ASSERT_EQ(::fchown(foreign, 65534, 65534), 0);
    // The lock belongs to this open file description, so another open of the same file meets it as
    // someone else's, even within one process.
    ASSERT_EQ(::flock(foreign, LOCK_EX | LOCK_NB), 0);

    // The foreign lock may not pass for a running copy: the claim succeeds on another file, which
    // lockedPath names.
    SingleInstance first;
    EXPECT_EQ(first.claim(instance_), SingleInstance::Claim::Claimed);
    EXPECT_FALSE(first.lockedPath().isEmpty());
    EXPECT_NE(first.lockedPath(), path);
    // The lock still keeps a second copy of this user's program out.
    SingleInstance second;
    // Has to arrive at the same other file as first; with a file of its own it would be claimed.
    EXPECT_EQ(second.claim(instance_), SingleInstance::Claim::AlreadyRunning);
    ::close(foreign);
}

TEST_F(Startup, RunningProgramHoldsTheInstanceUntilItDies) {
    // The real program, in its own runtime folder, waits in its set-up dialog.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // A null value means the variable was not set, which the end of the test tells apart from set
    // but empty.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    // Set in this process as well, because the probe has to look in the same folder as the
    // program. The program inherits it through systemEnvironment below.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The program runs under its built-in name and not under instance_, so the probe asks for that
    // one.
    const QString instance = QString::fromUtf16(kInstanceName);
    QProcess program;
    // The program looks for its store in the working directory. This one has no user, so it stops
    // in the set-up dialog and keeps the lock.
    program.setWorkingDirectory(store_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(TOLVA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    SingleInstance probe;
    bool held = false;
    // Tries up to 200 times with 50 ms between, about 10 seconds in all.
    for (int i = 0; i < 200 && !held; ++i) {
        held = probe.claim(instance) == SingleInstance::Claim::AlreadyRunning;
        if (!held) {
            // The probe came before the program and now holds the lock itself; kept, it would shut
            // the program out.
            probe.release();
            QTest::qWait(50);
        }
    }
    EXPECT_TRUE(held) << "the program never took its instance lock";
    EXPECT_TRUE(QFile::exists(SingleInstance::lockFilePath(instance)));

    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    // SIGKILL leaves the program no chance to tidy up. The wait makes sure that the process is
    // gone before the claim.
    program.waitForFinished();
    EXPECT_EQ(probe.claim(instance), SingleInstance::Claim::Claimed);
    probe.release();
    if (previous.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);
}

} // namespace
