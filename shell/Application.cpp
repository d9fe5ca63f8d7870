#include "Application.h"

#include "LocalStore.h"
#include "LoginDialogs.h"
#include "MainFrame.h"
#include "ModifyPasswordDialog.h"
#include "Pictures.h"
#include "StoreMessages.h"
#include "Toolkit.h"
#include "XDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

StartupOptions StartupOptions::Deployed() {
    return {QString::fromUtf16(kInstanceName), ConfiguredLegacyScramble()};
}

CVANTApp::CVANTApp(StartupOptions options) : options_(std::move(options)) {}

CVANTApp::~CVANTApp() = default;

bool CVANTApp::stop(int exitCode) {
    exitCode_ = exitCode;
    return false;
}

bool CVANTApp::InitInstance() {
    if (instance_.claim(options_.instanceName) == SingleInstance::Claim::AlreadyRunning) {
        ShowMessage(nullptr, u"客户端已经启动"_s, Caption::none());
        return stop(0);
    }

    // Without its data file the tool has nothing to work on. A file that is no data file of this
    // program (empty, another kind of file, a database without its tables) is told as such:
    // never the set-up over it.
    switch (CheckStoreFile()) {
    case StoreFileState::Ready:
        break;
    case StoreFileState::Missing:
        ShowMessage(nullptr, MissingStoreText(StoreFolder()), Caption::none());
        return stop(1);
    case StoreFileState::NotDataFile:
        ShowMessage(nullptr, NotDataFileText(StoreFolder()), Caption::none());
        return stop(1);
    case StoreFileState::Busy:
        ShowMessage(nullptr, StoreFaultText(StoreFault::Busy), Caption::none());
        return stop(1);
    case StoreFileState::Unreadable:
        ShowMessage(nullptr, StoreFaultText(StoreFault::Unreadable), Caption::none());
        return stop(1);
    }

    StoreFault fault = StoreFault::None;
    switch (HasStoredUser(&fault)) {
    case 0: {
        CSetupDlg setup;
        if (RunModal(setup) != QDialog::Accepted)
            return stop(0);
        // Without its user row every later write of the tool would fail as well.
        if (!setup.userStored()) {
            ShowMessage(nullptr, u"数据打开异常!!!"_s, Caption::none());
            return stop(1);
        }
        break;
    }
    case 1: {
        CLoginDlg login(options_.legacy);
        if (RunModal(login) != QDialog::Accepted)
            return stop(0);
        break;
    }
    default:
        ShowMessage(nullptr, StoreFaultText(fault), Caption::none());
        return stop(1);
    }

    {
        // The six forms read their tables one after the other: behind another program's lock
        // they give up together after one wait, and the failure is told once.
        SharedStoreWait oneWait;
        StoreReadFailureToldOnce toldOnce;
        frame_ = std::make_unique<CMainFrame>();
    }
    CMainFrame *frame = frame_.get();
    connect(frame->modifyPasswordAction(), &QAction::triggered, this,
            Guarded(frame, [this] { OnModifyPassword(); }));
    connect(frame->aboutAction(), &QAction::triggered, this,
            Guarded(frame, [this] { OnAppAbout(); }));
    frame->show();
    frame->repaint();
    exitCode_ = 0;
    return true;
}

void CVANTApp::OnModifyPassword() {
    CModifyPassWd dialog(options_.legacy, frame_.get());
    RunModal(dialog);
}

void CVANTApp::OnAppAbout() {
    CAboutDlg about(frame_.get());
    RunModal(about);
}

void SetUpApplication(QApplication &app) {
    // The dialog font of the layouts, with the Chinese face for the characters it lacks.
    QFont::insertSubstitutions(u"MS Shell Dlg"_s, {u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s});
    app.setWindowIcon(ApplicationIcon());
    app.setApplicationName(u"TOLVA-TOOL"_s);
    // Qt's standard texts (message box buttons, file dialogs) in Chinese; English when the
    // translations are not installed.
    InstallQtTranslations();
}
