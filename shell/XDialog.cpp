/*
 * Gives the light dialogs their background through the palette and fills the about box from its
 * generated form.
 */
#include "XDialog.h"

#include "LoginDialogs.h"
#include "Pictures.h"
#include "ui_AboutDialog.h"

CXDialog::CXDialog(QWidget *parent) : QDialog(parent) {}

void CXDialog::initDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kDialogBackground));
    setPalette(palette);
    setAutoFillBackground(true);
}

CAboutDlg::CAboutDlg(QWidget *parent) : CXDialog(parent), ui_(std::make_unique<Ui::CAboutDlg>()) {
    ui_->setupUi(this);
    SetModalDialogFrame(this);
    initDialog();
    ui_->iconLabel->setPixmap(ApplicationIcon().pixmap(32, 32));
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::CAboutDlg to delete it, and the header
// only declares it.
CAboutDlg::~CAboutDlg() = default;
