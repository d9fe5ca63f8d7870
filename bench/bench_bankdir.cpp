// The bank lookup on a national-size directory: 150,000 banks over the delivered categories and
// cities, of which 2,000 (more than any real category has in one city) are ICBC branches in
// Beijing. Measured: the search statement as the dialog runs it (open, query, close), with and
// without a keyword, and the whole city choice in the dialog (search and result list); each on
// the directory stored in bank-number order (as a directory file lists it) and in no order.
#include "CBankFilterDlg.h"
#include "DeliveredDatabase.h"
#include "LocalStore.h"
#include "Statements.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBanks = 150000;
constexpr int kBusiest = 2000; // ICBC (102) in Beijing (1000)

// A choice of the clerk in a drop-down list.
void Choose(QComboBox *combo, const QString &text) {
    const int index = combo->findText(text);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList Column(sqlite3 *db, const char *sql) {
    QStringList values;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        values.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return values;
}

struct Bank {
    QByteArray no, type, city, name;
};

// A national-size directory. A clearing number begins with the category and city codes, so a
// directory listed by bank number keeps the banks of one category and city together.
std::vector<Bank> NationalDirectory(const QStringList &types, const QStringList &cities) {
    const QStringList kinds{u"支行"_s, u"分行"_s, u"营业部"_s, u"分理处"_s, u"储蓄所"_s};
    std::mt19937 random(404);
    std::vector<Bank> banks;
    banks.reserve(kBanks);
    for (int i = 0; i < kBanks; ++i) {
        QString type, city;
        if (i % (kBanks / kBusiest) == 0) {
            type = u"102"_s;
            city = u"1000"_s;
        } else {
            // Most branches belong to a handful of large banks.
            type = random() % 2 ? types[int(random() % 6)] : types[int(random() % types.size())];
            city = cities[int(random() % cities.size())];
            if (type == u"102"_s && city == u"1000"_s)
                city = u"1100"_s;
        }
        const QString name =
            u"银行股份有限公司第%1"_s.arg(i) + kinds[(i / (kBanks / kBusiest)) % kinds.size()];
        banks.push_back({(type + city + QString::number(i).rightJustified(6, u'0')).toUtf8(),
                         type.toUtf8(), city.toUtf8(), name.toUtf8()});
    }
    std::sort(banks.begin(), banks.end(), [](const Bank &a, const Bank &b) { return a.no < b.no; });
    return banks;
}

// A delivered store in `folder` holding the directory in the given order.
bool MakeStore(const QString &folder, bool scattered) {
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    const DeliveryResult delivered = CreateDeliveredDatabase(u"BankDB.db"_s, true);
    if (!delivered.ok) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(delivered.error));
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open("BankDB.db", &db) != SQLITE_OK)
        return false;
    std::vector<Bank> banks = NationalDirectory(Column(db, "select code from BankType;"),
                                                Column(db, "select code from CityInfo;"));
    if (scattered)
        std::shuffle(banks.begin(), banks.end(), std::mt19937(7));
    sqlite3_exec(db, "begin; delete from UnionPayBankInf;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, Sql::UnionPayBankInf::Insert, -1, &insert, nullptr);
    for (const Bank &bank : banks) {
        for (const auto &[p, value] : {std::pair{1, &bank.no}, std::pair{2, &bank.type},
                                       std::pair{3, &bank.city}, std::pair{4, &bank.name}})
            sqlite3_bind_text(insert, p, value->constData(), int(value->size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, "", 0, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QString storeFolder[2]; // 0: directory in bank-number order, 1: in no order

// First argument: 0 no keyword (all 2,000 banks), 1 "支行" (a fifth of them). Second: 0 the
// directory stored in bank-number order, 1 in no order.
void LookupSearchStatement(benchmark::State &state) {
    const bool keyword = state.range(0) != 0;
    QDir::setCurrent(storeFolder[state.range(1)]);
    qsizetype found = 0;
    for (auto _ : state) {
        const RowSet banks =
            keyword ? QueryRows(Sql::UnionPayBankInf::SelectByTypeCityAndName, TableKind::BankType,
                                {u"102"_s, u"1000"_s, u"%支行%"_s})
                    : QueryRows(Sql::UnionPayBankInf::SelectByTypeAndCity, TableKind::BankType,
                                {u"102"_s, u"1000"_s});
        found = banks.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["banks"] = double(found);
}
BENCHMARK(LookupSearchStatement)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"keyword", "scattered"})
    ->Unit(benchmark::kMillisecond);

// The clerk chooses the city: the search and the filled result list.
void LookupCityChoiceInTheDialog(benchmark::State &state) {
    QDir::setCurrent(storeFolder[state.range(1)]);
    CBankFilterDlg dialog;
    dialog.show();
    Choose(dialog.findChild<QComboBox *>(u"categoryCombo"_s), u"中国工商银行"_s);
    Choose(dialog.findChild<QComboBox *>(u"provinceCombo"_s), u"北京市"_s);
    dialog.findChild<QLineEdit *>(u"keywordEdit"_s)
        ->setText(state.range(0) ? u"支行"_s : QString());
    auto *city = dialog.findChild<QComboBox *>(u"cityCombo"_s);
    for (auto _ : state) {
        Choose(city, u"北京市"_s);
        QCoreApplication::processEvents();
    }
    state.counters["banks"] = double(dialog.findChild<QTableWidget *>(u"resultList"_s)->rowCount());
}
BENCHMARK(LookupCityChoiceInTheDialog)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"keyword", "scattered"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString previous = QDir::currentPath();
    QTemporaryDir folder;
    storeFolder[0] = folder.filePath(u"ordered"_s);
    storeFolder[1] = folder.filePath(u"scattered"_s);
    if (!folder.isValid() || !MakeStore(storeFolder[0], false) || !MakeStore(storeFolder[1], true))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(previous);
    return 0;
}
