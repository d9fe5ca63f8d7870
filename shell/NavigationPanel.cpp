#include "NavigationPanel.h"

#include "MainFrame.h"
#include "PictureButton.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "WindowMessages.h"
#include "WorkArea.h"
#include "WorkForms.h"
#include "ui_NavigationPanel.h"

#include <QKeyEvent>
#include <QPainter>

CFormDlg::CFormDlg(QWidget *parent)
    : CXDialog(parent), ui_(std::make_unique<Ui::CFormDlg>()), pattern_(&PanelPattern) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Widget); // a borderless child of the navigation view
    initDialog();
    buttons_ = {ui_->batchTransferButton, ui_->payrollButton,      ui_->payerAccountButton,
                ui_->payeeAccountButton,  ui_->payrollPayeeButton, ui_->purposeButton};
    for (int i = 0; i < kFormCount; ++i) {
        PictureButton *button = buttons_[i];
        // A button of the mouse: its picture shows no focus, so a focus on it would be unseen and
        // the next Space would switch forms. The keyboard's way to a form is its menu entry.
        button->setFocusPolicy(Qt::NoFocus);
        button->setPictures([i](qreal ratio) { return NavigationButtonPicture(i, false, ratio); },
                            [i](qreal ratio) { return NavigationButtonPicture(i, true, ratio); });
        connect(button, &PictureButton::clicked, this, Guarded(this, [this, i] { navigate(i); }));
    }
    PlaceInDialogUnits(this);
}

CFormDlg::~CFormDlg() = default;

PictureButton *CFormDlg::button(int formIndex) const {
    return formIndex >= 0 && formIndex < kFormCount ? buttons_[formIndex] : nullptr;
}

void CFormDlg::markCurrent(int formIndex) {
    for (int i = 0; i < kFormCount; ++i)
        buttons_[i]->setEnabled(i != formIndex);
}

void CFormDlg::navigate(int formIndex) {
    markCurrent(formIndex);
    // Without the main window's work area the switch goes nowhere.
    const auto *frame = qobject_cast<CMainFrame *>(window());
    if (frame && frame->workArea())
        PostSwitchForm(frame->workArea(), 0, formIndex);
}

void CFormDlg::onSwitchForm(int, int formIndex) {
    markCurrent(formIndex);
}

void CFormDlg::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    PaintPattern(painter, pattern_.at(devicePixelRatioF()), rect());
}

void CFormDlg::keyPressEvent(QKeyEvent *event) {
    // A panel inside the main window: Enter presses nothing and Escape closes nothing.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

CVANTView::CVANTView(QWidget *parent)
    : QWidget(parent), panel_(new CFormDlg(this)), pattern_(&PanelPattern) {
    panel_->move(0, 0);
    panel_->show();
}

void CVANTView::onSwitchForm(int wParam, int formIndex) {
    PostSwitchForm(panel_, wParam, formIndex);
}

void CVANTView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    PaintPattern(painter, pattern_.at(devicePixelRatioF()), rect());
}
