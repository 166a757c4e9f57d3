/*
 * Drives a separate setup process from a test, as a user would. SetupProcess keeps the handles
 * CreateProcess fills in, and each start first ends and closes any process it started before.
 * Window lookups go through the process's visible top-level windows and keep the first one a
 * predicate accepts. The predicates tell dialogs apart by their class and child controls. The
 * waits poll every 50 ms until a window is found, the time runs out or the window can no longer
 * appear. Page helpers name the sheet's current page by a control id only that page holds. Control
 * setters send the change and then the notification real input would raise.
 */
#include "tests/e2e/ui.h"

#include <commctrl.h>
#include <prsht.h>

#include <vector>

SetupProcess::~SetupProcess() { release(); }

// Zeroing info_ afterwards is what marks "no process": running() and waitForExit() then give
// false, and id() gives 0.
void SetupProcess::release() {
    if (info_.hProcess) {
        // Ended for good before the next test copies over its file.
        if (running() && TerminateProcess(info_.hProcess, 1))
            WaitForSingleObject(info_.hProcess, 10000);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    info_ = PROCESS_INFORMATION();
}

bool SetupProcess::start(const std::string& exePath) {
    release();
    // The path is quoted so the child's first argument stays whole when the path holds spaces.
    std::string commandLine = "\"" + exePath + "\"";
    // CreateProcess may write into its command-line argument, so the text is copied into a
    // writable, NUL-terminated buffer rather than passed as c_str().
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info_) != 0;
}

bool SetupProcess::startCommandLine(const std::string& commandLine) {
    release();
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // With no application name, the program is the first token of the line, so a path with spaces
    // must be quoted by the caller.
    return CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info_) != 0;
}

bool SetupProcess::startWideCommandLine(const std::wstring& commandLine) {
    release();
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info_) != 0;
}

// The handles stay open, so running() and waitForExit() still answer afterwards. They are closed
// only by release().
void SetupProcess::terminate() {
    if (info_.hProcess) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 30000);
    }
}

bool SetupProcess::running() const {
    // A zero-length wait that times out means the handle is not yet signalled, so the process is
    // still alive.
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool SetupProcess::waitForExit(DWORD milliseconds, DWORD* exitCode) {
    if (!info_.hProcess) return false;
    // A failed wait counts as a time-out as well. Either way the process is killed so it does not
    // outlive the test.
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
        return false;
    }
    // The code is read only after the process has ended, so it is never the still-active value.
    if (exitCode) GetExitCodeProcess(info_.hProcess, exitCode);
    return true;
}

namespace {

// Carries both the query and the answer through the single LPARAM that EnumWindows passes to the
// callback.
struct Search {
    DWORD processId;
    bool (*match)(HWND);
    HWND found;
};

BOOL CALLBACK searchWindow(HWND window, LPARAM parameter) {
    Search* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Returning TRUE goes on to the next window. The FALSE below stops at the first match, so if
    // several windows match, the first one enumerated wins.
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    if (!search->match(window)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND findTopLevel(DWORD processId, bool (*match)(HWND)) {
    Search search = {processId, match, nullptr};
    EnumWindows(searchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool isWizard(HWND window) {
    // "#32770" is the dialog class. Only the wizard sheet has a child with the Next button's id.
    return windowClass(window) == "#32770" && GetDlgItem(window, kSheetNext) != nullptr;
}

bool isMessageBox(HWND window) {
    // The other two tests keep a sheet or a folder browser from passing as a message box, since
    // both are dialogs too.
    return windowClass(window) == "#32770" && GetDlgItem(window, 0xFFFF) != nullptr &&
           GetDlgItem(window, kSheetNext) == nullptr &&
           FindWindowExA(window, nullptr, "SysTreeView32", nullptr) == nullptr;
}

bool isFolderBrowser(HWND window) {
    return windowClass(window) == "#32770" && GetDlgItem(window, kSheetNext) == nullptr &&
           FindWindowExA(window, nullptr, "SysTreeView32", nullptr) != nullptr;
}

bool isBackground(HWND window) { return windowClass(window) == "MOSSELSETUPWNDCLASS"; }
bool isAnything(HWND) { return true; }

// Polls until `find` gives a window, the time is up or `ended` says that the window can no
// longer come (its process ended, its sheet closed): waiting on would only spend the time-out.
template <typename Find, typename Ended>
HWND poll(DWORD milliseconds, Find find, Ended ended) {
    DWORD start = GetTickCount();
    for (;;) {
        bool gone = ended();  // asked first: a window found after it still counts
        HWND found = find();
        if (found) return found;
        // Unsigned subtraction stays right across the tick counter's wrap. For example, start
        // 0xFFFFFF00 and now 0x100 give 0x200, which is 512 ms.
        if (gone || GetTickCount() - start > milliseconds) return nullptr;
        Sleep(50);
    }
}

}  // namespace

HWND SetupProcess::waitForTopLevel(DWORD milliseconds, bool (*match)(HWND)) {
    DWORD pid = id();
    // Stops the wait once the process has ended, since it can show no more windows.
    return poll(milliseconds, [pid, match] { return findTopLevel(pid, match); },
                [this] { return !running(); });
}

HWND SetupProcess::waitForWizard(DWORD milliseconds) { return waitForTopLevel(milliseconds, isWizard); }
HWND SetupProcess::waitForMessageBox(DWORD milliseconds) {
    return waitForTopLevel(milliseconds, isMessageBox);
}
HWND SetupProcess::waitForFolderBrowser(DWORD milliseconds) {
    return waitForTopLevel(milliseconds, isFolderBrowser);
}
HWND SetupProcess::findMessageBox() const { return findTopLevel(id(), isMessageBox); }
HWND SetupProcess::findBackground() const { return findTopLevel(id(), isBackground); }
HWND SetupProcess::findAnyWindow() const { return findTopLevel(id(), isAnything); }

bool answerMessageBox(HWND box, int buttonId) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) return false;
    // The click is posted, so the caller does not block while the process handles it. True means
    // only that the button exists.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return true;
}

HWND currentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

PageKind pageKind(HWND page) {
    if (!page) return kNoPage;
    // The first id that matches decides the kind. A page with none of these ids gives kNoPage, the
    // same as no page.
    if (GetDlgItem(page, LicencePage::kLicenceText)) return kLicence;
    if (GetDlgItem(page, NoticePage::kNoticeText)) return kNotice;
    if (GetDlgItem(page, UserDetailsPage::kFullNameEdit)) return kUserDetails;
    if (GetDlgItem(page, InstallOptionsPage::kPathEdit)) return kInstallOptions;
    if (GetDlgItem(page, ProxyPage::kHttpServer)) return kProxy;
    return kNoPage;
}

bool waitForPage(HWND sheet, PageKind kind, DWORD milliseconds) {
    auto find = [sheet, kind] {
        HWND page = currentPage(sheet);
        return pageKind(page) == kind ? page : nullptr;
    };
    // A destroyed sheet can never show the page, so the wait ends at once.
    return poll(milliseconds, find, [sheet] { return !IsWindow(sheet); }) != nullptr;
}

void pressSheetButton(HWND sheet, int buttonId) {
    // Any other id, IDCANCEL included, presses Cancel.
    int button = buttonId == kSheetBack     ? PSBTN_BACK
               : buttonId == kSheetNext   ? PSBTN_NEXT
               : buttonId == kSheetFinish ? PSBTN_FINISH
                                          : PSBTN_CANCEL;
    PostMessageA(sheet, PSM_PRESSBUTTON, button, 0);
}

std::string sheetButtonText(HWND sheet, int buttonId) {
    return windowText(GetDlgItem(sheet, buttonId));
}

bool sheetButtonVisible(HWND sheet, int buttonId) {
    HWND button = GetDlgItem(sheet, buttonId);
    return button && IsWindowVisible(button);
}

void setControlText(HWND page, int id, const std::string& text) {
    SendMessageA(GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Tell the page, as typing would.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

void setChecked(HWND page, int id, bool checked) {
    HWND box = GetDlgItem(page, id);
    SendMessageA(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK does not notify the parent, so the click notification is sent by hand.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

void pause(DWORD milliseconds) { Sleep(milliseconds); }

bool waitForClose(HWND window, DWORD milliseconds) {
    // Time is counted in 20 ms sleeps, not on the clock, so slow IsWindow calls can stretch the
    // wait. A window already gone gives true at once.
    for (DWORD waited = 0; IsWindow(window); waited += 20) {
        if (waited >= milliseconds) return false;
        Sleep(20);
    }
    return true;
}
