// The password change dialog: checks the old password as the login does and stores the hash
// form of the new one. Its messages have an empty caption. Enter does what "确定" does; Escape,
// "关闭" and the close box end it without a change.
#pragma once

#include "UserPassword.h"

#include <QDialog>
#include <memory>

namespace Ui {
class CModifyPassWd;
}

class CModifyPassWd : public QDialog {
    Q_OBJECT
public:
    explicit CModifyPassWd(const LegacyScrambleSettings &legacy, QWidget *parent = nullptr);
    ~CModifyPassWd() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onChange();

    std::unique_ptr<Ui::CModifyPassWd> ui_;
    LegacyScrambleSettings legacy_;
};
