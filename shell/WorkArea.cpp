#include "WorkArea.h"

#include "MainFrame.h"
#include "NavigationPanel.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "WindowMessages.h"
#include "WorkForms.h"

#include <QKeyEvent>
#include <QPainter>

CWelcomDlg::CWelcomDlg(QWidget *parent) : QFrame(parent), picture_(&WelcomePicture) {
    setObjectName(QStringLiteral("welcomePage"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void CWelcomDlg::paintEvent(QPaintEvent *event) {
    {
        QPainter painter(this);
        PaintPattern(painter, picture_.at(devicePixelRatioF()), rect());
    }
    QFrame::paintEvent(event);
}

void CWelcomDlg::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

CSubView::CSubView(QWidget *parent) : QWidget(parent), welcome_(new CWelcomDlg(this)) {
    // The forms in the order their pages were always made; each loads its table now.
    for (const int index : {BatchTransferForm, PayrollForm, PayerAccountForm, PayeeAccountForm,
                            RemittancePurposeForm, PayrollPayeeForm}) {
        QWidget *form = CreateWorkForm(index, this);
        form->move(0, 0);
        form->hide();
        forms_[index] = form;
    }
    welcome_->move(0, 0);
    welcome_->show();
}

QWidget *CSubView::form(int formIndex) const {
    return formIndex >= 0 && formIndex < kFormCount ? forms_[formIndex] : nullptr;
}

void CSubView::onSwitchForm(int, int formIndex) {
    if (formIndex < 0 || formIndex >= kFormCount) {
        welcome_->show();
        for (QWidget *form : forms_)
            form->hide();
        return;
    }
    welcome_->hide();
    forms_[formIndex]->show();
    for (int i = 0; i < kFormCount; ++i) {
        if (i != formIndex)
            forms_[i]->hide();
    }
    const auto *frame = qobject_cast<CMainFrame *>(window());
    if (frame && frame->navigationView())
        PostSwitchForm(frame->navigationView(), 0, formIndex);
}

void CSubView::resizeEvent(QResizeEvent *) {
    // Every page fills the work area.
    welcome_->setGeometry(rect());
    for (QWidget *form : forms_)
        form->setGeometry(rect());
}
