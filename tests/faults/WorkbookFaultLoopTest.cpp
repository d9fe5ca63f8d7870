// An export and an upload file written over a file layer that fails its N-th write, sync or
// rename, N = 1, 2, ... until the file is written without meeting the fault: the old file is
// untouched or the new one complete, nothing is left beside it, and a file that was not written
// is told, never claimed. A file is written only once its name is on the disk: the folder is
// synced after the file takes its place, and a failure of that sync is told.
#include "CFKZHWH.h"
#include "CPLZZWJ.h"
#include "DeliveredDatabase.h"
#include "FaultLoop.h"
#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct WriterCase {
    const char *name;
    QString seed;
    std::function<std::unique_ptr<QWidget>()> open;
    const char *button;
};

void PrintTo(const WriterCase &c, std::ostream *os) {
    *os << c.name;
}

const QByteArray kOldFile = "the workbook written yesterday";

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct WriterRun {
    QByteArray bytes;   // of the target after the run
    QStringList folder; // every entry of the target's folder
    QList<AnsweringToolkit::Shown> shown;
    QStringList calls; // the syncs and renames in the folder (FileFaults::Calls)
    bool met = false;
};

// The messages of a run with an OK button: what it said after the file (questions come before).
QStringList toldAfter(const WriterRun &run) {
    QStringList told;
    for (const auto &s : run.shown) {
        if (s.buttons == MessageButtons::Ok)
            told.append(s.text);
    }
    return told;
}

// Where a run could run on: the call that the loop fails next is still ahead of it.
constexpr int kMostRuns = 100;

class WorkbookFaultLoop : public testing::TestWithParam<WriterCase> {
protected:
    QTemporaryDir templateDir;
    QString templateFile;

    void SetUp() override {
        templateFile = templateDir.filePath(u"template.db"_s);
        const DeliveryResult result = CreateDeliveredDatabase(templateFile, false);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        ExecSql(templateFile, GetParam().seed);
    }

    WriterRun run(std::optional<std::pair<FileFaultKind, int>> fault) {
        WriterRun result;
        StoreCopy store(templateFile);
        QTemporaryDir out;
        const QString target = out.filePath(u"out.xls"_s);
        {
            QFile old(target);
            EXPECT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kOldFile);
        }
        AnsweringToolkit ui;
        ui.savePath = target;
        {
            std::unique_ptr<QWidget> form = GetParam().open();
            if (auto *list = form->findChild<QTableView *>(u"list"_s))
                list->selectRow(0);
            // Without a fault the calls are noted all the same.
            FileFaults::Arm(fault ? fault->first : FileFaultKind::Sync, fault ? fault->second : 0,
                            out.path());
            form->findChild<QPushButton *>(QString::fromLatin1(GetParam().button))->click();
            FileFaults::Disarm();
            result.met = FileFaults::Met();
            result.calls = FileFaults::Calls();
        }
        result.bytes = bytesOf(target);
        result.folder =
            QDir(out.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        result.shown = ui.shown;
        return result;
    }
};

TEST_P(WorkbookFaultLoop, TheFolderIsSyncedAfterTheFileTakesItsPlace) {
    const WriterRun reference = run(std::nullopt);
    const QStringList &calls = reference.calls;
    const qsizetype placed = calls.lastIndexOf(u"rename out.xls"_s);
    ASSERT_GE(placed, 0) << calls.join(u", ").toStdString();
    EXPECT_TRUE(calls.mid(placed + 1).contains(u"sync ."_s))
        << "the folder is not synced after the rename: " << calls.join(u", ").toStdString();
    const QStringList before = calls.mid(0, placed);
    EXPECT_TRUE(std::any_of(
        before.cbegin(), before.cend(),
        [](const QString &call) { return call.startsWith(u"sync "_s) && call != u"sync ."_s; }))
        << "the file is not synced before it takes the old one's place: "
        << calls.join(u", ").toStdString();
}

TEST_P(WorkbookFaultLoop, OldFileOrWholeNewOneNoLeftoverAndTold) {
    const WriterRun reference = run(std::nullopt);
    ASSERT_NE(reference.bytes, kOldFile);
    ASSERT_EQ(reference.folder, QStringList{u"out.xls"_s});
    const QStringList claims = toldAfter(reference);

    for (FileFaultKind kind : {FileFaultKind::Write, FileFaultKind::DiskFull, FileFaultKind::Sync,
                               FileFaultKind::Rename}) {
        bool ended = false;
        for (int n = 1; n <= kMostRuns && !ended; ++n) {
            SCOPED_TRACE(std::string(FileFaultKindName(kind)) + " at " + std::to_string(n));
            const WriterRun faulty = run(std::make_pair(kind, n));
            EXPECT_EQ(faulty.folder, QStringList{u"out.xls"_s}) << "a leftover beside the file";
            const QStringList told = toldAfter(faulty);
            // The folder's sync failed after the new file took its place: the file is whole,
            // but its name may not survive a power loss, so it is not reported written.
            const bool folderUnsynced = faulty.calls.contains(u"sync . failed"_s);
            if (faulty.bytes == reference.bytes && !folderUnsynced) {
                EXPECT_EQ(told, claims) << "written whole, and said so as without the fault";
            } else {
                if (faulty.bytes != reference.bytes) {
                    EXPECT_EQ(faulty.bytes, kOldFile) << "neither the old file nor the new one";
                }
                bool toldFailure = false;
                for (const QString &text : told) {
                    toldFailure = toldFailure || !claims.contains(text);
                    EXPECT_FALSE(claims.contains(text)) << "claimed: " << text.toStdString();
                }
                EXPECT_TRUE(toldFailure) << "the file was not written, and nothing said so";
            }
            if (testing::Test::HasFailure())
                return;
            ended = !faulty.met;
            if (!ended && n == kMostRuns) {
                ADD_FAILURE() << "still meeting the fault after " << kMostRuns
                              << " runs: the loop did not reach the end of the operation";
            }
        }
    }
}

const WriterCase kCases[] = {
    {"payer export",
     u"insert into PayAccountMaintain values('622200000000000901','甲','k1'),"
     "('622200000000000902','乙','k2');"_s,
     [] { return std::make_unique<CFKZHWH>(); }, "exportButton"},
    {"batch upload file",
     u"insert into BatchTransferFile values('k1','622200009999888877','付款单位',"
     "'622200000000000901','甲','TOLVA','000000000000','1','CNY','1.00','0','0','0','货款','备注');"_s,
     [] { return std::make_unique<CPLZZWJ>(); }, "uploadButton"},
};

INSTANTIATE_TEST_SUITE_P(Files, WorkbookFaultLoop, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WriterCase> &info) {
                             return info.index == 0 ? std::string("Export")
                                                    : std::string("UploadFile");
                         });

} // namespace
