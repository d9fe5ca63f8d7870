/*
 * Drives the change-password dialog over a temporary store and checks the messages it shows,
 * whether it stays open and which password the store accepts afterwards. A test puts a user into
 * the store, queues answers for the messages it expects, fills the three fields and then clicks or
 * presses a key. The answers have to be queued first, because the message comes up inside the
 * click. The last test goes through the whole program instead, from a login over the menu item to
 * a second login.
 */
#include "Application.h"
#include "MainFrame.h"
#include "ModifyPasswordDialog.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "ShellTestSupport.h"
#include "TempStore.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PasswordChange : public ::testing::Test {
protected:
    // Gives an empty string when the table has no row, so a missing user fails the comparison
    // instead of reading past the end of the list.
    QString stored() const {
        const auto rows = store_.rows(u"select pass_word from userinfo"_s);
        return rows.isEmpty() ? QString() : rows.first().first();
    }
    void setFields(CModifyPassWd &dialog, const QString &old, const QString &fresh,
                   const QString &confirmation) {
        Find(dialog, "oldPasswordEdit")->setText(old);
        Find(dialog, "newPasswordEdit")->setText(fresh);
        Find(dialog, "confirmEdit")->setText(confirmation);
    }
    // In the order that setFields takes them, so one list compares all three.
    QStringList fields(CModifyPassWd &dialog) {
        return {Find(dialog, "oldPasswordEdit")->text(), Find(dialog, "newPasswordEdit")->text(),
                Find(dialog, "confirmEdit")->text()};
    }

    TempStore store_;
    ScriptedToolkit ui_;
};

TEST_F(PasswordChange, ChecksInOrderThenStoresTheNewPassword) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"old1"_s), 0);
    // Kept to show that the three refused attempts leave the row as it was.
    const QString before = stored();
    CModifyPassWd dialog(std::nullopt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"密码修改"_s);
    for (const char *edit : {"oldPasswordEdit", "newPasswordEdit", "confirmEdit"}) {
        EXPECT_EQ(Find(dialog, edit)->maxLength(), 6);
        EXPECT_EQ(Find(dialog, edit)->echoMode(), QLineEdit::Password);
    }
    // Not the default button, although Enter in a field runs the change, as a later test shows.
    EXPECT_FALSE(Find<QPushButton>(dialog, "changeButton")->isDefault());

    // One answer for each of the four clicks: three refusals and the success.
    ui_.answerMessages(4);
    Click(dialog, "changeButton"); // all empty: the new password is looked at first
    // new1 and New1 differ in the case of one letter, so the comparison has to be case-sensitive.
    setFields(dialog, u"wrong"_s, u"new1"_s, u"New1"_s);
    Click(dialog, "changeButton"); // confirmation differs, before the old one is checked
    // With the new pair equal, the old password is all that is left to refuse. This refusal clears
    // the fields.
    setFields(dialog, u"wrong"_s, u"new1"_s, u"new1"_s);
    Click(dialog, "changeButton");
    EXPECT_EQ(fields(dialog), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(stored(), before);

    setFields(dialog, u"old1"_s, u"new1"_s, u"new1"_s);
    Click(dialog, "changeButton");
    EXPECT_FALSE(dialog.isVisible());
    // The list is in the order of the clicks, and so proves the order of the checks.
    EXPECT_EQ(ui_.messages(), (QStringList{u"新密码不能为空"_s, u"新密码与确认密码不一致"_s,
                                           u"原密码输入错误"_s, u"密码修改成功"_s}));
    for (const ScriptedToolkit::Prompt &p : ui_.prompts())
        EXPECT_EQ(p.caption, Caption::empty());
    EXPECT_TRUE(stored().startsWith(u"$argon2id$"_s));
    EXPECT_FALSE(VerifyPassword(u"old1"_s, std::nullopt).accepted);
    EXPECT_TRUE(VerifyPassword(u"new1"_s, std::nullopt).accepted);
}

TEST_F(PasswordChange, LetterFormOfTheOldPasswordIsAccepted) {
    // Written by SQL, because StoreFirstUser would store the hash form. Each character becomes two
    // capital letters: the o (0x6F) XORed with the key's high byte 0xB3 gives 220, which is 8 * 26
    // + 12, written IM.
    store_.exec(u"insert into userinfo values (1, 'admin', '"_s +
                ScrambleLegacy(u"old1"_s, kTestScramble) + u"')"_s);
    // These have to be the settings the row was written with, since the letters depend on all
    // three numbers.
    CModifyPassWd dialog(kTestScramble);
    dialog.show();
    ui_.answerMessage();
    setFields(dialog, u"old1"_s, u"new1"_s, u"new1"_s);
    Click(dialog, "changeButton");
    EXPECT_EQ(ui_.messages(), QStringList{u"密码修改成功"_s});
    EXPECT_TRUE(stored().startsWith(u"$argon2id$"_s));
    EXPECT_TRUE(VerifyPassword(u"new1"_s, kTestScramble).accepted);
    EXPECT_FALSE(VerifyPassword(u"old1"_s, kTestScramble).accepted);
}

TEST_F(PasswordChange, FailedUpdateIsReportedAndKeepsTheOldPassword) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"old1"_s), 0);
    // Reads still work and each update of a row aborts, so the old password is accepted and the
    // failure falls in the storing alone.
    store_.exec(u"create trigger refuse before update on userinfo "
                u"begin select raise(abort, 'read only'); end"_s);
    CModifyPassWd dialog(std::nullopt);
    dialog.show();
    ui_.answerMessage();
    setFields(dialog, u"old1"_s, u"new1"_s, u"new1"_s);
    Click(dialog, "changeButton");
    EXPECT_EQ(ui_.messages(), QStringList{u"密码修改失败"_s});
    // A failed update closes the dialog, unlike a wrong old password.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(VerifyPassword(u"old1"_s, std::nullopt).accepted);
}

// A store that another program holds never compared the old password: it is not called wrong,
// and the fields stay for another try.
TEST_F(PasswordChange, BusyStoreIsToldAsBusyAndKeepsTheFields) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"old1"_s), 0);
    CModifyPassWd dialog(std::nullopt);
    dialog.show();
    ui_.answerMessage();
    setFields(dialog, u"old1"_s, u"new1"_s, u"new1"_s);
    {
        // Lives for the click alone: its destructor rolls the transaction back, and VerifyPassword
        // below needs the store free again.
        OtherProgramLock lock(store_.file());
        Click(dialog, "changeButton");
    }
    EXPECT_EQ(ui_.messages(), QStringList{u"数据文件正被其他程序使用,请稍后再试"_s});
    EXPECT_EQ(ui_.lastMessage().caption, Caption::empty());
    EXPECT_EQ(fields(dialog), (QStringList{u"old1"_s, u"new1"_s, u"new1"_s}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(VerifyPassword(u"old1"_s, std::nullopt).accepted);
}

// Enter in any field does what "确定" does; Escape, "关闭" and the close box change nothing.
TEST_F(PasswordChange, EnterChangesAsTheButtonDoesEscapeAndCloseDoNot) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"pw0"_s), 0);
    const auto pressEnter = [](CModifyPassWd &dialog, const char *edit) {
        Find(dialog, edit)->setFocus();
        QTest::keyClick(Find(dialog, edit), Qt::Key_Return);
    };
    int n = 0;
    for (const char *edit : {"oldPasswordEdit", "newPasswordEdit", "confirmEdit"}) {
        SCOPED_TRACE(edit);
        // The declarators are initialised from left to right, so old reads n before ++n raises it:
        // pw0 and pw1 in the first pass, pw2 and pw3 in the third.
        const QString old = u"pw%1"_s.arg(n), fresh = u"pw%1"_s.arg(++n);
        CModifyPassWd dialog(std::nullopt);
        dialog.show();
        ui_.answerMessages(3);
        setFields(dialog, old, fresh, fresh + u'x');
        pressEnter(dialog, edit);
        EXPECT_EQ(ui_.lastMessage().text, u"新密码与确认密码不一致"_s);
        EXPECT_TRUE(dialog.isVisible());
        // The new password also goes in as the old one, which is wrong while the store still holds
        // old.
        setFields(dialog, fresh, fresh, fresh);
        pressEnter(dialog, edit);
        EXPECT_EQ(ui_.lastMessage().text, u"原密码输入错误"_s);
        EXPECT_EQ(fields(dialog), (QStringList{QString(), QString(), QString()}));
        EXPECT_TRUE(dialog.isVisible());
        setFields(dialog, old, fresh, fresh);
        pressEnter(dialog, edit);
        EXPECT_EQ(ui_.lastMessage().text, u"密码修改成功"_s);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(VerifyPassword(fresh, std::nullopt).accepted);
        EXPECT_FALSE(VerifyPassword(old, std::nullopt).accepted);
    }

    // Taken after the loop, whose passes changed the row and left messages. The endings below may
    // add to neither.
    const QString before = stored();
    const qsizetype messages = ui_.messages().size();
    const QList<std::function<void(CModifyPassWd &)>> endings = {
        [](CModifyPassWd &d) { QTest::keyClick(Find(d, "confirmEdit"), Qt::Key_Escape); },
        [](CModifyPassWd &d) { Click(d, "closeButton"); },
        [](CModifyPassWd &d) {
            // With the focus here, Enter has to close the dialog and not run the change as it does
            // in the fields.
            Find<QPushButton>(d, "closeButton")->setFocus();
            QTest::keyClick(Find<QPushButton>(d, "closeButton"), Qt::Key_Return);
        },
        [](CModifyPassWd &d) { d.close(); },
    };
    for (const auto &end : endings) {
        CModifyPassWd dialog(std::nullopt);
        dialog.show();
        // pw3 is the current password after three passes, so the fields hold a change that would
        // succeed if an ending ran it.
        setFields(dialog, u"pw3"_s, u"new1"_s, u"new1"_s);
        end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ui_.messages().size(), messages);
    EXPECT_EQ(stored(), before);
}

TEST_F(PasswordChange, MenuItemOpensTheDialogAndTheNextLoginWantsTheNewPassword) {
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"old1"_s), 0);
    auto login = [](const QString &password) {
        // Captures the password by value, because the script runs after login has returned.
        return [password](QDialog &dialog) {
            Find(dialog, "passwordEdit")->setText(password);
            Click(dialog, "okButton");
            return dialog.result();
        };
    };
    {
        ui_.answerModal(login(u"old1"_s));
        CVANTApp app({TestInstanceName(), std::nullopt});
        ASSERT_TRUE(app.InitInstance());
        // The change takes place inside trigger(), so this script and the answer to its message
        // are both queued before it.
        ui_.answerModal([](QDialog &dialog) {
            Find(dialog, "oldPasswordEdit")->setText(u"old1"_s);
            Find(dialog, "newPasswordEdit")->setText(u"new1"_s);
            Find(dialog, "confirmEdit")->setText(u"new1"_s);
            Click(dialog, "changeButton");
            return dialog.result();
        });
        ui_.answerMessage();
        app.mainFrame()->modifyPasswordAction()->trigger();
        EXPECT_EQ(ui_.messages(), QStringList{u"密码修改成功"_s});
    }
    // The dialog stays open after the refused old password, so one script makes both attempts.
    ui_.answerModal([](QDialog &dialog) {
        Find(dialog, "passwordEdit")->setText(u"old1"_s);
        Click(dialog, "okButton");
        EXPECT_TRUE(dialog.isVisible());
        Find(dialog, "passwordEdit")->setText(u"new1"_s);
        Click(dialog, "okButton");
        return dialog.result();
    });
    ui_.answerMessage();
    CVANTApp next({TestInstanceName(), std::nullopt});
    EXPECT_TRUE(next.InitInstance());
    // The success message of the first program is still in the list, hence last().
    EXPECT_EQ(ui_.messages().last(), u"密码错误"_s);
}

} // namespace
