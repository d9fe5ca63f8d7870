#include "WorkArea.h"

#include "MainFrame.h"
#include "NavigationPanel.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "WindowMessages.h"
#include "WorkForms.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

CWelcomDlg::CWelcomDlg(QWidget *parent) : QFrame(parent), picture_(&WelcomePicture) {
    setObjectName(QStringLiteral("welcomePage"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void CWelcomDlg::paintEvent(QPaintEvent *event) {
    {
        QPainter painter(this);
        const QPixmap &picture = picture_.at(devicePixelRatioF());
        PaintPattern(painter, picture, rect());
        // A page larger than the picture (the title bar of a window manager is fewer
        // device-independent pixels high on a screen of scale 1.5 or 2, so the work area is
        // higher) continues the picture's last row and column instead of showing its top or its
        // left side again.
        const QSize size = picture.deviceIndependentSize().toSize();
        const qreal ratio = picture.devicePixelRatio();
        const QRect lastRow(0, qFloor((size.height() - 1) * ratio), picture.width(), 1);
        const QRect lastColumn(qFloor((size.width() - 1) * ratio), 0, 1, picture.height());
        if (height() > size.height())
            painter.drawPixmap(QRect(0, size.height(), size.width(), height() - size.height()),
                               picture, lastRow);
        if (width() > size.width())
            painter.drawPixmap(QRect(size.width(), 0, width() - size.width(), size.height()),
                               picture, lastColumn);
        if (height() > size.height() && width() > size.width())
            painter.fillRect(
                QRect(size.width(), size.height(), width() - size.width(),
                      height() - size.height()),
                picture.toImage().pixelColor(picture.width() - 1, picture.height() - 1));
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
    QWidget *shown = forms_[formIndex];
    shown->show();
    for (int i = 0; i < kFormCount; ++i) {
        if (i != formIndex)
            forms_[i]->hide();
    }
    // The keyboard works in the form shown: the focus goes to its first control, unless it is
    // in the form already.
    QWidget *focus = window()->focusWidget();
    if (!focus || !shown->isAncestorOf(focus)) {
        if (QWidget *first = FirstTabStop(shown))
            first->setFocus(Qt::OtherFocusReason);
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
