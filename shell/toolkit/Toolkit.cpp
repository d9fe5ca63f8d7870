#include "Toolkit.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QTranslator>
#include <QtMath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#if defined(TOLVA_HAVE_XCB) && QT_CONFIG(xcb)
#define TOLVA_X11_TITLES 1
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

const QString kExcelFileFilter = u"Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"_s;
const QString kExcelSaveFilter = u"Excel 97-2003 工作簿 (*.xls)|*.xls||"_s;
const QString kTextFileFilter = u"文本文件 (*.txt)|*.txt||"_s;

namespace {

// The file list of Qt's file dialog writes dates and sizes in the machine's locale, which the
// environment decides. Here they are written in the default locale (Chinese), whatever the
// machine's is, like every other text of the tool.
class LocalisedFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (!files->isDir(file))
                return QLocale().formattedDataSize(files->size(file));
            break;
        case kDateColumn:
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of QFileSystemModel: name, size, type, date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// The one extension of a filter text with a single pattern "*.ext" ("xls"), else empty.
QString soleExtension(const QString &filterText) {
    const QStringList parts = filterText.split(u'|');
    if (parts.size() < 2 || (parts.size() > 2 && !parts[2].isEmpty()))
        return QString();
    const QString pattern = parts[1].trimmed();
    if (!pattern.startsWith(u"*."_s) || pattern.size() < 3 || pattern.contains(u';') ||
        pattern.mid(2).contains(u'*') || pattern.mid(2).contains(u'?') ||
        pattern.mid(2).contains(u'.'))
        return QString();
    return pattern.mid(2);
}

// Qt's file dialog. A save dialog adds its filter's sole extension to the name typed before the
// dialog looks at the name, so that the question before overwriting names the file that will be
// written ("payees" is saved as "payees.xls", and an existing "payees.xls" is asked about).
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *owner, const QString &filter) : QFileDialog(owner), filter_(filter) {}

    void accept() override {
        auto *name = findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (acceptMode() == AcceptSave && name)
            name->setText(WithSaveExtension(filter_, directory().absolutePath(), name->text()));
        QFileDialog::accept();
    }

private:
    QString filter_;
};

QMessageBox::StandardButton standardButton(MessageResult result) {
    switch (result) {
    case MessageResult::Ok:
        return QMessageBox::Ok;
    case MessageResult::Cancel:
        return QMessageBox::Cancel;
    case MessageResult::Yes:
        return QMessageBox::Yes;
    case MessageResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

class QtToolkit : public Toolkit {
public:
    MessageResult message(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons) override {
        return messageWithDefault(owner, text, caption, buttons, SafeAnswer(buttons));
    }

    MessageResult messageWithDefault(QWidget *owner, const QString &text, const Caption &caption,
                                     MessageButtons buttons, MessageResult enterButton) override {
        QMessageBox box(owner);
        box.setWindowTitle(caption.shown());
        box.setText(text);
        box.setIcon(buttons == MessageButtons::Ok ? QMessageBox::NoIcon : QMessageBox::Question);
        switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        }
        // Enter presses the default button, which also has the focus when the box opens and
        // shows it with its frame.
        const QMessageBox::StandardButton enter = standardButton(enterButton);
        box.setDefaultButton(box.button(enter) ? enter : standardButton(SafeAnswer(buttons)));
        ShowKeyboardFocus(&box);
        ShowEmptyTitle(&box);
        MakeRoomForCaption(&box);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageResult::Ok;
        case QMessageBox::Yes:
            return MessageResult::Yes;
        case QMessageBox::No:
            return MessageResult::No;
        default:
            return buttons == MessageButtons::Ok ? MessageResult::Ok : SafeAnswer(buttons);
        }
    }

    QString openFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override {
        return runFileDialog(owner, filter, folder, fileName, QFileDialog::AcceptOpen);
    }

    QString saveFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override {
        return runFileDialog(owner, filter, folder, fileName, QFileDialog::AcceptSave);
    }

    int runModal(QDialog &dialog) override { return dialog.exec(); }

private:
    static QString runFileDialog(QWidget *owner, const QString &filter, const QString &folder,
                                 const QString &fileName, QFileDialog::AcceptMode mode) {
        FileDialog dialog(owner, filter);
        // Qt's own dialog everywhere: a desktop's native one would neither add the extension
        // before its overwrite question nor show the list in the tool's locale.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new LocalisedFileList(&dialog));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        dialog.setNameFilters(QtNameFilters(filter));
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        ShowKeyboardFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

QtToolkit &qtToolkit() {
    static QtToolkit toolkit;
    return toolkit;
}

Toolkit *installed = nullptr;

#ifdef TOLVA_X11_TITLES
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
#endif

} // namespace

Toolkit &Toolkit::current() {
    return installed ? *installed : qtToolkit();
}

void Toolkit::install(Toolkit *toolkit) {
    installed = toolkit;
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::release() {
    if (active_)
        QApplication::restoreOverrideCursor();
    active_ = false;
}

MessageResult SafeAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::OkCancel:
        return MessageResult::Cancel;
    case MessageButtons::YesNo:
        return MessageResult::No;
    }
    return MessageResult::Ok;
}

MessageResult ShowMessage(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons) {
    return ShowMessage(owner, text, caption, buttons, SafeAnswer(buttons));
}

MessageResult ShowMessage(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons, MessageResult enterButton) {
    std::vector<QCursor> suspended;
    while (const QCursor *cursor = QApplication::overrideCursor()) {
        suspended.push_back(*cursor);
        QApplication::restoreOverrideCursor();
    }
    const MessageResult result =
        Toolkit::current().messageWithDefault(owner, text, caption, buttons, enterButton);
    for (auto it = suspended.rbegin(); it != suspended.rend(); ++it)
        QApplication::setOverrideCursor(*it);
    return result;
}

namespace {

QString folderKey(FileKind kind) {
    switch (kind) {
    case FileKind::MasterData:
        return u"FileDialogs/masterData"_s;
    case FileKind::UploadFile:
        return u"FileDialogs/uploadFile"_s;
    case FileKind::BankDirectory:
        return u"FileDialogs/bankDirectory"_s;
    }
    return QString();
}

// The user's own settings of the tool; it keeps nothing there but the dialogs' folders.
std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"tolva"_s,
                                       u"tolva"_s);
}

bool isFolder(const QString &path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

void rememberFolder(FileKind kind, const QString &chosen) {
    if (chosen.isEmpty())
        return;
    const QString folder = QFileInfo(chosen).absolutePath();
    const auto settings = userSettings();
    if (settings->value(folderKey(kind)).toString() != folder)
        settings->setValue(folderKey(kind), folder);
}

} // namespace

QString FileDialogFolder(FileKind kind) {
    const QVariant kept = userSettings()->value(folderKey(kind));
    if (kept.typeId() == QMetaType::QString && isFolder(kept.toString()))
        return kept.toString();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    return QDir::homePath();
}

QString AskOpenFile(QWidget *owner, FileKind kind, const QString &filter) {
    const QString path = Toolkit::current().openFile(owner, filter, FileDialogFolder(kind), {});
    rememberFolder(kind, path);
    return path;
}

QString AskSaveFile(QWidget *owner, FileKind kind, const QString &filter, const QString &fileName) {
    const QString path =
        Toolkit::current().saveFile(owner, filter, FileDialogFolder(kind), fileName);
    rememberFolder(kind, path);
    return path;
}

int RunModal(QDialog &dialog) {
    return Toolkit::current().runModal(dialog);
}

QString WithSaveExtension(const QString &filterText, const QString &folder, const QString &typed) {
    const QString extension = soleExtension(filterText);
    if (extension.isEmpty() || typed.trimmed().isEmpty() || typed.endsWith(u'/'))
        return typed;
    // A folder is entered, and a pattern filters the list: neither is a file name.
    if (typed.contains(u'*') || typed.contains(u'?') || QFileInfo(QDir(folder), typed).isDir())
        return typed;
    const QString suffix = u'.' + extension;
    return typed.endsWith(suffix, Qt::CaseInsensitive) ? typed : typed + suffix;
}

QStringList QtNameFilters(const QString &filterText) {
    QStringList filters;
    const QStringList parts = filterText.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the parentheses of the shown name; keep the name as shown
        // and make sure the patterns are the ones of the filter.
        if (!name.contains(u'('))
            name += u" ("_s + patterns + u')';
        else
            name = name.left(name.indexOf(u'(')) + u'(' + patterns + u')';
        filters.append(name);
    }
    return filters;
}

void RunGuarded(QWidget *owner, const std::function<void()> &action) {
    QString failure;
    try {
        action();
        return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = u"未知错误"_s;
    }
    try {
        ShowMessage(owner, failure, Caption::none());
    } catch (...) {
        // Nothing may cross the event loop, not even a failure to show the failure.
    }
}

bool ConfirmOnEnter(QDialog *dialog, QKeyEvent *event, const std::function<void()> &confirm) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier)
        return false;
    event->accept();
    // A clerk who moved the focus to a button ("关闭" too) means that button.
    if (auto *button = qobject_cast<QPushButton *>(dialog->focusWidget());
        button && button->isEnabled() && button->window() == dialog) {
        button->click();
        return true;
    }
    RunGuarded(dialog, confirm);
    return true;
}

DialogUnits::DialogUnits(const QFont &font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    baseX_ = std::max(1, (width / 26 + 1) / 2);
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const {
    return units * baseX_ / 4;
}

int DialogUnits::y(int units) const {
    return units * baseY_ / 8;
}

QRect DialogUnits::rect(int x, int y, int width, int height) const {
    return QRect(this->x(x), this->y(y), this->x(width), this->y(height));
}

void PlaceInDialogUnits(QWidget *dialog) {
    const DialogUnits units(dialog->font());
    const QVariant size = dialog->property(kDialogUnitsProperty);
    if (size.canConvert<QSize>() && size.toSize().isValid()) {
        const QSize dialogSize = size.toSize();
        dialog->resize(units.x(dialogSize.width()), units.y(dialogSize.height()));
    }
    for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant place = child->property(kDialogUnitsProperty);
        if (!place.canConvert<QRect>())
            continue;
        const QRect du = place.toRect();
        if (du.width() <= 0 || du.height() <= 0) {
            child->move(units.x(du.x()), units.y(du.y()));
            continue;
        }
        QRect pixels = units.rect(du.x(), du.y(), du.width(), du.height());
        if (const auto *label = qobject_cast<QLabel *>(child); label && !label->text().isEmpty())
            pixels.setWidth(std::max(pixels.width(), label->sizeHint().width()));
        child->setGeometry(pixels);
    }
}

void PaintPattern(QPainter &painter, const QPixmap &picture, const QRect &rect) {
    if (picture.isNull())
        return;
    painter.drawTiledPixmap(rect, picture, QPoint(0, 0));
}

bool InstallQtTranslations(const QString &folder) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Dates, sizes and day names in Qt's own widgets (the file dialogs' lists) follow the
    // default locale, whatever the machine's is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto translator = std::make_unique<QTranslator>(app);
    if (!translator->load(u"qtbase_zh_CN"_s, from))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

void ShowEmptyTitle(QWidget *window) {
    if (!window || !window->windowTitle().isEmpty())
        return;
#ifdef TOLVA_X11_TITLES
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // Makes the platform window, which receives its title (the application name) right away.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    const xcb_atom_t netName = internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
    xcb_flush(connection);
#endif
}

void MakeRoomForCaption(QMessageBox *box) {
    const QString caption = box->windowTitle();
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (caption.isEmpty() || !grid)
        return;
    // Window managers write titles in a bold face, often a size larger than the windows' text.
    QFont title = box->font();
    title.setBold(true);
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * 1.25);
    else
        title.setPixelSize(qCeil(title.pixelSize() * 1.25));
    const QFontMetrics metrics(title);
    // Beside the title: the window's icon and the buttons to minimise, maximise and close it,
    // each about as wide as the title bar is high.
    const int button = metrics.height() + 10;
    const int needed = metrics.horizontalAdvance(caption) + 4 * button + 16;
    // The box sizes itself from its layout's minimum width (and keeps to that size), so the
    // room goes into the layout, as a row of its own.
    const QMargins margins = box->contentsMargins() + grid->contentsMargins();
    const int width = needed - margins.left() - margins.right();
    if (width > 0)
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

int ScaledListWidth(const QFont &font, int originalPixels) {
    const qreal digit = QFontMetricsF(font).horizontalAdvance(u'0');
    return qCeil(originalPixels * digit / kOriginalDigitWidth);
}

void SetListColumnWidths(QTableView *list, const QList<int> &originalWidths) {
    QHeaderView *header = list->horizontalHeader();
    const int last = int(originalWidths.size()) - 1;
    for (int column = 0; column < last; ++column)
        list->setColumnWidth(column, ScaledListWidth(list->font(), originalWidths[column]));
    // The last column takes whatever the others leave. It starts as narrow as its header allows:
    // a stretched last column never gets narrower than it was when it began to stretch.
    if (last >= 0)
        list->setColumnWidth(last,
                             std::max(header->minimumSectionSize(), header->sectionSizeHint(last)));
    header->setStretchLastSection(true);
}

namespace {

// Shows the whole text of a list cell that the list cuts short, as the cell's tooltip.
class CutTextTips : public QObject {
public:
    explicit CutTextTips(QAbstractItemView *list) : QObject(list), list_(list) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip || watched != list_->viewport())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = list_->indexAt(help->pos());
        // A cell with a tooltip of its own keeps it.
        if (index.isValid() && index.data(Qt::ToolTipRole).isValid())
            return false;
        if (index.isValid() && IsCellTextCut(list_, index)) {
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                               list_->viewport(), list_->visualRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    QAbstractItemView *list_;
};

} // namespace

bool IsCellTextCut(const QAbstractItemView *list, const QModelIndex &index) {
    const QRect cell = list->visualRect(index);
    if (!index.isValid() || cell.isEmpty())
        return false;
    // What the cell's delegate needs to show the whole text, against what the cell has.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = cell;
    option.widget = list;
    option.textElideMode = list->textElideMode();
    const QAbstractItemDelegate *delegate = list->itemDelegateForIndex(index);
    return delegate && delegate->sizeHint(option, index).width() > cell.width();
}

void ShowCutTextAsToolTips(QAbstractItemView *list) {
    list->viewport()->installEventFilter(new CutTextTips(list));
}

void StyleRecordList(QTableView *list) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab is for moving between the controls; a list that took it for its cells would never let
    // go of the focus.
    list->setTabKeyNavigation(false);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->setSortingEnabled(false);
    list->verticalHeader()->hide();
    ShowCutTextAsToolTips(list);
    QHeaderView *header = list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The selection stays visible when the list does not have the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
}

void SetUpRecordList(QTableWidget *list, const QList<ListColumn> &columns) {
    list->setColumnCount(int(columns.size()));
    StyleRecordList(list);
    QList<int> widths;
    for (int c = 0; c < columns.size(); ++c) {
        widths.append(columns[c].width);
        if (QTableWidgetItem *item = list->horizontalHeaderItem(c))
            item->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
    }
    // The widths grow with this font; the last column fills the rest of the list, and never
    // gets narrower than its header.
    SetListColumnWidths(list, widths);
    QHeaderView *header = list->horizontalHeader();
    header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(u"序号"_s) + 12);
}

namespace {

// Rows whose cells a column's width is taken from: the first and the last ones, so that the
// work stays small in a list of 65,000 rows and the rows just added count.
constexpr int kFitSampleRows = 500;

// Keeps a list's columns fitted (FitListColumns) when the list's width changes.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *list)
        : QObject(list), list_(list), viewport_(list->viewport()) {
        setObjectName(u"columnFitter"_s);
        viewport_->installEventFilter(this);
    }

    void set(const QList<ColumnFit> &fits, int mustShow) {
        fits_ = fits;
        mustShow_ = mustShow;
    }

    void fit() {
        QAbstractItemModel *model = list_->model();
        QHeaderView *header = list_->horizontalHeader();
        const int columns = model ? model->columnCount() : 0;
        if (columns == 0)
            return;
        // Text widths as the delegate takes them: in fractions of pixels, rounded up.
        const QFontMetricsF metrics(list_->font());
        const auto advance = [&metrics](const QString &text) {
            return qCeil(metrics.horizontalAdvance(text));
        };
        const int rows = model->rowCount();
        // What a cell needs beside its text, as the list's delegate draws it, and the grid line.
        int margin =
            2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1);
        for (int column = 0; column < columns && rows > 0; ++column) {
            const QModelIndex sample = model->index(0, column);
            const QString text = sample.data(Qt::DisplayRole).toString();
            const QAbstractItemDelegate *delegate = list_->itemDelegateForIndex(sample);
            if (text.isEmpty() || !delegate)
                continue;
            QStyleOptionViewItem option;
            option.initFrom(list_);
            option.widget = list_;
            margin = delegate->sizeHint(option, sample).width() - advance(text);
            break;
        }
        margin += list_->showGrid() ? 1 : 0;
        QList<int> widest(columns, 0); // the widest cell text
        const auto measure = [&](int row) {
            for (int column = 0; column < columns; ++column) {
                const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
                if (!text.isEmpty())
                    widest[column] = std::max(widest[column], advance(text) + margin);
            }
        };
        for (int row = 0; row < std::min(rows, kFitSampleRows); ++row)
            measure(row);
        for (int row = std::max(kFitSampleRows, rows - kFitSampleRows); row < rows; ++row)
            measure(row);

        QList<int> width(columns), least(columns);
        for (int column = 0; column < columns; ++column) {
            const ColumnFit fit = fits_.value(column);
            width[column] = std::max(widest[column], header->sectionSizeHint(column));
            least[column] = width[column];
            if (fit.yieldStage > 0)
                least[column] = std::min(
                    width[column],
                    std::max(header->minimumSectionSize(),
                             fit.leastChars > 0 ? advance(QString(fit.leastChars, u'中')) + margin
                                                : widest[column]));
        }

        // The columns up to the one that must show, in the order the list shows them.
        QList<int> shown;
        const int last = header->visualIndex(mustShow_);
        for (int visual = 0; visual <= last && visual < columns; ++visual)
            shown.append(header->logicalIndex(visual));
        int over = -list_->viewport()->width();
        for (const int column : std::as_const(shown))
            over += width[column];
        int stages = 0;
        for (const ColumnFit &fit : std::as_const(fits_))
            stages = std::max(stages, fit.yieldStage);
        for (int stage = 1; stage <= stages && over > 0; ++stage) {
            int spare = 0;
            for (const int column : std::as_const(shown)) {
                if (fits_.value(column).yieldStage == stage)
                    spare += width[column] - least[column];
            }
            if (spare <= 0)
                continue;
            const int given = std::min(over, spare);
            int left = given;
            for (const int column : std::as_const(shown)) {
                if (fits_.value(column).yieldStage != stage)
                    continue;
                const int share = int(qint64(width[column] - least[column]) * given / spare);
                width[column] -= share;
                left -= share;
            }
            // What the rounding left over comes off the first columns that still have some.
            for (const int column : std::as_const(shown)) {
                if (left <= 0)
                    break;
                if (fits_.value(column).yieldStage == stage && width[column] > least[column]) {
                    const int more = std::min(left, width[column] - least[column]);
                    width[column] -= more;
                    left -= more;
                }
            }
            over -= given;
        }
        for (int column = 0; column < columns; ++column)
            header->resizeSection(column, width[column]);
        header->setStretchLastSection(true);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // Only the pointer is compared: the viewport also sees events while the list is being
        // destroyed.
        if (event->type() == QEvent::Resize && watched == viewport_) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (resize->size().width() != resize->oldSize().width())
                fit();
        }
        return false;
    }

private:
    QTableView *list_;
    QObject *viewport_;
    QList<ColumnFit> fits_;
    int mustShow_ = 0;
};

} // namespace

void FitListColumns(QTableView *list, const QList<ColumnFit> &fits, int mustShow) {
    auto *fitter = dynamic_cast<ColumnFitter *>(
        list->findChild<QObject *>(u"columnFitter"_s, Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new ColumnFitter(list);
    fitter->set(fits, mustShow);
    fitter->fit();
}

QWidget *FirstTabStop(QWidget *container) {
    for (QWidget *w = container->nextInFocusChain(); w && w != container;
         w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(container))
            return w;
    }
    return nullptr;
}

namespace {

// Gives the checked button of each group of radio buttons (the exclusive ones of one parent) the
// Tab stop: again whenever a button of a group changes (also while one of them has its signals
// blocked, the other one tells) and when the container shows (a dialog that set its buttons
// with all signals blocked).
class RadioTabStops : public QObject {
public:
    explicit RadioTabStops(QWidget *container) : QObject(container), container_(container) {
        setObjectName(u"radioTabStops"_s);
        for (QRadioButton *radio : container->findChildren<QRadioButton *>()) {
            if (radio->autoExclusive())
                connect(radio, &QAbstractButton::toggled, this, &RadioTabStops::follow);
        }
        container->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == container_ && event->type() == QEvent::Show)
            follow();
        return false;
    }

private:
    void follow() {
        for (QRadioButton *radio : container_->findChildren<QRadioButton *>()) {
            if (!radio->autoExclusive() || !radio->isChecked() || !radio->parentWidget())
                continue;
            for (QRadioButton *button :
                 radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
                if (button->autoExclusive())
                    button->setFocusPolicy(button == radio ? Qt::StrongFocus : Qt::ClickFocus);
            }
        }
    }

    QWidget *container_;
};

} // namespace

void TabToCheckedRadios(QWidget *container) {
    if (!container->findChild<QObject *>(u"radioTabStops"_s, Qt::FindDirectChildrenOnly))
        new RadioTabStops(container);
}

namespace {

// Puts the window into the state in which the style draws focus frames each time it shows (Qt
// leaves that state whenever a window is shown).
class KeyboardFocusShown : public QObject {
public:
    explicit KeyboardFocusShown(QWidget *window) : QObject(window) {
        setObjectName(u"keyboardFocusShown"_s);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched == parent())
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

} // namespace

void ShowKeyboardFocus(QWidget *window) {
    if (!window)
        return;
    QWidget *top = window->window();
    top->setAttribute(Qt::WA_KeyboardFocusChange);
    if (!top->findChild<QObject *>(u"keyboardFocusShown"_s, Qt::FindDirectChildrenOnly))
        new KeyboardFocusShown(top);
}

void SetEnabledKeepingFocus(QWidget *control, bool enabled, QWidget *focusTarget) {
    if (!enabled && focusTarget && focusTarget != control &&
        control->window()->focusWidget() == control)
        focusTarget->setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
}
