// The main window: a fixed 905 x 660 window at (50, 50) with the menu, a two-tone band along
// the top, the navigation column on the left, a two-tone divider and the work area.
#pragma once

#include <QList>
#include <QMainWindow>

class CSubView;
class CVANTView;
class QAction;

// Lays out the panes of the main window with fixed, immovable dividers: a 6-pixel band along
// the top, the 100-pixel navigation column, a 6-pixel divider and the work area. Each divider
// is painted in two halves, light then purple.
class CMySplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDivider = 6;
    static constexpr int kNavigationWidth = 100;

    CMySplitter(QWidget *parent, QWidget *navigation, QWidget *work);

    QRect topBand() const;
    QRect verticalDivider() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *navigation_;
    QWidget *work_;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kLeft = 50;
    static constexpr int kTop = 50;
    static constexpr int kWidth = 905;
    static constexpr int kHeight = 660;

    CMainFrame();

    // The panes, as the main window keeps them.
    CVANTView *navigationView() const { return navigationView_; }
    CSubView *workArea() const { return workArea_; }

    QAction *modifyPasswordAction() const { return modifyPasswordAction_; }
    QAction *exitAction() const { return exitAction_; }
    // "联行号更新": the bank directory update from a text file.
    QAction *updateBankDirectoryAction() const { return updateBankDirectoryAction_; }
    // "数据恢复": the kept copies, and putting one back.
    QAction *restoreDataAction() const { return restoreDataAction_; }
    QAction *aboutAction() const { return aboutAction_; }
    // The menu entries that show each work form, with the keys Ctrl+1 to Ctrl+6 in the order of
    // the navigation buttons: the keyboard's way to the forms.
    QAction *formAction(int formIndex) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeWindow();

    CVANTView *navigationView_;
    CSubView *workArea_;
    QAction *modifyPasswordAction_;
    QAction *exitAction_;
    QAction *updateBankDirectoryAction_;
    QAction *restoreDataAction_;
    QAction *aboutAction_;
    QList<QAction *> formActions_;
};
