// The bank directory update: the menu command "联行号更新" of the main window over a delivered
// BankDB.db (scripted file dialog and messages), and the core's batches under a lock or a write
// refused in the middle of the update.
#include "DirectoryUpdate.h"
#include "LocalStore.h"
#include "MainFrame.h"
#include "NumberChecks.h"
#include "QtPrinters.h"
#include "ReadOnlyFolder.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"
#include "TextConversion.h"
#include "UpdateBankDirectory.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

void PrintTo(DirectoryStop stop, std::ostream *os) {
    *os << "DirectoryStop " << static_cast<int>(stop);
}

namespace {

using Rows = QList<QStringList>;

const QString kFailure = u"失败提示"_s;
const QString kCannotOpen = u"联行号文件打开失败，联行号未更新！"_s;

QString stoppedAt(const char *what, int line) {
    return u"联行号文件第%1行%2，更新已停止！\n此前各行已保存。"_s.arg(line).arg(
        QString::fromUtf8(what));
}
QString notWritten(int line) {
    return stoppedAt("写入失败", line);
}
QString tooLong(int line) {
    return stoppedAt("超过2047字节", line);
}
QString invalidBytes(int line) {
    return u"联行号文件第%1行含有无法识别的字符，更新已停止！\n可以识别的文件编码：GBK、UTF-8。\n"
           u"此前各行已保存。"_s.arg(line);
}

// A text in CP936, the encoding of a directory file without the UTF-8 mark.
QByteArray gbk(const QString &text) {
    return WideToAnsi(text);
}

// `count` lines of new banks, numbered from `first` (line i names bank 990000000000 + i).
QByteArray bankLines(int first, int count) {
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += QByteArray::number(990000000000LL + i) + ",102,1000," +
                gbk(u"测试银行第%1支行"_s.arg(i)) + ",\n";
    return text;
}

// The line number in a stop message.
int lineOf(const QString &message) {
    const QRegularExpressionMatch match = QRegularExpression(u"第(\\d+)行"_s).match(message);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class DirectoryUpdateTest : public ::testing::Test {
protected:
    DirectoryUpdateTest() : delivered_(directory()) {}

    // Every bank in stored order.
    Rows directory() const {
        return store_.rows(u"select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from UnionPayBankInf "
                           "order by rowid;"_s);
    }
    // The banks stored after the delivered ones, in stored order.
    Rows added() const { return directory().mid(delivered_.size()); }
    // The numbers of the test banks (bankLines) that are stored, in order.
    QList<int> storedTestBanks() const {
        QList<int> numbers;
        for (const QStringList &row : added())
            numbers.append(static_cast<int>(row[0].toLongLong() - 990000000000LL));
        return numbers;
    }

    QString writeFile(const QByteArray &bytes) const {
        const QString path = store_.path() + u"/directory.txt"_s;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Runs the menu command on a file of these bytes, answering one message when one is
    // expected; returns the messages shown.
    QStringList update(const QByteArray &bytes, bool expectMessage) {
        ui_.answerFile(writeFile(bytes));
        if (expectMessage)
            ui_.answerMessage();
        frame_.updateBankDirectoryAction()->trigger();
        return ui_.messages();
    }

    TempStore store_;
    ScriptedToolkit ui_;
    CMainFrame frame_;
    const Rows delivered_;
};

// ---- The file rules, through the menu command --------------------------------------------------

struct FileCase {
    const char *name;
    QByteArray bytes;
    QString message; // empty: the update is silent
    Rows added;      // banks added, in order
    Rows updated;    // delivered banks with their new fields
};

TEST(DirectoryUpdateFile, EveryFileRuleThroughTheMenu) {
    const QByteArray line2047 = "990000000001,1,2," + QByteArray(2047 - 17, 'x');
    const QByteArray line2048 = "990000000002,1,2," + QByteArray(2048 - 17, 'x');
    const QByteArray spaced2048 = "990000000002,1,2," + QByteArray(2046 - 17, 'x') + "  ";
    const QByteArray utf16 = QByteArray("9\0009\0009\0,\0001\0\n\0", 12);
    const FileCase cases[] = {
        {"a known bank is updated, the others added (CP936)",
         gbk(u"102100000021,105,1100,云杉银行新华支行,S1\n"
             "990000000001,102,1000,甲银行,A\n990000000002,103,1001,乙银行,B\n"_s),
         {},
         {{"990000000001", "102", "1000", u"甲银行"_s, "A"},
          {"990000000002", "103", "1001", u"乙银行"_s, "B"}},
         {{"102100000021", "105", "1100", u"云杉银行新华支行"_s, "S1"}}},
        {"CR LF line ends and a last line without one",
         gbk(u"990000000001,102,1000,甲银行,A\r\n990000000002,103,1001,乙银行,B"_s),
         {},
         {{"990000000001", "102", "1000", u"甲银行"_s, "A"},
          {"990000000002", "103", "1001", u"乙银行"_s, "B"}},
         {}},
        {"the first CR cuts the line",
         "990000000001,1,2,N\rX,Y,Z\n",
         {},
         {{"990000000001", "1", "2", "N", ""}},
         {}},
        {"spaces go at the ends of the line only; a spaced number is another bank",
         "   102100000021 ,1, 2,N ,S   \n",
         {},
         {{"102100000021 ", "1", " 2", "N ", "S"}},
         {}},
        {"blank lines and lines of spaces are skipped",
         "\n990000000001,1,2,A,\n   \n\r\n990000000002,1,2,B,\n\n",
         {},
         {{"990000000001", "1", "2", "A", ""}, {"990000000002", "1", "2", "B", ""}},
         {}},
        {"a tab at the start stays in the number",
         "\t990000000001,1,2,A,S\n",
         {},
         {{"\t990000000001", "1", "2", "A", "S"}},
         {}},
        {"four fields leave SIT empty, fields after the fifth are ignored",
         "990000000001,1,2,A\n990000000002,1,2,B,S,X,Y\n",
         {},
         {{"990000000001", "1", "2", "A", ""}, {"990000000002", "1", "2", "B", "S"}},
         {}},
        {"a comma inside a name shifts the fields",
         gbk(u"990000000001,1,2,甲,乙银行,S\n"_s),
         {},
         {{"990000000001", "1", "2", u"甲"_s, u"乙银行"_s}},
         {}},
        {"a header line is stored as a bank",
         "BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT\n",
         {},
         {{"BANKNO", "BANKTYPE", "CITYCODE", "BANKNAME", "SIT"}},
         {}},
        {"an empty file", "", {}, {}, {}},
        {"a file of blank lines", "\n  \r\n\n", {}, {}, {}},
        {"a line of 2047 bytes (after the CR cut) is stored",
         line2047 + "\r" + line2048 + "\n",
         {},
         {{"990000000001", "1", "2", QString(2047 - 17, u'x'), ""}},
         {}},
        {"a line of 2048 bytes stops the update",
         "990000000000,1,2,A,\n" + line2048 + "\n" + line2047,
         tooLong(2),
         {{"990000000000", "1", "2", "A", ""}},
         {}},
        {"spaces count towards the 2048 bytes",
         "990000000000,1,2,A,\n" + spaced2048 + "\n",
         tooLong(2),
         {{"990000000000", "1", "2", "A", ""}},
         {}},
        {"invalid CP936 bytes stop the update at their line",
         "990000000001,1,2,A,\n\n990000000002,1,2,\x81\x20"
         "B,\n990000000003,1,2,C,\n",
         invalidBytes(3),
         {{"990000000001", "1", "2", "A", ""}},
         {}},
        {"invalid bytes in an ignored field stop it too",
         "990000000001,1,2,A,S,\xFF\n",
         invalidBytes(1),
         {},
         {}},
        {"a lead byte without its second byte",
         "990000000001,1,2,A\xB9\r\n",
         invalidBytes(1),
         {},
         {}},
        {"a zero byte (a UTF-16 file) stops it", utf16, invalidBytes(1), {}, {}},
        {"the UTF-8 mark makes the file UTF-8, without the mark",
         "\xEF\xBB\xBF"
         "990000000001,1,2," +
             u"甲银行"_s.toUtf8() + ",\n",
         {},
         {{"990000000001", "1", "2", u"甲银行"_s, ""}},
         {}},
        {"only the file's own mark is dropped",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "990000000001,1,2,A,\n",
         {},
         {{u"\uFEFF990000000001"_s, "1", "2", "A", ""}},
         {}},
        {"invalid UTF-8 after the mark stops the update",
         "\xEF\xBB\xBF"
         "990000000001,1,2,A,\n990000000002,1,2,\xC0\xAF,\n",
         invalidBytes(2),
         {{"990000000001", "1", "2", "A", ""}},
         {}},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempStore store;
        ScriptedToolkit ui;
        CMainFrame frame;
        const Rows before = store.rows(u"select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from "
                                       "UnionPayBankInf order by rowid;"_s);
        const QString path = store.path() + u"/directory.txt"_s;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ui.answerFile(path);
        if (!c.message.isEmpty())
            ui.answerMessage();
        frame.updateBankDirectoryAction()->trigger();

        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.messages().isEmpty());
        } else {
            EXPECT_EQ(ui.messages(), QStringList{c.message});
            EXPECT_EQ(ui.lastMessage().caption, Caption::of(kFailure));
            EXPECT_EQ(ui.lastMessage().owner, &frame);
        }
        Rows expected = before;
        for (const QStringList &row : c.updated) {
            for (QStringList &old : expected) {
                if (old[0] == row[0])
                    old = row;
            }
        }
        expected += c.added;
        EXPECT_EQ(store.rows(u"select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from UnionPayBankInf "
                             "order by rowid;"_s),
                  expected);
    }
}

TEST_F(DirectoryUpdateTest, MenuItemAsksForATextFileAndLeavesTheReferenceTables) {
    ASSERT_TRUE(frame_.updateBankDirectoryAction()->isEnabled());
    const QString reference = u"select (select count(*) from BankType) || '/' || (select count(*) "
                              "from ProvinceInfo) || '/' || (select count(*) from CityInfo);"_s;
    const Rows references = store_.rows(reference);

    // Cancel: nothing happens.
    ui_.cancelFile();
    frame_.updateBankDirectoryAction()->trigger();
    ASSERT_EQ(ui_.prompts().size(), 1);
    const ScriptedToolkit::Prompt asked = ui_.prompts()[0];
    EXPECT_EQ(asked.kind, ScriptedToolkit::Prompt::Kind::OpenFile);
    EXPECT_EQ(asked.filter, u"文本文件 (*.txt)|*.txt||"_s);
    EXPECT_EQ(asked.fileName, QString());
    EXPECT_EQ(asked.owner, nullptr);
    EXPECT_EQ(directory(), delivered_);

    // A bank number twice: added by its first line, updated by its second; success is silent.
    EXPECT_TRUE(update("990000000001,1,2,A,\n990000000001,3,4,B,\n", false).isEmpty());
    EXPECT_EQ(added(), (Rows{{"990000000001", "3", "4", "B", ""}}));
    EXPECT_EQ(store_.rows(reference), references);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DirectoryUpdateTest, FileThatCannotBeOpenedChangesNothing) {
    // A FIFO would keep the program waiting for a writer for ever; a device may never end.
    const QString fifo = store_.path() + u"/pipe.txt"_s;
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path :
         {store_.path() + u"/missing.txt"_s, store_.path(), fifo, u"/dev/zero"_s}) {
        SCOPED_TRACE(path.toStdString());
        ui_.clearPrompts();
        ui_.answerFile(path);
        ui_.answerMessage();
        frame_.updateBankDirectoryAction()->trigger();
        EXPECT_EQ(ui_.messages(), QStringList{kCannotOpen});
        EXPECT_EQ(ui_.lastMessage().caption, Caption::of(kFailure));
    }
    EXPECT_EQ(directory(), delivered_);
}

TEST_F(DirectoryUpdateTest, ReadOnlyStoreStopsAtTheFirstLine) {
    const QString path = writeFile("\n" + bankLines(1, 3));
    chmod(QFile::encodeName(path).constData(), 0644);
    ui_.answerFile(path);
    ui_.answerMessage();
    {
        ReadOnlyFolder readOnly(store_.path(), {store_.file()});
        frame_.updateBankDirectoryAction()->trigger();
    }
    // Nothing can be written beside the store either: the copy of the directory is the first
    // write that fails, and the clerk learns so.
    EXPECT_EQ(ui_.messages(), QStringList{notWritten(2) + u"\n无法写入恢复备份文件:"_s +
                                          store_.path() + u"/BankDB.kept"_s});
    EXPECT_EQ(directory(), delivered_);
}

TEST_F(DirectoryUpdateTest, StoreLockedByAnotherProgramStopsAtTheFirstLine) {
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store_.file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QStringList messages = update(bankLines(1, 3), true);
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Another program's lock is no fault of a line: the update says who holds the store.
    EXPECT_EQ(messages, QStringList{notWritten(1) + u"\n数据文件正被其他程序使用"_s});
    EXPECT_EQ(directory(), delivered_);
}

TEST_F(DirectoryUpdateTest, CancelOfTheProgressKeepsTheLinesBefore) {
    const int lines = 3000;
    ui_.answerFile(writeFile(bankLines(1, lines)));
    ui_.answerMessage();
    // The progress dialog shows at once here; the first time it lets events through, the
    // clerk cancels.
    bool waitCursor = false;
    QString title;
    QTimer clerk;
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        auto *progress = frame_.findChild<QProgressDialog *>(u"directoryProgress"_s);
        if (!progress || !progress->isVisible() || progress->wasCanceled())
            return;
        waitCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        title = progress->windowTitle();
        progress->cancel();
    });
    clerk.start(0);
    UpdateBankDirectory(&frame_, 0);
    clerk.stop();

    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(title, u"联行号更新"_s);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(ui_.messages().size(), 1);
    const QString message = ui_.messages()[0];
    const int stop = lineOf(message);
    ASSERT_GT(stop, 1);
    ASSERT_LE(stop, lines);
    EXPECT_EQ(message, u"联行号更新已取消，文件第%1行起未更新！\n此前各行已保存。"_s.arg(stop));
    EXPECT_EQ(ui_.lastMessage().caption, Caption::none());
    QList<int> expected;
    for (int i = 1; i < stop; ++i)
        expected.append(i);
    EXPECT_EQ(storedTestBanks(), expected);
}

// ---- The batches of the core -------------------------------------------------------------------

// Runs the core on `lines` test banks, 100 lines a commit; `atProgress` runs each time the update
// reports its progress, with the number of lines read so far (about).
DirectoryUpdateOutcome updateInBatches(const TempStore &store, int lines,
                                       const std::function<void(qint64 line)> &atProgress) {
    QFile file(store.path() + u"/directory.txt"_s);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text = bankLines(1, lines);
    file.write(text);
    file.close();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 lineBytes = text.size() / lines; // every test line has the same length
    DirectoryUpdateOptions options;
    options.linesPerCommit = 100;
    options.progress = [&](qint64 done, qint64) {
        atProgress(done / lineBytes);
        return true;
    };
    return UpdateDirectory(file, options);
}

// The lines of bankLines() among `lines` whose bank number fails its check are exactly those
// the outcome counts: the stored ones, each once, whatever was written again.
void expectCheckFailedOf(const QList<int> &lines, const DirectoryUpdateOutcome &outcome) {
    QList<qint64> failing;
    for (const int line : lines) {
        if (BankNumberFails(QString::number(990000000000LL + line)))
            failing.append(line);
    }
    EXPECT_GT(failing.size(), 20);
    EXPECT_EQ(outcome.checkFailed, failing.size());
    EXPECT_EQ(outcome.checkFailedLines, failing.first(20));
}

TEST_F(DirectoryUpdateTest, LockTakenDuringTheUpdateKeepsTheCommittedBatches) {
    // Another program starts reading the directory while the update runs: from then on the
    // update cannot commit.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store_.file().toUtf8().constData(), &other), SQLITE_OK);
    qint64 lockedAt = 0;
    const DirectoryUpdateOutcome outcome = updateInBatches(store_, 1000, [&](qint64 line) {
        if (lockedAt == 0 && line > 250) {
            lockedAt = line;
            sqlite3_exec(other, "begin; select count(*) from UnionPayBankInf;", nullptr, nullptr,
                         nullptr);
        }
    });
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_GT(lockedAt, 0);
    EXPECT_EQ(outcome.stop, DirectoryStop::Busy);
    // The stop is the first line of the batch that could not be committed.
    EXPECT_EQ(outcome.stopLine, lockedAt / 100 * 100 + 1);
    QList<int> expected;
    for (int i = 1; i < outcome.stopLine; ++i)
        expected.append(i);
    EXPECT_EQ(storedTestBanks(), expected);
    EXPECT_EQ(outcome.added, expected.size());
    EXPECT_EQ(outcome.updated, 0);
    expectCheckFailedOf(expected, outcome);
}

TEST_F(DirectoryUpdateTest, ALineRefusedAgainOnItsOwnStopsTheUpdateAndKeepsTheLinesBefore) {
    // The store refuses one line whatever batch it is in (a rule of the table).
    const int refused = 257;
    store_.exec(u"create trigger refuse before insert on UnionPayBankInf when new.BANKNO = '%1' "
                "begin select raise(abort, 'refused'); end;"_s.arg(990000000000LL + refused));
    const DirectoryUpdateOutcome outcome = updateInBatches(store_, 1000, [](qint64) {});
    EXPECT_EQ(outcome.stop, DirectoryStop::NotWritten);
    EXPECT_EQ(outcome.stopLine, refused); // not the batch's first line: its earlier lines are kept
    QList<int> expected;
    for (int i = 1; i < refused; ++i)
        expected.append(i);
    EXPECT_EQ(storedTestBanks(), expected);
    EXPECT_EQ(outcome.added, expected.size());
    expectCheckFailedOf(expected, outcome);
}

TEST_F(DirectoryUpdateTest, AWriteRefusedOnlyInsideItsBatchIsNotBlamedOnTheLine) {
    // The batch's own connection turns read-only in the middle of a batch (as a journal on a
    // nearly full disk refuses a large batch): the batch's lines are written again, the refused
    // line is tried once more on its own, and the update goes on to the end.
    qint64 refusedAt = 0;
    const DirectoryUpdateOutcome outcome = updateInBatches(store_, 1000, [&](qint64 line) {
        if (refusedAt == 0 && line > 250) {
            refusedAt = line;
            // The update's own connection, as OpenStore hands it out while a scope is open.
            sqlite3_exec(OpenStore(), "pragma query_only=1;", nullptr, nullptr, nullptr);
        }
    });
    ASSERT_GT(refusedAt, 0);
    EXPECT_EQ(outcome.stop, DirectoryStop::None);
    QList<int> expected;
    for (int i = 1; i <= 1000; ++i)
        expected.append(i);
    EXPECT_EQ(storedTestBanks(), expected);
    EXPECT_EQ(outcome.added, 1000);
    expectCheckFailedOf(expected, outcome);
}

} // namespace
