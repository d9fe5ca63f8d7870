/*
 * Tests the toolkit layer with no real user at the screen: captions, file filters, message and
 * file prompts, the wait cursor, layout in dialog units, remembered folders and tooltips of cut
 * cells. Constructing a ScriptedToolkit is enough to redirect free functions such as ShowMessage
 * and AskSaveFile to it, so the tests never pass it to them. Answers are queued first, the call
 * under test uses them up, and the recorded prompts are read back afterwards. The folder tests
 * also share a fixture that moves the home folder into a temporary directory.
 */
#include "EnvironmentOverride.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "ToolTips.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Keeps two kinds of blank caption apart: none() falls back to the application title, while
// empty() shows a title with nothing in it. The last check is needed because code that treated
// both alike would lose one of the two.
TEST(Toolkit, CaptionShowsApplicationTitleWhenNone) {
    EXPECT_EQ(Caption::none().shown(), u"TOLVA-TOOL"_s);
    // Qt compares a null and an empty QString as equal, so this holds for either of them.
    EXPECT_EQ(Caption::empty().shown(), QString());
    EXPECT_EQ(Caption::of(u"删除"_s).shown(), u"删除"_s);
    EXPECT_NE(Caption::empty(), Caption::none());
}

// The strings are compared whole, so spacing counts too: the first filter has no space before its
// parenthesis, the other two have one. Each filter gives a list of one entry, even when that entry
// names two patterns.
TEST(Toolkit, FilterTextsBecomeQtNameFilters) {
    EXPECT_EQ(QtNameFilters(kExcelFileFilter),
              QStringList{u"Microsoft Office Excel 工作簿(*.xls *.xlsx)"_s});
    EXPECT_EQ(QtNameFilters(kExcelSaveFilter), QStringList{u"Excel 97-2003 工作簿 (*.xls)"_s});
    EXPECT_EQ(QtNameFilters(kTextFileFilter), QStringList{u"文本文件 (*.txt)"_s});
}

// Queues one answer of each sort before the first call, because the calls return their result
// directly and leave no moment to answer in between. The recorded prompts must then stand in the
// order of the calls.
TEST(Toolkit, ScriptedToolkitRecordsAndAnswersInOrder) {
    ScriptedToolkit ui;
    ui.answerMessage(MessageResult::Yes);
    ui.answerFile(u"/tmp/a.xls"_s);
    // The callback stands in for the user while the dialog is open, and what it returns becomes
    // the result of RunModal. It finds the edit by object name, so the name has to be set before
    // RunModal is called; otherwise findChild returns null and the setText call crashes.
    ui.answerModal([](QDialog &dialog) {
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QLineEdit *>(u"field"_s)->setText(u"typed"_s);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ShowMessage(nullptr, u"确定删除?"_s, Caption::of(u"删除"_s), MessageButtons::YesNo),
              MessageResult::Yes);
    EXPECT_EQ(
        AskSaveFile(nullptr, FileKind::MasterData, kExcelFileFilter, u"fkzhwh-20261215.xls"_s),
        u"/tmp/a.xls"_s);
    QDialog dialog;
    auto *field = new QLineEdit(&dialog);
    field->setObjectName(u"field"_s);
    EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(field->text(), u"typed"_s);
    // An ASSERT, because the lines below index the list and would read past its end if a prompt
    // were missing.
    ASSERT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(ui.prompts()[0].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.prompts()[1].kind, ScriptedToolkit::Prompt::Kind::SaveFile);
    EXPECT_EQ(ui.prompts()[1].fileName, u"fkzhwh-20261215.xls"_s);
    EXPECT_EQ(ui.prompts()[2].dialog, u"QDialog"_s);
    // Of the three prompts only the message box has a text here; the file prompt and the dialog
    // add nothing to messages().
    EXPECT_EQ(ui.messages(), QStringList{u"确定删除?"_s});
}

// EXPECT_NONFATAL_FAILURE passes only when its statement gives exactly one failure and that
// failure contains the given text. Each block therefore makes its own toolkit, whose destruction
// also falls inside the macro.
TEST(Toolkit, ScriptedToolkitFailsOnUnscriptedOrMismatchedPrompt) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedToolkit ui;
            ShowMessage(nullptr, u"意外"_s);
        },
        "unscripted message box");
    // The call names no buttons, and Yes is not among those the box then has. Since one failure is
    // the limit, the mismatched answer must count as used and not be reported a second time as
    // left over.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedToolkit ui;
            ui.answerMessage(MessageResult::Yes);
            ShowMessage(nullptr, u"只有确定"_s);
        },
        "does not exist");
    // Nothing asks for the queued answer, so the failure can only come when the toolkit is
    // destroyed at the end of the inner block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedToolkit ui;
            ui.answerMessage();
        },
        "never asked for");
}

// One answer is queued for two guarded calls: the first throws and needs a box, the second runs
// through and must not show one. The text of the exception becomes the message unchanged, under
// the default caption.
TEST(Toolkit, GuardTurnsExceptionsIntoMessages) {
    ScriptedToolkit ui;
    ui.answerMessage();
    bool after = false;
    RunGuarded(nullptr, [] { throw std::runtime_error("Invalid UTF-8 sequence."); });
    RunGuarded(nullptr, [&] { after = true; });
    EXPECT_TRUE(after);
    ASSERT_EQ(ui.messages(), QStringList{u"Invalid UTF-8 sequence."_s});
    EXPECT_EQ(ui.lastMessage().caption, Caption::none());
}

// Long work shows the wait cursor until it is released; a message box in the middle of it shows
// the normal cursor, and the wait cursor comes back after it.
TEST(Toolkit, MessageBoxesShowTheNormalCursorDuringWaitCursorWork) {
    // Notes the cursor at the moment a box is asked for, then hands over to the base class, so
    // that the scripted answer is still used and the prompt still recorded.
    struct CursorAtMessage : ScriptedToolkit {
        QList<bool> waiting;
        MessageResult messageWithDefault(QWidget *owner, const QString &text,
                                         const Caption &caption, MessageButtons buttons,
                                         MessageResult enterButton) override {
            // overrideCursor() is null when no override is set, so false stands for the normal
            // cursor.
            waiting.append(QApplication::overrideCursor() != nullptr);
            return ScriptedToolkit::messageWithDefault(owner, text, caption, buttons, enterButton);
        }
    } ui;
    ui.answerMessages(2);
    {
        WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ShowMessage(nullptr, u"中途"_s);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The override must be gone as soon as release() returns, while the object itself is still
        // in scope. The check after the block shows that its destructor leaves the cursor normal.
        wait.release();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ShowMessage(nullptr, u"结束"_s);
    // The first entry comes from the box in the middle of the work, the second from the box after
    // it.
    EXPECT_EQ(ui.waiting, (QList<bool>{false, false}));
}

// Compares one font family at 10 and 20 pixels. The strict comparisons fail for a unit that does
// not follow the font.
TEST(Toolkit, DialogUnitsScaleWithFont) {
    QFont small(u"Noto Sans CJK SC"_s);
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    const DialogUnits a(small), b(large);
    EXPECT_GT(b.x(100), a.x(100));
    EXPECT_GT(b.y(100), a.y(100));
    EXPECT_EQ(a.rect(0, 0, 4, 8).width(), a.x(4));
}

TEST(Toolkit, LayoutInDialogUnitsBecomesPixels) {
    QDialog dialog;
    QFont font(u"DejaVu Sans"_s);
    // A size in pixels keeps the metric independent of the screen's resolution, which a size in
    // points would not.
    font.setPixelSize(11);
    dialog.setFont(font);
    // The pixels below are worked out by hand from this font's metric: the 52 letters measure
    // 353 pixels, an average character width of (353 / 26 + 1) / 2 = 7 pixels, so a horizontal
    // dialog unit is 7/4 pixel; the height is 13 pixels, so a vertical unit is 13/8 pixel. Parts
    // of a pixel are cut.
    const QFontMetrics metrics(font);
    // Stops here when the font at hand measures differently, since the pixel numbers further down
    // hold for this metric alone.
    ASSERT_EQ(metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s),
              353);
    ASSERT_EQ(metrics.height(), 13);

    // The dialog carries only a size, the children a whole rectangle.
    dialog.setProperty(kDialogUnitsProperty, QSize(188, 95));
    auto *edit = new QLineEdit(&dialog);
    edit->setProperty(kDialogUnitsProperty, QRect(68, 31, 82, 14));
    auto *label = new QLabel(u"TOLVA企业网上银行客户工具软件——一段放不下的长文字"_s, &dialog);
    // By the units alone the width would be 20 * 7/4 = 35 pixels, too little for this text. The
    // position and the height follow the units: 17.5, 16.25 and 21.125 are cut to 17, 16 and 21.
    label->setProperty(kDialogUnitsProperty, QRect(10, 10, 20, 13));
    auto *picture = new QWidget(&dialog);
    picture->resize(68, 74);
    // A width and height of zero mean that only the position is placed: 11 * 7/4 = 19.25 gives 19,
    // 29 * 13/8 = 47.125 gives 47.
    picture->setProperty(kDialogUnitsProperty, QRect(11, 29, 0, 0));
    // Without the property a child is left where it is.
    auto *free = new QWidget(&dialog);
    free->setGeometry(1, 2, 3, 4);

    PlaceInDialogUnits(&dialog);
    EXPECT_EQ(dialog.size(), QSize(329, 154));            // 188 * 7/4, 95 * 13/8
    // Width and height are converted by themselves, not as the distance between converted edges:
    // 14 * 13/8 = 22.75 gives 22, while the edges 31 and 45 would become 50 and 73, a height of
    // 23.
    EXPECT_EQ(edit->geometry(), QRect(119, 50, 143, 22)); // 68, 31, 82, 14
    // A label too narrow for its text is widened, never cut.
    EXPECT_EQ(label->geometry().topLeft(), QPoint(17, 16));
    EXPECT_EQ(label->height(), 21);
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GT(label->width(), 35);
    EXPECT_EQ(picture->geometry(), QRect(19, 47, 68, 74)); // keeps its own size
    EXPECT_EQ(free->geometry(), QRect(1, 2, 3, 4));
}

// The file dialogs open in the user's documents folder, else the home folder, until a file of
// their kind was chosen; from then on in that file's folder, kept in the user's settings.
class FileDialogFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Starts each test with no remembered folder, whatever an earlier one stored.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"tolva"_s, u"tolva"_s).clear();
    }

    // The folder the next dialog of `kind` opens in; answered with `answer` (empty: Cancel).
    QString ask(FileKind kind, const QString &answer = QString()) {
        // A new toolkit for each call holds exactly one answer, and the prompt it records is the
        // one of this call.
        ScriptedToolkit ui;
        if (answer.isEmpty())
            ui.cancelFile();
        else
            ui.answerFile(answer);
        // Bank directories go through the open dialog and the other kinds through the save dialog,
        // so both functions are held to the same folder rules.
        if (kind == FileKind::BankDirectory)
            AskOpenFile(nullptr, kind, kTextFileFilter);
        else
            AskSaveFile(nullptr, kind, kExcelFileFilter, u"plzzwj-20261215.xls"_s);
        // value(0) gives a default prompt when none was recorded, so the caller's comparison fails
        // instead of the program crashing.
        return ui.prompts().value(0).folder;
    }
    QString folder(const QString &name) const {
        const QString path = home_.filePath(name);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // mkpath also succeeds when the folder is already there.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // Must stay declared before env_, which reads its path while being built. Members are
    // destroyed in reverse order, so env_ goes before the directory is removed.
    QTemporaryDir home_;
    const EnvironmentOverride env_{{"HOME", home_.path().toUtf8()},
                                   {"XDG_CONFIG_HOME", QByteArray()}};
};

TEST_F(FileDialogFolders, FirstInDocumentsElseHome) {
    // No Documents folder exists yet. These calls cancel, so they leave no folder behind that
    // would change the later answers.
    EXPECT_EQ(ask(FileKind::UploadFile), home_.path());
    const QString documents = folder(u"Documents"_s);
    for (const FileKind kind :
         {FileKind::MasterData, FileKind::UploadFile, FileKind::BankDirectory})
        EXPECT_EQ(ask(kind), documents);
}

TEST_F(FileDialogFolders, EachKindOpensWhereItsLastFileWasChosen) {
    const QString documents = folder(u"Documents"_s);
    const QString uploads = folder(u"网银 上传/2026年"_s);
    const QString directory = folder(u"bank"_s);
    // ask returns the folder the dialog opened in, not the one its answer lies in. The choice made
    // here therefore shows only in the next call for the same kind.
    EXPECT_EQ(ask(FileKind::UploadFile, uploads + u"/plzzwj-20261215.xls"_s), documents);
    EXPECT_EQ(ask(FileKind::BankDirectory, directory + u"/banks.txt"_s), documents);
    EXPECT_EQ(ask(FileKind::UploadFile), uploads);
    EXPECT_EQ(ask(FileKind::BankDirectory), directory);
    EXPECT_EQ(ask(FileKind::MasterData), documents);
    // Cancel keeps the folder.
    EXPECT_EQ(ask(FileKind::UploadFile), uploads);
    // Kept in the user's settings file, for the next start.
    QFile settings(QSettings(QSettings::NativeFormat, QSettings::UserScope, u"tolva"_s, u"tolva"_s)
                       .fileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
    EXPECT_TRUE(settings.fileName().endsWith(u"/tolva/tolva.conf"_s));
    const QString kept = QString::fromUtf8(settings.readAll());
    // Finding the characters after decoding as UTF-8 shows that the path stands in the file as
    // readable text and not as escapes.
    EXPECT_TRUE(kept.contains(u"2026年"_s)) << kept.toStdString();
    EXPECT_TRUE(kept.contains(directory)) << kept.toStdString();
}

TEST_F(FileDialogFolders, FolderThatIsGoneOrNoFolderIsForgotten) {
    const QString documents = folder(u"Documents"_s);
    const QString gone = folder(u"gone"_s);
    ask(FileKind::MasterData, gone + u"/fkzhwh-20261215.xls"_s);
    // Makes sure the folder was remembered at all; otherwise the check after its removal would
    // pass without testing anything.
    ASSERT_EQ(ask(FileKind::MasterData), gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_EQ(ask(FileKind::MasterData), documents);
    // What the settings file holds is only taken when it is an absolute path of a folder.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"tolva"_s, u"tolva"_s);
    // A relative path, a list in place of a single text, and an absolute path to a folder that
    // does not exist: each must fall back to the documents folder.
    for (const QVariant &value :
         {QVariant(u"relative/folder"_s), QVariant(QStringList{documents, documents}),
          QVariant(home_.filePath(u"Documents/../Documents/none"_s))}) {
        settings.setValue(u"FileDialogs/masterData"_s, value);
        settings.sync();
        EXPECT_EQ(ask(FileKind::MasterData), documents) << value.toString().toStdString();
    }
}

TEST(Toolkit, CutCellsShowTheirWholeTextAsToolTip) {
    QTableWidget list;
    SetUpRecordList(&list, {{40, Qt::AlignLeft}, {100, Qt::AlignLeft}, {100, Qt::AlignRight}});
    const QString bank = u"中国工商银行股份有限公司北京市海淀区中关村支行"_s;
    const QStringList texts{u"1"_s, bank, u"1234567.89"_s};
    list.setRowCount(1);
    for (int c = 0; c < 3; ++c)
        list.setItem(0, c, new QTableWidgetItem(texts[c]));
    list.resize(400, 200);
    list.show();
    // The tooltips depend on where the cells lie, so the list has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Only the bank name is too long for its column. The short texts on either side, one
    // left-aligned and one right-aligned, must give no tooltip.
    EXPECT_TRUE(IsCellTextCut(&list, list.model()->index(0, 1)));
    EXPECT_EQ(ToolTipOver(list, 0, 1), bank);
    EXPECT_EQ(ToolTipOver(list, 0, 0), QString());
    EXPECT_EQ(ToolTipOver(list, 0, 2), QString());
    // Widened until the whole name shows: no tooltip.
    list.setColumnWidth(1, list.fontMetrics().horizontalAdvance(bank) + 20);
    EXPECT_FALSE(IsCellTextCut(&list, list.model()->index(0, 1)));
    EXPECT_EQ(ToolTipOver(list, 0, 1), QString());
    // A cell with a tooltip of its own keeps it.
    list.setColumnWidth(1, 60);
    // At 60 pixels the name is cut again, so both texts could be shown and the cell's own one must
    // win.
    list.item(0, 1)->setToolTip(u"自己的提示"_s);
    EXPECT_EQ(ToolTipOver(list, 0, 1), u"自己的提示"_s);
}

} // namespace
