// The setup driver: the whole installation as the user sees it, run once by start().
#pragma once
#include <windows.h>

#include "app/command_line.h"
#include "model/context.h"

class SetupLog;
struct SetupChoices;

class SetupDriver {
public:
    explicit SetupDriver(SetupContext& context);
    SetupDriver(const SetupDriver&) = delete;
    SetupDriver& operator=(const SetupDriver&) = delete;

    // The whole run; returns the process exit code (ExitCode).
    int run();

private:
    void messageBox(HWND owner, const char* text, UINT type) const;
    // Writes to the log, and shows the text unless the run is silent; bad input is also
    // shown in a silent run, never in a very silent one.
    void report(const char* text, UINT type, bool badInput);
    int runUnattended(SetupChoices& choices);
    // A newer version installed: the wizard asks before its pages, an unattended run refuses
    // unless /ALLOWDOWNGRADE says otherwise. kExitSuccess to go on, else the exit code.
    int checkEarlierVersion(bool allowDowngrade);
    // Before the first change: the installed program must not run from the target folder,
    // and no file to replace may be held open. The wizard offers Retry and Cancel, an
    // unattended run ends "in use"; /CLOSEAPPLICATIONS first asks the program to close and
    // waits for it. An earlier installation's folder that the run leaves for another
    // (`earlierFolder`, or null) is checked the same way, since its files go too.
    // kExitSuccess to go on, else the exit code.
    int waitUntilFilesFree(const char* installPath, const char* earlierFolder);

    SetupContext& context_;
    char title_[260];
    SetupLog* log_ = nullptr;
    UiLevel ui_ = UiFull;
    bool closeApplications_ = false;
    enum { kCloseWaitMilliseconds = 30000 };
};

// The companion picture's path: `modulePath` with ".bmp" for a final ".exe" (any case).
// False when the path is too short or does not end so.
bool companionBitmapPath(const char* modulePath, char* buffer, size_t capacity);
// The success message's menu entry: the menu text without its first "&" and its last
// three characters ("..."), cut to the capacity.
void menuEntryText(const char* menuText, char* buffer, size_t capacity);
