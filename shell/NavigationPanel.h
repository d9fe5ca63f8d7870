// The left pane of the main window: the navigation view and, inside it, the navigation panel
// with one picture button per work form. The button of the form on display is disabled, so it
// shows its pressed picture.
#pragma once

#include "Pictures.h"
#include "XDialog.h"

#include <array>
#include <memory>

class PictureButton;
namespace Ui {
class CFormDlg;
}

class CFormDlg : public CXDialog {
    Q_OBJECT
public:
    explicit CFormDlg(QWidget *parent);
    ~CFormDlg() override;

    PictureButton *button(int formIndex) const;
    // What a click on the button of a form does (also the menu entry of the form): marks the
    // button and has the work area show the form.
    void navigate(int formIndex);
    // MSG_SWITCH_FORM: marks the button of the form shown; all six enabled for no form.
    void onSwitchForm(int wParam, int formIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markCurrent(int formIndex);

    std::unique_ptr<Ui::CFormDlg> ui_;
    std::array<PictureButton *, 6> buttons_{};
    ScreenPicture pattern_;
};

class CVANTView : public QWidget {
    Q_OBJECT
public:
    explicit CVANTView(QWidget *parent);

    CFormDlg *panel() const { return panel_; }
    // MSG_SWITCH_FORM: passed on to the panel.
    void onSwitchForm(int wParam, int formIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CFormDlg *panel_;
    ScreenPicture pattern_;
};
