// The two dialogs of start-up: the first-run set-up, which stores the one user with the password
// typed twice, and the login, which asks for that password. Their messages have an empty
// caption; both end with Cancel on the cancel button, Escape and the close box. While OK works
// on the store the wait cursor shows; a store that another program keeps locked beyond the
// busy timeout is told, and the dialog stays open for another try.
#pragma once

#include "UserPassword.h"

#include <QDialog>
#include <memory>

namespace Ui {
class CLoginDlg;
class CSetupDlg;
} // namespace Ui

class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetupDlg(QWidget *parent = nullptr);
    ~CSetupDlg() override;

    // Whether OK stored the user row (false before OK, or when the write failed).
    bool userStored() const { return userStored_; }

private:
    void onOk();

    std::unique_ptr<Ui::CSetupDlg> ui_;
    bool userStored_ = false;
};

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoginDlg(const LegacyScrambleSettings &legacy, QWidget *parent = nullptr);
    ~CLoginDlg() override;

private:
    void onOk();

    std::unique_ptr<Ui::CLoginDlg> ui_;
    LegacyScrambleSettings legacy_;
};

// The window frame of the program's small modal dialogs: title bar, system menu, no resizing;
// the focused control shows its focus frame from the moment the dialog opens.
void SetModalDialogFrame(QDialog *dialog);

// What the clerk is told of a store that could not be used: "数据打开异常!!!", or, when another
// program keeps it locked, that it is in use and to try again later.
QString StoreFaultText(StoreFault fault);
