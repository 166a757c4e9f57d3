// The setup driver: the whole installation as the user sees it, run once by start().
#pragma once
#include <windows.h>

#include "actions/installer.h"
#include "app/command_line.h"
#include "model/context.h"
#include "support/gdi.h"

class SetupLock;
class SetupLog;

class SetupDriver {
public:
    explicit SetupDriver(const SetupContext& context);
    ~SetupDriver();
    SetupDriver(const SetupDriver&) = delete;
    SetupDriver& operator=(const SetupDriver&) = delete;

    // The whole run; returns the process exit code (ExitCode).
    int run();

private:
    // Writes the run's choices to the /SAVEINF= file; a failure is logged, the run goes on.
    void savePresets(const InstallPlan& plan);
    // The checks before any change (one setup at a time, held by `lock` until the run ends;
    // no newer version replaced unasked; room for the temporary files), the choices the
    // switches preset, and the wizard's picture. kExitSuccess to go on, else the exit code.
    int prepare(const CommandLine& line, SetupLock& lock, InstallPlan& plan);
    // The background window and the pages; after Finish, the installation.
    int runWizard(InstallPlan& plan);
    // Shows the pages; true after Finish.
    bool showWizard(InstallPlan& plan, bool highContrast);
    // The path checked as the options page checks it, then the installation.
    int runUnattended(InstallPlan& plan);
    // The common controls registered after the first window, which does not need them
    // (unattended, before the path is checked). In the programs, that first call binds the
    // libraries that app/system_imports leaves for later: the common controls, the shell, COM.
    void startCommonControls();
    // Both routes' end: no program in the way, the installation with its progress, the report.
    int install(InstallPlan& plan);
    // Destroys the background window and the pictures, when there are any.
    void closeWindows();

    // Whether a message shows: only with the wizard. A silent run is one no one may be
    // watching (a package manager's "with progress"): its errors go to the log and the code.
    bool shows() const;
    // Writes to the log, and shows the text when shows().
    void report(const char* text, UINT type);
    // The same for a text naming a file of the command line by `ansiName`: the message box
    // names it by `wideName` where that is given (app/wide_command_line.h).
    void reportNaming(const char* text, const char* ansiName, const wchar_t* wideName, UINT type);
    // Logs the result's line and shows its message when shows() says so; returns its exit
    // code.
    int report(const InstallResult& result);
    // A newer version installed: the wizard asks before its pages, an unattended run refuses
    // unless /ALLOWDOWNGRADE says otherwise. kExitSuccess to go on, else the exit code.
    int checkEarlierVersion(bool allowDowngrade);
    // The temporary folder made when missing and checked for room. kExitSuccess to go on,
    // else kExitNoSpace.
    int checkTemporarySpace();
    // The wizard's picture, taken out of the payload into the temporary folder and loaded;
    // after the first window, which need not wait for it. None when that fails.
    void loadWizardPicture();
    // Before the first change: the installed program must not run from the target folder,
    // and no file to replace may be held open. The wizard offers Retry and Cancel, an
    // unattended run ends "in use"; /CLOSEAPPLICATIONS first asks the program to close and
    // waits for it. An earlier installation's folder that the run leaves for another
    // (`earlierFolder`, or null) is checked the same way, since its files go too.
    // kExitSuccess to go on, else the exit code.
    int waitUntilFilesFree(const char* installPath, const char* earlierFolder);

    const SetupContext& context_;
    Installer installer_;
    char title_[260];
    SetupLog* log_ = nullptr;
    UiLevel ui_ = UiFull;
    bool closeApplications_ = false;
    const char* saveInf_ = nullptr;  // /SAVEINF=: where the choices of the run go
    // The /LOADINF= and /SAVEINF= files by their UTF-16 names where the ANSI line lost
    // characters of them (wideFileName), else null.
    const wchar_t* wideLoadInf_ = nullptr;
    const wchar_t* wideSaveInf_ = nullptr;
    wchar_t wideLoadInfName_[kPathCapacity];
    wchar_t wideSaveInfName_[kPathCapacity];
    // The windows the driver owns while the wizard route runs: the background window (the
    // owner of every later window) and the pictures of the background and of the pages.
    HWND background_ = nullptr;
    GdiObject<HBITMAP> backgroundPicture_;
    GdiObject<HBITMAP> wizardPicture_;
    enum { kCloseWaitMilliseconds = 30000 };
};

// The companion picture's path: `modulePath` with ".bmp" for a final ".exe" (any case).
// False when the path is too short or does not end so.
bool companionBitmapPath(const char* modulePath, char* buffer, size_t capacity);
