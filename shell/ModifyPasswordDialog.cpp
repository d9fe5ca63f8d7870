#include "ModifyPasswordDialog.h"

#include "LocalStore.h"
#include "LoginDialogs.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_ModifyPasswordDialog.h"

using namespace Qt::StringLiterals;

CModifyPassWd::CModifyPassWd(const LegacyScrambleSettings &legacy, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CModifyPassWd>()), legacy_(legacy) {
    ui_->setupUi(this);
    SetModalDialogFrame(this);
    connect(ui_->changeButton, &QPushButton::clicked, this, Guarded(this, [this] { onChange(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

CModifyPassWd::~CModifyPassWd() = default;

void CModifyPassWd::keyPressEvent(QKeyEvent *event) {
    // No button is the default one: Enter changes the password as "确定" does.
    if (ConfirmOnEnter(this, event, [this] { onChange(); }))
        return;
    QDialog::keyPressEvent(event);
}

void CModifyPassWd::onChange() {
    const QString oldPassword = ui_->oldPasswordEdit->text();
    const QString newPassword = ui_->newPasswordEdit->text();
    const QString confirmation = ui_->confirmEdit->text();
    if (newPassword.isEmpty()) {
        ShowMessage(this, u"新密码不能为空"_s, Caption::empty());
        return;
    }
    if (newPassword != confirmation) {
        ShowMessage(this, u"新密码与确认密码不一致"_s, Caption::empty());
        return;
    }
    WaitCursor wait;
    const PasswordCheck check = VerifyPassword(oldPassword, legacy_);
    wait.release();
    // A store that could not be read never compared the old password: saying it was wrong would
    // send the clerk after the wrong cause. The fields stay for another try.
    if (check.fault != StoreFault::None) {
        ShowMessage(this, StoreFaultText(check.fault), Caption::empty());
        return;
    }
    if (!check.accepted) {
        ShowMessage(this, u"原密码输入错误"_s, Caption::empty());
        ui_->oldPasswordEdit->clear();
        ui_->newPasswordEdit->clear();
        ui_->confirmEdit->clear();
        return;
    }
    const QString hash = MakePasswordHash(newPassword);
    const int result = hash.isEmpty()
                           ? -1
                           : ExecWrite(Sql::UserInfo::UpdatePassword, WriteOp::Modify,
                                       TableKind::userinfo, ValueMap{{0, hash}, {1, check.userId}});
    ShowMessage(this, result == 0 ? u"密码修改成功"_s : u"密码修改失败"_s, Caption::empty());
    accept();
}
