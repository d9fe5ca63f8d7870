#include "CBankFilterDlg.h"

#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "StoreMessages.h"
#include "Toolkit.h"
#include "ui_CBankFilterDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Result list columns: number, bank number, bank name.
constexpr int kNumberColumn = 0;
constexpr int kBankNoColumn = 1;
constexpr int kBankNameColumn = 2;
constexpr int kNumberWidth = 50;
constexpr int kBankNoWidth = 100;
// Room beside a header's or cell's text, in pixels.
constexpr int kCellMargin = 12;

// Codes are searched by their decimal digits alone.
QString CodeDigits(const QString &code) {
    return QString::fromLatin1(DigitsOnly(code.toUtf8()));
}

// Fills a drop-down list with one column of the rows, in row order, and leaves it without a
// current entry. No change is reported: only the clerk's own choices count.
void FillList(QComboBox *combo, const QStringList &texts) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(-1);
}

} // namespace

CBankFilterDlg::CBankFilterDlg() : QDialog(nullptr), ui_(std::make_unique<Ui::CBankFilterDlg>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    PlaceInDialogUnits(this);
    setFixedSize(size());
    ShowKeyboardFocus(this);

    // Enter ends the dialog like "确定" (and does nothing while it is disabled); Escape and the
    // close box like "退出", as QDialog does.
    ui_->okButton->setDefault(true);
    ui_->keywordEdit->setMaxLength(10);
    setUpList();
    loadReferenceTables();

    // The searches run on the clerk's choices only, also when the same entry is chosen again.
    connect(ui_->categoryCombo, &QComboBox::activated, this,
            Guarded(this, [this] { categoryChosen(ui_->categoryCombo->currentIndex()); }));
    connect(ui_->provinceCombo, &QComboBox::activated, this,
            Guarded(this, [this] { provinceChosen(ui_->provinceCombo->currentIndex()); }));
    connect(ui_->cityCombo, &QComboBox::activated, this,
            Guarded(this, [this] { cityChosen(ui_->cityCombo->currentIndex()); }));
    connect(ui_->resultList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CBankFilterDlg::~CBankFilterDlg() = default;

QString CBankFilterDlg::SelectedBankNo() const {
    return bankNo_;
}

QString CBankFilterDlg::SelectedBankName() const {
    return bankName_;
}

void CBankFilterDlg::setUpList() {
    QTableWidget *list = ui_->resultList;
    StyleRecordList(list);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);

    QHeaderView *header = list->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(kNumberColumn, kNumberWidth);
    // A clearing number has twelve digits: never cut them in a wide dialog font.
    list->setColumnWidth(
        kBankNoColumn,
        std::max(kBankNoWidth,
                 list->fontMetrics().horizontalAdvance(u"000000000000"_s) + kCellMargin));
    // The name column fills the rest of the list, also when a scroll bar comes or goes.
    list->viewport()->installEventFilter(this);
    fitNameColumn();
}

// The name column takes the width that the other columns leave, but never less than its header
// needs. Its width stays where the clerk drags it.
void CBankFilterDlg::fitNameColumn() {
    QTableWidget *list = ui_->resultList;
    const QHeaderView *header = list->horizontalHeader();
    int others = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        if (column != kBankNameColumn)
            others += header->sectionSize(column);
    }
    const QTableWidgetItem *title = list->horizontalHeaderItem(kBankNameColumn);
    const int least =
        header->fontMetrics().horizontalAdvance(title ? title->text() : QString()) + kCellMargin;
    list->setColumnWidth(kBankNameColumn, std::max(least, list->viewport()->width() - others));
}

bool CBankFilterDlg::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui_->resultList->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    return QDialog::eventFilter(watched, event);
}

void CBankFilterDlg::loadReferenceTables() {
    bool categoriesRead = false;
    bool provincesRead = false;
    bool citiesRead = false;
    categories_ = QueryRows(Sql::BankType::SelectAll, TableKind::BankType, {}, &categoriesRead);
    provinces_ =
        QueryRows(Sql::ProvinceInfo::SelectAll, TableKind::ProvinceInfo, {}, &provincesRead);
    cities_ = QueryRows(Sql::CityInfo::SelectAll, TableKind::CityInfo, {}, &citiesRead);
    if (!categoriesRead || !provincesRead || !citiesRead)
        ShowStoreReadFailed(parentWidget());

    QStringList categoryNames;
    for (const RowList &category : std::as_const(categories_))
        categoryNames.append(RowAt(category, 1));
    QStringList provinceNames;
    for (const RowList &province : std::as_const(provinces_))
        provinceNames.append(RowAt(province, 1));
    FillList(ui_->categoryCombo, categoryNames);
    FillList(ui_->provinceCombo, provinceNames);
    FillList(ui_->cityCombo, {});
}

void CBankFilterDlg::categoryChosen(int index) {
    categoryCode_ = RowAt(RowByIndex(categories_, index), 0);
}

// Lists the cities of the chosen province. The result list and the chosen city stay as they are
// until a city is chosen.
void CBankFilterDlg::provinceChosen(int index) {
    provinceCode_ = RowAt(RowByIndex(provinces_, index), 0).trimmed();
    QStringList names;
    cityCodes_.clear();
    for (const RowList &city : std::as_const(cities_)) {
        if (RowAt(city, 1).trimmed() == provinceCode_) {
            names.append(RowAt(city, 2));
            cityCodes_.append(RowAt(city, 0));
        }
    }
    FillList(ui_->cityCombo, names);
}

// The bank search: the banks of the chosen category in the chosen city, limited to the names
// that contain the keyword when one is given ("%" and "_" in it keep their LIKE meaning).
void CBankFilterDlg::cityChosen(int index) {
    cityCode_.clear();
    clearResults();
    cityCode_ = cityCodes_.value(index);
    if (categoryCode_.isEmpty() || cityCode_.isEmpty()) {
        ShowMessage(this, u"开户行或城市为空，请选择!"_s, Caption::none());
        return;
    }
    const QString keyword = ui_->keywordEdit->text();
    const QString category = CodeDigits(categoryCode_);
    const QString city = CodeDigits(cityCode_);
    bool read = false;
    const RowSet banks =
        keyword.isEmpty()
            ? QueryRows(Sql::UnionPayBankInf::SelectByTypeAndCity, TableKind::BankType,
                        {category, city}, &read)
            : QueryRows(Sql::UnionPayBankInf::SelectByTypeCityAndName, TableKind::BankType,
                        {category, city, u'%' + keyword + u'%'}, &read);
    // A search that could not be read lists nothing rather than some of the city's banks.
    if (!read) {
        ShowStoreReadFailed(this);
        return;
    }
    showResults(banks);
}

void CBankFilterDlg::showResults(const RowSet &banks) {
    QTableWidget *list = ui_->resultList;
    list->setUpdatesEnabled(false);
    list->setRowCount(int(banks.size()));
    for (int row = 0; row < banks.size(); ++row) {
        list->setItem(row, kNumberColumn, new QTableWidgetItem(QString::number(row + 1)));
        list->setItem(row, kBankNoColumn, new QTableWidgetItem(RowAt(banks[row], 0)));
        list->setItem(row, kBankNameColumn, new QTableWidgetItem(RowAt(banks[row], 1)));
    }
    list->setUpdatesEnabled(true);
}

// Empties the result list. A selection that goes with the rows counts as a selection change.
void CBankFilterDlg::clearResults() {
    QTableWidget *list = ui_->resultList;
    const bool hadSelection = list->selectionModel()->hasSelection();
    {
        const QSignalBlocker blocker(list->selectionModel());
        list->clearSelection();
        list->setRowCount(0);
    }
    if (hadSelection)
        selectionChanged();
}

// The selected row becomes the result; "确定" is enabled exactly while a row is selected. The
// result stays that of the last selected row when the selection goes.
void CBankFilterDlg::selectionChanged() {
    QTableWidget *list = ui_->resultList;
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        ui_->okButton->setEnabled(false);
        return;
    }
    int row = selected.constFirst().row();
    for (const QModelIndex &index : selected)
        row = std::min(row, index.row());
    const QTableWidgetItem *number = list->item(row, kBankNoColumn);
    const QTableWidgetItem *name = list->item(row, kBankNameColumn);
    bankNo_ = number ? number->text() : QString();
    bankName_ = name ? name->text() : QString();
    ui_->okButton->setEnabled(true);
}
