/*
 * Runs the two password dialogs of start-up and supplies the dialog frame and the store fault
 * text. Each OK handler checks the fields first, works on the store under a wait cursor and
 * releases the cursor before a message opens. It then either returns, which leaves the dialog
 * open, or calls accept(). An accepted login means a verified password, but an accepted set-up
 * does not by itself mean a stored user, so the caller has to ask userStored().
 */
#include "LoginDialogs.h"

#include "Toolkit.h"
#include "ui_LoginDialog.h"
#include "ui_SetupDialog.h"

using namespace Qt::StringLiterals;

void SetModalDialogFrame(QDialog *dialog) {
    // CustomizeWindowHint drops the default decorations, so each wanted one is named.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    PlaceInDialogUnits(dialog);
    // Freezes the size reached so far, so the contents must be set up and placed before this.
    dialog->setFixedSize(dialog->size());
    ShowKeyboardFocus(dialog);
}

QString StoreFaultText(StoreFault fault) {
    // Every value but Busy gets the general text, None included, so callers test the fault first.
    return fault == StoreFault::Busy ? u"数据文件正被其他程序使用,请稍后再试"_s
                                     : u"数据打开异常!!!"_s;
}

CSetupDlg::CSetupDlg(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::CSetupDlg>()) {
    ui_->setupUi(this);
    SetModalDialogFrame(this);
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { onOk(); }));
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CSetupDlg::~CSetupDlg() = default;

void CSetupDlg::onOk() {
    const QString password = ui_->passwordEdit->text();
    if (password.isEmpty()) {
        ShowMessage(this, u"密码不能为空"_s, Caption::empty());
        return;
    }
    const QString confirmation = ui_->confirmEdit->text();
    if (confirmation.isEmpty()) {
        ShowMessage(this, u"确认密码不能为空"_s, Caption::empty());
        return;
    }
    if (password != confirmation) {
        ShowMessage(this, u"确认密码和密码输入不一致"_s, Caption::empty());
        return;
    }
    WaitCursor wait;
    StoreFault fault = StoreFault::None;
    // A result of 0 is success. A fault other than Busy goes on to accept() with userStored_
    // false; after Busy the next OK sets it anew.
    userStored_ = StoreFirstUser(QString::fromLatin1(kUserName), password, &fault) == 0;
    wait.release();
    if (fault == StoreFault::Busy) {
        ShowMessage(this, StoreFaultText(fault), Caption::empty());
        return;
    }
    // Start-up looks at the outcome: a user that could not be stored must not open the tool.
    accept();
}

CLoginDlg::CLoginDlg(const LegacyScrambleSettings &legacy, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CLoginDlg>()), legacy_(legacy) {
    ui_->setupUi(this);
    SetModalDialogFrame(this);
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { onOk(); }));
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::onOk() {
    const QString password = ui_->passwordEdit->text();
    if (password.isEmpty()) {
        ShowMessage(this, u"密码不能为空"_s, Caption::empty());
        return;
    }
    WaitCursor wait;
    const PasswordCheck check = VerifyPassword(password, legacy_);
    wait.release();
    // A store that could not be read has not refused the password.
    if (check.fault != StoreFault::None) {
        ShowMessage(this, StoreFaultText(check.fault), Caption::empty());
        return;
    }
    if (!check.accepted) {
        ShowMessage(this, u"密码错误"_s, Caption::empty());
        return;
    }
    accept();
}
