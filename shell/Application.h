// The application: start-up up to the shown main window, and the menu commands.
//
// Start-up, in order: refuse a second running instance ("客户端已经启动"); take the legacy
// scrambler settings; make sure that BankDB.db is there (a missing file is named with the folder
// where it was looked for, and the program ends; nothing is created); look for the stored user;
// run the first-run set-up or the login dialog (Cancel ends the program without a message); a
// store that cannot be opened or read (not a database, damaged), or a set-up whose user row
// could not be written, shows "数据打开异常!!!" and ends the program, a store still locked by
// another program after the store's busy timeout says that it is in use; then build and show
// the main window.
#pragma once

#include "SingleInstance.h"
#include "UserPassword.h"

#include <QObject>
#include <memory>

class CMainFrame;
class QApplication;

struct StartupOptions {
    QString instanceName;
    LegacyScrambleSettings legacy;

    // The deployed program's: the real instance name and the compiled-in settings.
    static StartupOptions Deployed();
};

class CVANTApp : public QObject {
    Q_OBJECT
public:
    explicit CVANTApp(StartupOptions options);
    ~CVANTApp() override;

    // Runs start-up. True when the main window is shown and the event loop may run; false when
    // the program ends here with exitCode().
    bool InitInstance();
    int exitCode() const { return exitCode_; }
    CMainFrame *mainFrame() const { return frame_.get(); }

    // Menu commands.
    void OnModifyPassword();
    void OnAppAbout();

private:
    bool stop(int exitCode);

    StartupOptions options_;
    SingleInstance instance_;
    std::unique_ptr<CMainFrame> frame_;
    int exitCode_ = 0;
};

// Program-wide settings of the window toolkit: the dialog font, the application icon and Qt's
// Chinese translations of its standard texts.
void SetUpApplication(QApplication &app);
