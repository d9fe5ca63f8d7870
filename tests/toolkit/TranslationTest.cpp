// Qt's own texts in the boxes and dialogs of the Qt adapter itself (not the scripted toolkit):
// Chinese with Qt's translations, English and working without them.
#include "QtPrinters.h"
#include "Toolkit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Calls `look` with the modal dialog of type T once it shows, then closes it.
template <typename T> void WhenShown(const std::function<void(T &)> &look) {
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(*dialog);
        dialog->reject();
    });
    poll->start(10);
}

QStringList ButtonTexts(QMessageBox &box) {
    QStringList texts;
    for (QAbstractButton *button : box.buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

QStringList MessageButtonTexts(MessageButtons buttons) {
    QStringList texts;
    WhenShown<QMessageBox>([&](QMessageBox &box) { texts = ButtonTexts(box); });
    ShowMessage(nullptr, u"确定退出网上银行工具？"_s, Caption::of(u"退出程序"_s), buttons);
    return texts;
}

class QtTranslations : public ::testing::Test {
protected:
    // Translators are program-wide: each test starts and ends without one.
    void SetUp() override { removeTranslators(); }
    void TearDown() override {
        removeTranslators();
        QLocale::setDefault(QLocale::c());
    }
    static void removeTranslators() {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTranslations, StandardTextsAreChinese) {
    ASSERT_TRUE(
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s))
        << "Qt's translations are not installed (qt6-translations-l10n, scripts/deps)";
    ASSERT_TRUE(InstallQtTranslations());

    struct Case {
        MessageButtons buttons;
        QStringList texts; // sorted
    };
    const Case cases[] = {
        {MessageButtons::Ok, {u"确定"_s}},
        {MessageButtons::OkCancel, {u"取消"_s, u"确定"_s}},
        // With their keys, as Chinese Windows shows them: 否(N), 是(Y).
        {MessageButtons::YesNo, {u"否(&N)"_s, u"是(&Y)"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageButtonTexts(c.buttons), c.texts);

    QStringList labels;
    QString title;
    WhenShown<QFileDialog>([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            const auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
            labels.append(label ? label->text() : u"<none>"_s);
        }
    });
    AskSaveFile(nullptr, FileKind::MasterData, kExcelFileFilter, u"dfdbx-20261215.xls"_s);
    EXPECT_EQ(title, u"另存为"_s);
    EXPECT_EQ(labels, (QStringList{u"查找范围："_s, u"文件名称(&N)："_s, u"文件类型："_s}));
}

TEST_F(QtTranslations, FileDialogOpensInItsFolderAndWritesDatesTheChineseWay) {
    // Whatever the machine's locale (the tests run in the environment's), the file list writes
    // dates and sizes as the tool's default locale does.
    InstallQtTranslations();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"plzzwj-20261201.xls"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(14, 5)),
                                     QFileDevice::FileModificationTime));
    }
    QString opened;
    QString name;
    QStringList shown; // size and date of the file, as the list shows them
    WhenShown<QFileDialog>([&](QFileDialog &dialog) {
        opened = dialog.directory().absolutePath();
        if (const auto *edit = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s))
            name = edit->text();
        auto *files = dialog.findChild<QFileSystemModel *>();
        const auto *details = dialog.findChild<QAbstractItemView *>(u"treeView"_s);
        ASSERT_TRUE(files && details);
        // The list is filled by a thread of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(path).isValid(); }));
        for (const int column : {1, 3}) {
            QModelIndex cell = files->index(path, column);
            if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(details->model()))
                cell = proxy->mapFromSource(cell);
            shown.append(details->model()->data(cell).toString());
        }
    });
    Toolkit::current().saveFile(nullptr, kExcelFileFilter, folder.path(), u"plzzwj-20261215.xls"_s);
    EXPECT_EQ(opened, QDir(folder.path()).absolutePath());
    EXPECT_EQ(name, u"plzzwj-20261215.xls"_s);
    EXPECT_EQ(shown, (QStringList{u"2.93 KiB"_s, u"2026/12/1 14:05"_s}));
}

TEST_F(QtTranslations, MissingTranslationsLeaveTheEnglishTexts) {
    EXPECT_FALSE(InstallQtTranslations(u"/nonexistent"_s));
    EXPECT_TRUE(qApp->findChildren<QTranslator *>().isEmpty());
    EXPECT_EQ(MessageButtonTexts(MessageButtons::OkCancel), (QStringList{u"Cancel"_s, u"OK"_s}));
}

} // namespace
