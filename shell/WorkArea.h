// The right pane of the main window: the welcome page and the six work forms, all created with
// the pane and kept until it goes; switching only shows and hides them.
#pragma once

#include "Pictures.h"

#include <QFrame>
#include <array>

class CWelcomDlg : public QFrame {
    Q_OBJECT
public:
    explicit CWelcomDlg(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ScreenPicture picture_;
};

class CSubView : public QWidget {
    Q_OBJECT
public:
    explicit CSubView(QWidget *parent);

    QWidget *form(int formIndex) const;
    CWelcomDlg *welcomePage() const { return welcome_; }
    // MSG_SWITCH_FORM: shows form i (and tells the navigation view), or the welcome page for an
    // index outside 0 to 5.
    void onSwitchForm(int wParam, int formIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CWelcomDlg *welcome_;
    std::array<QWidget *, 6> forms_{};
};
