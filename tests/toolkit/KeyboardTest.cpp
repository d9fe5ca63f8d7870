// The boxes and dialogs of Qt's own toolkit as a clerk works them with the keyboard: which button
// Enter presses in a question, what Escape and the close box give, and the names that a save
// dialog adds its extension to before it asks about overwriting.
#include "KeyboardSupport.h"
#include "QtPrinters.h"
#include "Toolkit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Key = RealMessageBoxes::Key;

struct BoxCase {
    const char *what;
    MessageButtons buttons;
    std::optional<MessageResult> enter; // the button the caller names for Enter, if any
    Key key;
    MessageResult result;
    QString defaultButton; // the button that has the focus and that Enter presses
};

TEST(KeyboardMessageBoxes, EnterPressesTheSafeAnswerUnlessTheCallerNamesAnother) {
    const BoxCase cases[] = {
        {"a question: Enter is No",
         MessageButtons::YesNo,
         {},
         Key::Enter,
         MessageResult::No,
         u"&No"_s},
        {"a question: Escape is No",
         MessageButtons::YesNo,
         {},
         Key::Escape,
         MessageResult::No,
         u"&No"_s},
        {"a question: the close box is No",
         MessageButtons::YesNo,
         {},
         Key::CloseBox,
         MessageResult::No,
         u"&No"_s},
        {"a question: Y is Yes", MessageButtons::YesNo, {}, Key::Y, MessageResult::Yes, u"&No"_s},
        {"a confirmation of a typed change: Enter is Yes", MessageButtons::YesNo,
         MessageResult::Yes, Key::Enter, MessageResult::Yes, u"&Yes"_s},
        {"... and Escape still No", MessageButtons::YesNo, MessageResult::Yes, Key::Escape,
         MessageResult::No, u"&Yes"_s},
        {"OK and Cancel: Enter is Cancel",
         MessageButtons::OkCancel,
         {},
         Key::Enter,
         MessageResult::Cancel,
         u"Cancel"_s},
        {"the exit question: Enter is OK", MessageButtons::OkCancel, MessageResult::Ok, Key::Enter,
         MessageResult::Ok, u"OK"_s},
        {"... the close box Cancel", MessageButtons::OkCancel, MessageResult::Ok, Key::CloseBox,
         MessageResult::Cancel, u"OK"_s},
        {"a message: Enter is OK", MessageButtons::Ok, {}, Key::Enter, MessageResult::Ok, u"OK"_s},
        {"a message: Escape is OK",
         MessageButtons::Ok,
         {},
         Key::Escape,
         MessageResult::Ok,
         u"OK"_s},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.what);
        RealMessageBoxes boxes;
        boxes.press(c.key);
        const MessageResult result =
            c.enter
                ? ShowMessage(nullptr, u"确定删除?"_s, Caption::of(u"删除"_s), c.buttons, *c.enter)
                : ShowMessage(nullptr, u"确定删除?"_s, Caption::of(u"删除"_s), c.buttons);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(boxes.shown().size(), 1);
        const RealMessageBoxes::Shown &box = boxes.shown().constFirst();
        EXPECT_EQ(box.title, u"删除"_s);
        EXPECT_EQ(box.enterKey, c.defaultButton);
        EXPECT_EQ(box.focused, c.defaultButton);
    }
}

// Calls `work` with Qt's file dialog once it shows; the dialog stays open for `work` to end.
void WhenFileDialogShown(const std::function<void(QFileDialog &)> &work) {
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, work] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        work(*dialog);
    });
    poll->start(5);
}

struct SaveCase {
    QString typed;
    QString saved; // the name the dialog saves under
};

// The name a save dialog of workbooks saves under: ".xls" added to a name typed without it or
// with another extension, before the dialog asks about overwriting (so the question names the
// file replaced); a folder or a pattern stays as typed. The real save dialog offers only the
// Excel 97-2003 workbook.
TEST(KeyboardFileDialogs, SaveDialogAddsItsExtensionToTheNameTyped) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"sub"_s));
    const SaveCase cases[] = {
        {u"payees"_s, u"payees.xls"_s},
        {u"payees.xlsx"_s, u"payees.xlsx.xls"_s},
        {u"payees.txt"_s, u"payees.txt.xls"_s},
        {u"payees.XLS"_s, u"payees.XLS"_s},
        {u"payees.xls"_s, u"payees.xls"_s},
        {u"/tmp/march"_s, u"/tmp/march.xls"_s},
        {u"sub"_s, u"sub"_s},     // a folder is entered
        {u"*.txt"_s, u"*.txt"_s}, // a pattern filters the list
        {QString(), QString()},
    };
    for (const SaveCase &c : cases)
        EXPECT_EQ(WithSaveExtension(kExcelSaveFilter, folder.path(), c.typed), c.saved)
            << c.typed.toStdString();
    // Only a filter of one extension adds it.
    EXPECT_EQ(WithSaveExtension(kExcelFileFilter, folder.path(), u"payees"_s), u"payees"_s);

    QStringList filters;
    QString type;
    WhenFileDialogShown([&](QFileDialog &dialog) {
        filters = dialog.nameFilters();
        if (const auto *combo = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s))
            type = combo->currentText();
        dialog.reject();
    });
    Toolkit::current().saveFile(nullptr, kExcelSaveFilter, folder.path(), u"fkzhwh-20261215.xls"_s);
    EXPECT_EQ(filters, QStringList{u"Excel 97-2003 工作簿 (*.xls)"_s});
    EXPECT_EQ(type, u"Excel 97-2003 工作簿 (*.xls)"_s);
}

// The open dialogs keep both workbook formats; every filter name is Chinese.
TEST(KeyboardFileDialogs, OpenDialogsOfferTheirFiltersByChineseNames) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile file(folder.filePath(u"upload.xlsx"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString filter;
        QStringList shown;
    };
    const Case cases[] = {
        {kExcelFileFilter, {u"Microsoft Office Excel 工作簿(*.xls *.xlsx)"_s}},
        {kTextFileFilter, {u"文本文件 (*.txt)"_s}},
    };
    for (const Case &c : cases) {
        QStringList filters;
        QString typeShown;
        WhenFileDialogShown([&](QFileDialog &dialog) {
            filters = dialog.nameFilters();
            if (const auto *type = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s))
                typeShown = type->currentText();
            dialog.reject();
        });
        Toolkit::current().openFile(nullptr, c.filter, folder.path(), {});
        EXPECT_EQ(filters, c.shown);
        EXPECT_EQ(typeShown, c.shown.constFirst());
    }
}

} // namespace
