// An export and an upload file written over a file layer that fails its N-th write, sync or
// rename, N = 1, 2, ... until the file is written without meeting the fault: the old file is
// untouched or the new one complete, nothing is left beside it, and a file that was not written
// is told, never claimed.
#include "CFKZHWH.h"
#include "CPLZZWJ.h"
#include "DeliveredDatabase.h"
#include "FaultLoop.h"
#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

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
    bool met = false;
};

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
            if (auto *list = form->findChild<QTableWidget *>(u"list"_s))
                list->selectRow(0);
            if (fault)
                FileFaults::Arm(fault->first, fault->second, out.path());
            form->findChild<QPushButton *>(QString::fromLatin1(GetParam().button))->click();
            FileFaults::Disarm();
            result.met = fault && FileFaults::Met();
        }
        result.bytes = bytesOf(target);
        result.folder =
            QDir(out.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        result.shown = ui.shown;
        return result;
    }
};

TEST_P(WorkbookFaultLoop, OldFileOrWholeNewOneNoLeftoverAndTold) {
    const WriterRun reference = run(std::nullopt);
    ASSERT_NE(reference.bytes, kOldFile);
    ASSERT_EQ(reference.folder, QStringList{u"out.xls"_s});
    // What the fault-free run said after the file was written (its questions come before).
    QStringList claims;
    for (const auto &s : reference.shown) {
        if (s.buttons == MessageButtons::Ok)
            claims.append(s.text);
    }

    for (FileFaultKind kind : {FileFaultKind::Write, FileFaultKind::DiskFull, FileFaultKind::Sync,
                               FileFaultKind::Rename}) {
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(std::string(FileFaultKindName(kind)) + " at " + std::to_string(n));
            const WriterRun faulty = run(std::make_pair(kind, n));
            EXPECT_EQ(faulty.folder, QStringList{u"out.xls"_s}) << "a leftover beside the file";
            if (faulty.bytes == reference.bytes) {
                // Written whole: said so, as without the fault.
                QStringList shown;
                for (const auto &s : faulty.shown) {
                    if (s.buttons == MessageButtons::Ok)
                        shown.append(s.text);
                }
                EXPECT_EQ(shown, claims);
            } else {
                EXPECT_EQ(faulty.bytes, kOldFile) << "neither the old file nor the new one";
                bool told = false;
                for (const auto &s : faulty.shown) {
                    if (s.buttons != MessageButtons::Ok)
                        continue;
                    told = told || !claims.contains(s.text);
                    EXPECT_FALSE(claims.contains(s.text)) << "claimed: " << s.text.toStdString();
                }
                EXPECT_TRUE(told) << "the file was not written, and nothing said so";
            }
            if (testing::Test::HasFailure() || !faulty.met)
                break;
        }
        if (testing::Test::HasFailure())
            return;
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
