#include "MainFrame.h"

#include "DataRestoreDialog.h"
#include "NavigationPanel.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "UpdateBankDirectory.h"
#include "WorkArea.h"
#include "WorkForms.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPainter>

using namespace Qt::StringLiterals;

CMySplitter::CMySplitter(QWidget *parent, QWidget *navigation, QWidget *work)
    : QWidget(parent), navigation_(navigation), work_(work) {
    navigation_->setParent(this);
    work_->setParent(this);
    setCursor(Qt::ArrowCursor);
}

QRect CMySplitter::topBand() const {
    return QRect(0, 0, width(), kDivider);
}

QRect CMySplitter::verticalDivider() const {
    return QRect(kNavigationWidth, kDivider, kDivider, height() - kDivider);
}

void CMySplitter::resizeEvent(QResizeEvent *) {
    navigation_->setGeometry(0, kDivider, kNavigationWidth, height() - kDivider);
    const int workLeft = kNavigationWidth + kDivider;
    work_->setGeometry(workLeft, kDivider, width() - workLeft, height() - kDivider);
}

void CMySplitter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // A horizontal bar is split at its vertical middle, a vertical bar at its horizontal middle.
    const QRect band = topBand();
    painter.fillRect(QRect(band.left(), band.top(), band.width(), band.height() / 2),
                     QColor(kDividerLight));
    painter.fillRect(QRect(band.left(), band.top() + band.height() / 2, band.width(),
                           band.height() - band.height() / 2),
                     QColor(kDividerDark));
    const QRect bar = verticalDivider();
    painter.fillRect(QRect(bar.left(), bar.top(), bar.width() / 2, bar.height()),
                     QColor(kDividerLight));
    painter.fillRect(
        QRect(bar.left() + bar.width() / 2, bar.top(), bar.width() - bar.width() / 2, bar.height()),
        QColor(kDividerDark));
}

CMainFrame::CMainFrame()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint) {
    setObjectName(u"CMainFrame"_s);
    setWindowTitle(u"TOLVA企业网上银行客户工具软件"_s);
    setWindowIcon(ApplicationIcon());

    QMenu *file = menuBar()->addMenu(u"文件(&F)"_s);
    modifyPasswordAction_ = file->addAction(u"密码修改"_s);
    modifyPasswordAction_->setObjectName(u"modifyPasswordAction"_s);
    exitAction_ = file->addAction(u"退出(&X)"_s);
    exitAction_->setObjectName(u"exitAction"_s);
    // The forms, as the navigation buttons show them, for the keyboard.
    QMenu *forms = menuBar()->addMenu(u"视图(&V)"_s);
    forms->setObjectName(u"formsMenu"_s);
    for (int i = 0; i < kFormCount; ++i) {
        QAction *action = forms->addAction(WorkFormName(i));
        action->setObjectName(u"formAction%1"_s.arg(i));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        action->setShortcutContext(Qt::WindowShortcut);
        // What a click on the form's navigation button does.
        connect(action, &QAction::triggered, this,
                Guarded(this, [this, i] { navigationView_->panel()->navigate(i); }));
        formActions_.append(action);
    }
    QMenu *service = menuBar()->addMenu(u"客户服务"_s);
    updateBankDirectoryAction_ = service->addAction(u"联行号更新"_s);
    updateBankDirectoryAction_->setObjectName(u"updateBankDirectoryAction"_s);
    updateBankDirectoryAction_->setStatusTip(u"更新联行号"_s);
    restoreDataAction_ = service->addAction(u"数据恢复"_s);
    restoreDataAction_->setObjectName(u"restoreDataAction"_s);
    restoreDataAction_->setStatusTip(u"恢复导入、删除或修改之前的数据"_s);
    QMenu *help = menuBar()->addMenu(u"帮助(&H)"_s);
    aboutAction_ = help->addAction(u"关于 (&A)..."_s);
    aboutAction_->setObjectName(u"aboutAction"_s);
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);
    // The directory update belongs to no work form: it runs whichever form is shown.
    connect(updateBankDirectoryAction_, &QAction::triggered, this,
            Guarded(this, [this] { UpdateBankDirectory(this); }));

    // A restore shows at once in the form that lists the table.
    connect(restoreDataAction_, &QAction::triggered, this, Guarded(this, [this] {
                CSJHF dialog(
                    [this](KeptTable table) {
                        if (const int index = WorkFormOfTable(table); index >= 0)
                            ReloadWorkForm(workArea_->form(index));
                    },
                    this);
                RunModal(dialog);
            }));

    // The panes: the main window keeps the navigation view and the work area.
    navigationView_ = new CVANTView(nullptr);
    workArea_ = new CSubView(nullptr);
    setCentralWidget(new CMySplitter(this, navigationView_, workArea_));
    ShowKeyboardFocus(this);
    placeWindow();
}

QAction *CMainFrame::formAction(int formIndex) const {
    return formActions_.value(formIndex);
}

void CMainFrame::placeWindow() {
    // The outer size is fixed; the window's own size is what remains inside its frame.
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(QSize(kWidth, kHeight) - frame);
    move(kLeft, kTop);
}

void CMainFrame::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    // Under a window manager the frame is known only once the window is shown: the manager
    // wraps it and moves it inside its frame. The outer size is then made right at once.
    if (frameGeometry().size() != QSize(kWidth, kHeight))
        placeWindow();
}

void CMainFrame::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    if (frameGeometry().size() != QSize(kWidth, kHeight) || pos() != QPoint(kLeft, kTop))
        placeWindow();
}

void CMainFrame::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        placeWindow();
    else if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    bool confirmed = false;
    RunGuarded(this, [&] {
        // Leaving loses nothing (every change is stored when it is made): Enter answers 确定,
        // Escape and the close box 取消.
        confirmed = ShowMessage(this, u"确定退出网上银行工具？"_s, Caption::of(u"退出程序"_s),
                                MessageButtons::OkCancel, MessageResult::Ok) == MessageResult::Ok;
    });
    if (confirmed)
        event->accept();
    else
        event->ignore();
}
