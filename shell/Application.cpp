#include "Application.h"

#include "LocalStore.h"
#include "LoginDialogs.h"
#include "MainFrame.h"
#include "ModifyPasswordDialog.h"
#include "Pictures.h"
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

QString MissingStoreText(const QString &folder) {
    return u"找不到数据文件BankDB.db\n查找的文件夹:%1"_s.arg(QDir::toNativeSeparators(folder));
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

    // Without its data file the tool has nothing to work on; an empty file made in its place
    // would only lead to a set-up that cannot be stored.
    if (!QFileInfo::exists(QString::fromLatin1(kStoreFileName))) {
        ShowMessage(nullptr, MissingStoreText(QDir::currentPath()), Caption::none());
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

    frame_ = std::make_unique<CMainFrame>();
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
