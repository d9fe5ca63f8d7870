// The five workbook imports end to end, as the clerk runs them: the file is chosen, the question
// answered, and the time runs until the summary shows (reading the workbook, the row checks, the
// store and the list). Each form imports a workbook of 10,000 and of 65,000 rows that it could
// have written itself, every row valid, over a fresh BankDB.db that already holds 1,000 rows of
// its table (they are replaced).
//
// The forms are real widgets, shown on the offscreen platform; a toolkit of the benchmark answers
// the file dialog with the workbook and every question with Yes.
#include "CDFGZBXWJ.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CPLZZWJ.h"
#include "CSKZHWH.h"
#include "DeliveredDatabase.h"
#include "LocalStore.h"
#include "SpreadsheetBridge.h"
#include "Toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOldRows = 1000;

// Answers the file dialog with the workbook and every question with Yes; keeps the last message.
class AnsweringToolkit : public Toolkit {
public:
    QString path;
    QString lastMessage;

    MessageResult message(QWidget *, const QString &text, const Caption &,
                          MessageButtons buttons) override {
        lastMessage = text;
        return buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override {
        return path;
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override {
        return {};
    }
    int runModal(QDialog &) override { return 0; }
};

QString digits(qint64 base, int i) {
    return QString::number(base + i);
}

enum class Kind { Payer, Payee, PayrollPayee, Payroll, Batch };

// The rows of a workbook of the kind, as the form's export or upload file writes them.
void writeWorkbook(Kind kind, int rows, const QString &path) {
    std::map<int, RowList> sheet;
    for (int i = 0; i < rows; ++i) {
        const QString account = digits(622200000000000000LL, i);
        switch (kind) {
        case Kind::Payer:
        case Kind::PayrollPayee:
            sheet.emplace(i, RowList{account, u"云杉商贸有限公司%1"_s.arg(i)});
            break;
        case Kind::Payee:
            sheet.emplace(i, RowList{account, u"收款单位%1"_s.arg(i), i % 2 ? u"0"_s : u"1"_s,
                                     digits(102100000000LL, i % 5000),
                                     u"云杉银行第%1支行"_s.arg(i % 5000)});
            break;
        case Kind::Payroll:
            sheet.emplace(i, RowList{QString::number(i + 1), u"张三%1"_s.arg(i), account,
                                     u"%1.25"_s.arg(1000 + i % 9000), u"工资"_s});
            break;
        case Kind::Batch:
            sheet.emplace(i, RowList{u"622200009999888877"_s, u"云杉商贸有限公司"_s, account,
                                     u"收款单位%1"_s.arg(i), u"云杉银行第%1支行"_s.arg(i % 5000),
                                     digits(102100000000LL, i % 5000), u"0"_s, u"CNY"_s,
                                     u"%1.50"_s.arg(100 + i % 9000), u"0"_s, u"0"_s, u"1"_s,
                                     u"货款"_s, u"备注%1"_s.arg(i)});
            break;
        }
    }
    const bool upload = kind == Kind::Payroll || kind == Kind::Batch;
    WriteWorkbook(upload, path, u"sheet"_s, 0, QString::number(rows), u"0.00"_s, sheet);
}

const char *oldRowsStatement(Kind kind) {
    switch (kind) {
    case Kind::Payer:
        return "insert into PayAccountMaintain values(?1,'old',?1);";
    case Kind::Payee:
        return "insert into ReceiptAccountMaintain values(?1,'old',1,'','',?1);";
    case Kind::PayrollPayee:
        return "insert into SalaryExpenseMaintenance values(?1,'old',?1);";
    case Kind::Payroll:
        return "insert into SalaryExpenseFile values(?1,'old','1.00','old',?1);";
    case Kind::Batch:
        return "insert into BatchTransferFile values(?1,?1,'old',?1,'old','b','102100000000',"
               "'0','CNY','1.00','0','0','1','p','r');";
    }
    return "";
}

class Fixture {
public:
    Fixture() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        QDir::setCurrent(dir_.path());
        template_ = dir_.filePath(u"template.db"_s);
        if (!CreateDeliveredDatabase(template_, true).ok)
            throw std::runtime_error("cannot create the database");
        sqlite3 *db = nullptr;
        sqlite3_open(template_.toUtf8().constData(), &db);
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        for (Kind kind :
             {Kind::Payer, Kind::Payee, Kind::PayrollPayee, Kind::Payroll, Kind::Batch}) {
            sqlite3_stmt *insert = nullptr;
            sqlite3_prepare_v2(db, oldRowsStatement(kind), -1, &insert, nullptr);
            for (int i = 0; i < kOldRows; ++i) {
                const QByteArray key = QByteArray::number(900000000000LL + i);
                sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // The workbook of the kind and size, written once.
    QString workbook(Kind kind, int rows) {
        const QString path = dir_.filePath(u"book-%1-%2.xls"_s.arg(int(kind)).arg(rows));
        if (!QFile::exists(path))
            writeWorkbook(kind, rows, path);
        return path;
    }

    void freshStore() const {
        QFile::remove(QString::fromLatin1(kStoreFileName));
        if (!QFile::copy(template_, QString::fromLatin1(kStoreFileName)))
            throw std::runtime_error("cannot copy the database");
    }

private:
    QTemporaryDir dir_;
    QString template_;
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<QWidget> makeForm(Kind kind) {
    switch (kind) {
    case Kind::Payer:
        return std::make_unique<CFKZHWH>();
    case Kind::Payee:
        return std::make_unique<CSKZHWH>();
    case Kind::PayrollPayee:
        return std::make_unique<CGZBXWH>();
    case Kind::Payroll:
        return std::make_unique<CDFGZBXWJ>();
    case Kind::Batch:
        return std::make_unique<CPLZZWJ>();
    }
    return nullptr;
}

QString expectedSummary(Kind kind, int rows) {
    switch (kind) {
    case Kind::Payer:
    case Kind::Payee:
    case Kind::PayrollPayee:
        return u"表格为%1行,添加成功%1行"_s.arg(rows);
    case Kind::Payroll:
        return u"添加成功%1行"_s.arg(rows);
    case Kind::Batch:
        return u"添加成功%1行,失败0行"_s.arg(rows);
    }
    return {};
}

void Import(benchmark::State &state, Kind kind) {
    const int rows = static_cast<int>(state.range(0));
    AnsweringToolkit toolkit;
    Toolkit::install(&toolkit);
    toolkit.path = fixture().workbook(kind, rows);
    for (auto _ : state) {
        state.PauseTiming();
        fixture().freshStore();
        std::unique_ptr<QWidget> form = makeForm(kind);
        form->resize(900, 600);
        form->show();
        QApplication::processEvents();
        auto *button = form->findChild<QAbstractButton *>(u"importButton"_s);
        toolkit.lastMessage.clear();
        state.ResumeTiming();

        button->click();
        QApplication::processEvents(); // the list is painted once

        state.PauseTiming();
        if (toolkit.lastMessage.section(u'\n', 0, 0) != expectedSummary(kind, rows))
            state.SkipWithError(
                ("unexpected summary: " + toolkit.lastMessage.toStdString()).c_str());
        form.reset();
        state.ResumeTiming();
    }
    Toolkit::install(nullptr);
    state.SetItemsProcessed(state.iterations() * rows);
}

#define IMPORT(name, kind)                                                                         \
    BENCHMARK_CAPTURE(Import, name, kind)                                                          \
        ->Arg(10000)                                                                               \
        ->Arg(65000)                                                                               \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->ReportAggregatesOnly(true)

IMPORT(PayerAccounts, Kind::Payer);
IMPORT(PayeeAccounts, Kind::Payee);
IMPORT(PayrollPayees, Kind::PayrollPayee);
IMPORT(PayrollInstructions, Kind::Payroll);
IMPORT(BatchInstructions, Kind::Batch);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The file dialog's folder that each import keeps goes to a folder of the run.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
