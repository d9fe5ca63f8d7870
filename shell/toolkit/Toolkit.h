// The one adapter to the window toolkit. Every modal interaction of the program (message boxes,
// file dialogs, modal runs of dialogs) goes through the installed Toolkit, so that tests can
// replace it with a scripted one that records each prompt and answers from a queue.
#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QAbstractItemView;
class QDialog;
class QFont;
class QKeyEvent;
class QMessageBox;
class QModelIndex;
class QPainter;
class QPixmap;
class QTableView;
class QTableWidget;
class QWidget;

// The caption that a message box shows when it passes none of its own.
inline constexpr char kApplicationTitle[] = "TOLVA-TOOL";

// The file filters, as "shown name|patterns||". Every name a clerk sees is Chinese.
// Workbooks to open: both formats that the reader takes.
extern const QString
    kExcelFileFilter; // "Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"
// Workbooks to save: only the format the writer writes, Excel 97-2003. A save dialog whose filter
// names one extension adds it to a name typed without it (see Toolkit::saveFile).
extern const QString kExcelSaveFilter; // "Excel 97-2003 工作簿 (*.xls)|*.xls||"
extern const QString kTextFileFilter;  // "文本文件 (*.txt)|*.txt||"

// What a file dialog is for. Each kind of file opens in the folder last used for it (kept per
// user across starts), the first time in the user's documents folder.
enum class FileKind {
    MasterData,    // the workbooks of the master-data forms, exported and imported
    UploadFile,    // the upload workbooks of the instruction lists, written and imported
    BankDirectory, // the bank directory text file
};

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

// A message box's caption: a text of its own, the empty text, or none (the application title).
class Caption {
public:
    enum class Kind { Given, Empty, None };

    static Caption none() { return Caption(Kind::None, QString()); }
    static Caption empty() { return Caption(Kind::Empty, QString()); }
    static Caption of(const QString &text) { return Caption(Kind::Given, text); }

    Kind kind() const { return kind_; }
    QString text() const { return text_; }
    // What the title bar shows.
    QString shown() const {
        return kind_ == Kind::None ? QString::fromLatin1(kApplicationTitle) : text_;
    }

    bool operator==(const Caption &other) const = default;

private:
    Caption(Kind kind, const QString &text) : kind_(kind), text_(text) {}
    Kind kind_;
    QString text_;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // A modal message box; returns the button pressed (Escape or the close box give Cancel or
    // No where those buttons exist, else Ok).
    virtual MessageResult message(QWidget *owner, const QString &text, const Caption &caption,
                                  MessageButtons buttons) = 0;
    // The same box with the button that Enter presses, `enterButton` (one of `buttons`).
    // ShowMessage calls this one. A toolkit that shows no real box may leave it to message().
    virtual MessageResult messageWithDefault(QWidget *owner, const QString &text,
                                             const Caption &caption, MessageButtons buttons,
                                             MessageResult enterButton) {
        (void)enterButton;
        return message(owner, text, caption, buttons);
    }
    // File dialogs with a filter text in the "name|patterns||" form, the folder they open in
    // and an initial file name. They return the full path chosen, or the empty text for
    // Cancel. The save dialog asks before overwriting an existing file; when its filter names
    // a single extension ("*.xls"), a name typed without that extension, or with another one,
    // gets it added before that question is asked ("payees" and "payees.xlsx" are saved as
    // "payees.xls" and "payees.xlsx.xls").
    virtual QString openFile(QWidget *owner, const QString &filter, const QString &folder,
                             const QString &fileName) = 0;
    virtual QString saveFile(QWidget *owner, const QString &filter, const QString &folder,
                             const QString &fileName) = 0;
    // Runs a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int runModal(QDialog &dialog) = 0;

    // The installed toolkit: the Qt one unless another was installed.
    static Toolkit &current();
    // Installs a toolkit (not owned); nullptr goes back to the Qt one.
    static void install(Toolkit *toolkit);
};

// The wait cursor over the whole program while long work runs on the user-interface thread:
// shown from construction until release() or the end of the scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void release();

private:
    bool active_ = true;
};

// Shortcuts over the installed toolkit. A message box shows the normal cursor, also when it
// comes in the middle of work under the wait cursor.
//
// Enter presses the safe answer unless the caller names another: 否 (No) in a Yes/No question,
// 取消 (Cancel) in an OK/Cancel one. So a question whose 是 deletes, replaces or stores what a
// check doubts is never answered by Enter pressed once too often. Escape and the close box give
// 否 or 取消 in every question.
MessageResult ShowMessage(QWidget *owner, const QString &text,
                          const Caption &caption = Caption::none(),
                          MessageButtons buttons = MessageButtons::Ok);
MessageResult ShowMessage(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons, MessageResult enterButton);
// The button that Enter presses when the caller names none: OK, No or Cancel.
MessageResult SafeAnswer(MessageButtons buttons);
// The file dialogs open in FileDialogFolder(kind); the folder of a chosen file becomes the
// kind's folder from then on.
QString AskOpenFile(QWidget *owner, FileKind kind, const QString &filter);
QString AskSaveFile(QWidget *owner, FileKind kind, const QString &filter, const QString &fileName);
int RunModal(QDialog &dialog);

// The folder that a file dialog of this kind opens in: the folder of the file last chosen for
// the kind while that folder exists, else the user's documents folder, else the home folder.
// The folders are kept in the user's settings file ($XDG_CONFIG_HOME/tolva/tolva.conf, a
// QSettings file of the organisation and application "tolva").
QString FileDialogFolder(FileKind kind);

// The name a save dialog whose filter names one extension ("*.xls") saves under, for the name
// typed in `folder`: the typed name with the extension added when it has not got it (in any
// case of letters); a folder, a pattern or an empty name stays as typed. Another filter: as typed.
QString WithSaveExtension(const QString &filterText, const QString &folder, const QString &typed);

// "Text Files (*.txt)|*.txt||" as Qt name filters: "Text Files (*.txt)".
QStringList QtNameFilters(const QString &filterText);

// The action guard: runs a user action; any exception that escapes it ends the action and is
// shown as a message box with its text (caption: the application title). Nothing escapes.
void RunGuarded(QWidget *owner, const std::function<void()> &action);
// A slot body for connect(): the action, guarded.
template <typename F> auto Guarded(QWidget *owner, F action) {
    return [owner, action](auto &&...) { RunGuarded(owner, action); };
}

// The Enter key of a dialog without a default button, for the dialog's keyPressEvent. Enter (or
// the keypad's Enter) without other modifiers presses the push button that has the focus, and
// anywhere else runs `confirm`, what the dialog's confirm button does, inside the action guard.
// Only keys that the focused child left alone reach the dialog: a line edit or a closed drop-down
// list passes Enter on, an open drop-down list takes it to pick its entry. Returns false for any
// other key, which the dialog then handles as usual (Escape: Cancel).
bool ConfirmOnEnter(QDialog *dialog, QKeyEvent *event, const std::function<void()> &confirm);

// Dialog units of a dialog's font, as the layouts give positions and sizes: a horizontal unit is
// a quarter of the font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont &font);
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;

private:
    int baseX_;
    int baseY_;
};

// Lays out a dialog whose layout file gives positions in dialog units: the dialog's property
// "dialogUnits" (a size) and each child's (a rectangle) become pixels in the dialog's font. A
// child whose rectangle has no size keeps its own size (a picture button). A text label is
// never made narrower than its text, so no text is cut off in a wider font.
inline constexpr char kDialogUnitsProperty[] = "dialogUnits";
void PlaceInDialogUnits(QWidget *dialog);

// Fills a rectangle with a picture repeated as a pattern.
void PaintPattern(QPainter &painter, const QPixmap &picture, const QRect &rect);

// Qt's own Chinese translations of its standard texts (the buttons OK, Cancel, Yes and No, the
// file dialogs and their overwrite question), from `folder` (empty: Qt's translations folder).
// Installs them and returns true; returns false when they are missing, and the standard texts
// then stay English. Either way the default locale becomes Chinese (China), so the dates and
// sizes that Qt's widgets show are written the Chinese way.
bool InstallQtTranslations(const QString &folder = QString());

// Makes a window that has not been shown yet show no title text when its title is empty. On X11
// the platform writes the application name in place of an empty title; here the window's title
// properties are emptied again before it is mapped. Elsewhere nothing is done.
void ShowEmptyTitle(QWidget *window);

// Makes a message box that has not been shown yet at least as wide as a window manager's title
// bar needs to show the box's whole caption beside its buttons: a narrow box would show
// "TOLVA-TOOL" as "T…".
void MakeRoomForCaption(QMessageBox *box);

// List column widths. The layouts give them in pixels of the original dialog font, whose digits
// are kOriginalDigitWidth pixels wide. In another font a width grows or shrinks with the digits,
// so that what fitted a column there (a 19-digit account number) fits here as well.
inline constexpr int kOriginalDigitWidth = 6;
int ScaledListWidth(const QFont &font, int originalPixels);
// Gives the list's columns these widths, scaled to the list's font. The last column fills the
// rest of the list, whatever its own width, so an empty list has no horizontal scroll bar while
// the others fit.
void SetListColumnWidths(QTableView *list, const QList<int> &originalWidths);

// Whether a list cell shows its text cut short ("…"): the cell is narrower than its delegate
// needs for the whole text.
bool IsCellTextCut(const QAbstractItemView *list, const QModelIndex &index);
// A cell whose text the list cuts short shows the whole text as its tooltip; a cell that shows
// its whole text has none (unless the model gives it one of its own).
void ShowCutTextAsToolTips(QAbstractItemView *list);

// A list of records as the forms show them: whole-row single selection, no editing, grid lines,
// no row header, movable column headers, white background, a selection that stays visible when
// the list loses the focus, and the whole text of a cut cell as its tooltip. Tab and Shift+Tab
// leave the list for the next or previous control; the arrow keys move within it.
void StyleRecordList(QTableView *list);

// How a column of a record list gives up width when the list is fitted to its content and the
// columns that must show do not fit (FitListColumns).
struct ColumnFit {
    // 0: always as wide as its header and cells (account numbers, amounts). 1, 2, ...: gives up
    // width in this order, the columns of stage 1 first.
    int yieldStage = 0;
    // The least width of a yielding column: this many wide characters ("中") and the cell's
    // margins; 0: as wide as its widest cell (its header may then be cut short).
    int leastChars = 0;
};

// StyleRecordList and these columns (widths as for SetListColumnWidths, each header aligned like
// its cells). The smallest column still shows "序号".
struct ListColumn {
    int width; // pixels of the original dialog font
    Qt::Alignment alignment;
    ColumnFit fit = {}; // used where the list is fitted to its content
};
void SetUpRecordList(QTableWidget *list, const QList<ListColumn> &columns);

// Fits the columns of a record list to their content and to the list: each column as wide as its
// header and its widest cell text (of the first and the last 500 rows), the last column filling
// the rest of the list. When the columns up to `mustShow` (a logical column; in the order the list
// shows them) are together wider than the list, the yielding columns among them give up width,
// stage by stage, each in proportion to what it has beyond its least width, until they fit. A
// cell cut short shows its whole text as its tooltip. Call again whenever the rows change; the
// list fits its columns again by itself whenever its width changes.
void FitListColumns(QTableView *list, const QList<ColumnFit> &fits, int mustShow);

// The first control inside `container` that Tab stops at (in the tab order, enabled, shown), or
// nullptr.
QWidget *FirstTabStop(QWidget *container);

// Makes Tab stop at the checked button of each group of radio buttons inside `container` (as it
// does in Windows dialogs), also after the check moves. Qt itself stops at the button of a group
// that had the focus last, or else at the group's first: an unchecked one, where a Space would
// change the choice unseen.
void TabToCheckedRadios(QWidget *container);

// Shows the keyboard focus of a window's controls from the moment it opens, as it shows after the
// first Tab: the focused control draws its focus frame (the style draws it only once the window
// has seen a focus change by the keyboard).
void ShowKeyboardFocus(QWidget *window);

// Enables or disables a control. A control that has the keyboard focus gives it to `focusTarget`
// before it is disabled; otherwise the focus would go on to the next control in the tab order,
// which the next key press would then trigger.
void SetEnabledKeepingFocus(QWidget *control, bool enabled, QWidget *focusTarget);
