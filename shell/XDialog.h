// The base of the program's own light dialogs (the navigation panel and the about box): a
// dialog with the background colour RGB(248,242,248).
#pragma once

#include <QDialog>
#include <memory>

class CXDialog : public QDialog {
    Q_OBJECT
public:
    explicit CXDialog(QWidget *parent = nullptr);

protected:
    // Sets the background colour; called once the layout is set up.
    void initDialog();
};

namespace Ui {
class CAboutDlg;
}

// The about box: the application icon, the product name and version, one OK button.
class CAboutDlg : public CXDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
    ~CAboutDlg() override;

private:
    std::unique_ptr<Ui::CAboutDlg> ui_;
};
