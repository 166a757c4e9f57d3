// Driving setup.exe from another process, as a user would: find its windows, press its
// buttons, type into its fields, read and answer its message boxes.
#pragma once
#include <windows.h>

#include <string>

// Texts, message boxes and plain control operations: tests/common/controls.h.
#include "tests/common/controls.h"

// The ids the driver's callers name: the sheet's buttons and each page's controls.
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/user_details_page.h"

enum PageKind { kNoPage, kLicence, kNotice, kUserDetails, kInstallOptions, kProxy };

class SetupProcess {
public:
    SetupProcess() = default;
    ~SetupProcess();
    SetupProcess(const SetupProcess&) = delete;
    SetupProcess& operator=(const SetupProcess&) = delete;

    // Starts the program (ending one this object started before); false when it cannot.
    bool start(const std::string& exePath);
    // Starts a whole command line, as the shell runs a stored command.
    bool startCommandLine(const std::string& commandLine);
    // The same with a UTF-16 command line, for text outside the ANSI code page.
    bool startWideCommandLine(const std::wstring& commandLine);
    // Waits for the process to end; false on time-out (the process is then killed).
    bool waitForExit(DWORD milliseconds, DWORD* exitCode = nullptr);
    bool running() const;
    // Ends the process at once, as the task manager would.
    void terminate();
    DWORD id() const { return info_.dwProcessId; }

    // The waits return null on time-out, or as soon as the process has ended without the
    // window: an ended process shows nothing more.
    // The wizard sheet, once shown.
    HWND waitForWizard(DWORD milliseconds);
    // A message box of the process (a dialog with static text 0xFFFF).
    HWND waitForMessageBox(DWORD milliseconds);
    HWND findMessageBox() const;
    // The folder browser (a dialog with a tree of folders).
    HWND waitForFolderBrowser(DWORD milliseconds);
    // The background window of class "MOSSELSETUPWNDCLASS".
    HWND findBackground() const;
    // Any visible top-level window of the process.
    HWND findAnyWindow() const;

private:
    // A visible top-level window of the process that `match` takes.
    HWND waitForTopLevel(DWORD milliseconds, bool (*match)(HWND));
    void release();
    PROCESS_INFORMATION info_ = {};
};

// Presses a message-box button (IDOK, IDYES, IDNO, IDCANCEL).
bool answerMessageBox(HWND box, int buttonId);
// Waits until the window is gone; false on time-out.
bool waitForClose(HWND window, DWORD milliseconds);

HWND currentPage(HWND sheet);
PageKind pageKind(HWND page);
// Waits until the sheet shows a page of that kind; false on time-out or once the sheet is gone.
bool waitForPage(HWND sheet, PageKind kind, DWORD milliseconds);
// Presses a sheet button: kSheetBack, kSheetNext, kSheetFinish (wizard/sheet_buttons.h) or
// IDCANCEL. Posted, so a message box that follows does not block the caller.
void pressSheetButton(HWND sheet, int buttonId);
std::string sheetButtonText(HWND sheet, int buttonId);
bool sheetButtonVisible(HWND sheet, int buttonId);

void setControlText(HWND page, int id, const std::string& text);
// Ticks or clears a check box and tells the page, as a click would.
void setChecked(HWND page, int id, bool checked);

// Lets the other process settle after an action.
void pause(DWORD milliseconds = 200);
