// The whole job as a user sees it: installs through the wizard, then removes the product
// with the command of its Uninstall entry, saving a screenshot of every page, the progress
// dialog, the final message and the uninstaller's questions, and printing what was
// installed (files with sizes, the Uninstall entry, the shortcut) and whether the registry
// and the files are back as before once it is removed.
//   walkthrough.exe <setup.exe> <folder for the screenshots>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/folders.h"
#include "tests/common/registry.h"
#include "tests/common/regsnap.h"
#include "tests/common/screenshot.h"
#include "tests/e2e/ui.h"
#include "windows/progress.h"

namespace {

const DWORD kWait = 30000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";

bool shoot(const std::string& folder, const char* name, DWORD settle = 700) {
    pause(settle);  // let the window paint
    std::string path = folder + "\\" + name + ".png";
    bool ok = saveScreenshot(path);
    printf("walkthrough: %s %s\n", ok ? "saved" : "could not save", path.c_str());
    return ok;
}

// Files by path -> size, in the folders an installation writes to.
typedef std::map<std::string, unsigned long long> FileSizes;

void listFiles(const std::string& dir, bool recurse, FileSizes& files) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = dir + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recurse) listFiles(path, true, files);
            continue;
        }
        files[path] = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string folderPath(int csidl) {
    char dir[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, dir, csidl, FALSE);
    return dir;
}

FileSizes takeFiles(const std::string& installDir) {
    FileSizes files;
    listFiles(windowsDirectory(), false, files);
    listFiles(systemDirectory(), false, files);
    listFiles(folderPath(CSIDL_DESKTOPDIRECTORY), false, files);
    if (!installDir.empty()) listFiles(installDir, true, files);
    return files;
}

// Prints the files that are new or of another size; returns how many.
int printFileChanges(const FileSizes& before, const FileSizes& after, bool removed) {
    const char* indent = "  ";
    int count = 0;
    for (const auto& file : after) {
        auto old = before.find(file.first);
        if (old != before.end() && old->second == file.second) continue;
        const std::string& path = file.first;
        bool uninstaller = path.size() >= 24 &&
                           lstrcmpiA(path.c_str() + path.size() - 24, "PhoneMosselUninstall.exe") == 0;
        printf("%s%-60s %10llu bytes%s\n", indent, path.c_str(), file.second,
               old != before.end() ? " (replaced)"
               : uninstaller && removed ? " (deletes itself at the next restart)" : "");
        ++count;
    }
    for (const auto& file : before) {
        if (!after.count(file.first)) {
            printf("%s%-60s gone\n", indent, file.first.c_str());
            ++count;
        }
    }
    return count;
}

void printUninstallEntry() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        printf("walkthrough: no Uninstall entry\n");
        return;
    }
    printf("walkthrough: the Uninstall entry HKLM\\%s:\n", kUninstallKey);
    char name[256];
    BYTE data[2048];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name, size = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        data[size] = 0;
        if (type == REG_DWORD && size == 4) {
            DWORD value;
            CopyMemory(&value, data, sizeof value);
            printf("  %-22s REG_DWORD %lu\n", name, static_cast<unsigned long>(value));
        } else {
            std::string kind = type == REG_SZ ? "REG_SZ" : "type " + std::to_string(type);
            printf("  %-22s %s %s\n", name, kind.c_str(), reinterpret_cast<const char*>(data));
        }
    }
    RegCloseKey(key);
}

// Where a shortcut leads: its target, arguments and working folder.
void printShortcut(const std::string& path) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char target[MAX_PATH] = "", arguments[MAX_PATH] = "", folder[MAX_PATH] = "";
            link->GetPath(target, MAX_PATH, nullptr, 0);
            link->GetArguments(arguments, MAX_PATH);
            link->GetWorkingDirectory(folder, MAX_PATH);
            printf("walkthrough: the shortcut %s\n  target %s\n  arguments \"%s\"\n  start in %s\n",
                   path.c_str(), target, arguments, folder);
        }
        file->Release();
    }
    link->Release();
}

// A window text read without a message: the installer does not answer messages while it
// installs, and not at all while it is held still.
std::string storedText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool isProgressDialog(HWND window) {
    return GetDlgItem(window, kProgressBarId) && GetDlgItem(window, kProgressStatusId);
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findProgress(HWND window, LPARAM parameter) {
    Search* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window) && isProgressDialog(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findProgressDialog(DWORD process) {
    Search search = {process, nullptr};
    EnumWindows(findProgress, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Holds the installer still (its threads suspended) and lets it run in short slices, so
// that the progress dialog, on screen for a moment only, can be read and shot at each step.
class Stepper {
public:
    explicit Stepper(DWORD process) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        THREADENTRY32 entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != process) continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (thread) threads_.push_back(thread);
        }
        CloseHandle(snapshot);
        hold();
    }
    ~Stepper() {
        if (held_) release();
        for (HANDLE thread : threads_) CloseHandle(thread);
    }
    Stepper(const Stepper&) = delete;
    Stepper& operator=(const Stepper&) = delete;

    void hold() {
        for (HANDLE thread : threads_) SuspendThread(thread);
        held_ = true;
    }
    void release() {
        for (HANDLE thread : threads_) ResumeThread(thread);
        held_ = false;
    }
    // Lets the installer run for about a millisecond.
    void slice() {
        release();
        Sleep(1);
        hold();
    }

private:
    std::vector<HANDLE> threads_;
    bool held_ = false;
};

// Follows the progress dialog from its first sight to its end: every status text it shows,
// in order, and a screenshot of it at work.
void watchProgress(SetupProcess& setup, const std::string& folder) {
    HWND dialog = nullptr;
    DWORD start = GetTickCount();
    while (!dialog && GetTickCount() - start < kWait && !setup.findMessageBox()) {
        dialog = findProgressDialog(setup.id());
        if (!dialog) Sleep(1);
    }
    if (!dialog) {
        printf("walkthrough: the progress dialog was not seen\n");
        return;
    }
    Stepper installer(setup.id());
    printf("walkthrough: the progress dialog \"%s\" appeared\n", storedText(dialog).c_str());
    std::string last;
    int seen = 0;
    for (start = GetTickCount(); IsWindow(dialog) && GetTickCount() - start < kWait; installer.slice()) {
        std::string status = storedText(GetDlgItem(dialog, kProgressStatusId));
        if (status.empty() || status == last) continue;
        printf("walkthrough: progress \"%s\"\n", status.c_str());
        last = status;
        // Under Wine, what the installer draws reaches the screen only when it next handles
        // messages, which it does not do while it installs: the picture shows the dialog
        // as it first appeared, and the statuses are read from the control itself.
        if (++seen == 1) shoot(folder, "page6-progress", 300);
    }
}

bool walkWizard(SetupProcess& setup, HWND sheet, const std::string& folder, std::string* installDir) {
    const struct {
        PageKind kind;
        const char* name;
    } pages[] = {{kLicence, "page1-licence"},
                 {kUserDetails, "page2-user-details"},
                 {kInstallOptions, "page3-install-options"},
                 {kProxy, "page4-proxy"}};
    for (const auto& page : pages) {
        if (!waitForPage(sheet, page.kind, kWait)) {
            fprintf(stderr, "walkthrough: the %s page did not appear\n", page.name);
            return false;
        }
        HWND window = currentPage(sheet);
        if (page.kind == kUserDetails) {
            setControlText(window, UserDetailsPage::kFullNameEdit, "Ada Lovelace");
            setControlText(window, UserDetailsPage::kEmailEdit, "ada@example.org");
        }
        if (page.kind == kInstallOptions) *installDir = controlText(window, InstallOptionsPage::kPathEdit);
        shoot(folder, page.name);
        if (page.kind != kProxy) pressSheetButton(sheet, kSheetNext);
    }
    // The cancel question, answered No: the wizard stays.
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup.waitForMessageBox(kWait);
    if (!box) {
        fprintf(stderr, "walkthrough: no cancel question\n");
        return false;
    }
    shoot(folder, "page5-cancel-question");
    answerMessageBox(box, IDNO);
    waitForClose(box, kWait);
    pressSheetButton(sheet, kSheetFinish);
    return true;
}

// Runs the stored removal command as Windows would, answering as a user: Yes, then OK.
bool removeWithUninstaller(const std::string& folder) {
    std::string command = stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    if (command.empty()) {
        fprintf(stderr, "walkthrough: no UninstallString to remove with\n");
        return false;
    }
    printf("walkthrough: removing with %s\n", command.c_str());
    SetupProcess uninstaller;
    if (!uninstaller.startCommandLine(command)) {
        fprintf(stderr, "walkthrough: cannot start the uninstaller\n");
        return false;
    }
    const char* shots[] = {"uninstall1-question", "uninstall2-message"};
    for (const char* shot : shots) {
        HWND box = uninstaller.waitForMessageBox(60000);
        if (!box) break;
        printf("walkthrough: the uninstaller says \"%s\"\n", messageBoxText(box).c_str());
        shoot(folder, shot);
        bool question = GetDlgItem(box, IDYES) != nullptr;
        answerMessageBox(box, question ? IDYES : IDOK);
        waitForClose(box, 60000);
        if (!question) break;
    }
    DWORD code = 1;
    bool ended = uninstaller.waitForExit(kWait, &code);
    printf("walkthrough: the uninstaller ended with code %lu\n", static_cast<unsigned long>(code));
    return ended && code == 0;
}

// What a removal leaves by design until the next restart: the uninstaller's own deletion
// (it cannot delete itself while it runs) and the keys Windows keeps for such deletions.
bool keptUntilRestart(const std::string& entry) {
    return entry.find("PENDINGFILERENAMEOPERATIONS") != std::string::npos ||
           entry == keyEntry("HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\"
                             "FileRenameOperations");
}

bool printRegistryComparison(const RegistrySnapshot& before, const RegistrySnapshot& after) {
    int unexpected = 0, kept = 0;
    std::vector<RegistryChange> changes = compareSnapshots(before, after);
    for (const RegistryChange& change : changes) {
        if (keptUntilRestart(change.entry)) {
            ++kept;
            continue;
        }
        if (!unexpected++) printf("registry: differences after the removal:\n");
        printf("  %s\n    before: %s\n    after:  %s\n", change.entry.c_str(),
               change.before.empty() ? "(none)" : change.before.c_str(),
               change.after.empty() ? "(none)" : change.after.c_str());
    }
    if (unexpected) return false;
    if (kept) {
        printf("registry: as before (apart from %d entr%s for the uninstaller's deletion at the "
               "next restart, kept by design)\n", kept, kept == 1 ? "y" : "ies");
    } else {
        printf("registry: as before\n");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: walkthrough setup.exe folder\n");
        return 2;
    }
    std::string folder = argv[2];
    CoInitialize(nullptr);
    RegistrySnapshot registryBefore = takeSnapshot();
    FileSizes filesBefore = takeFiles("");

    SetupProcess setup;
    if (!setup.start(argv[1])) {
        fprintf(stderr, "walkthrough: cannot start %s\n", argv[1]);
        return 1;
    }
    HWND sheet = setup.waitForWizard(kWait);
    if (!sheet) {
        HWND box = setup.findMessageBox();
        fprintf(stderr, "walkthrough: no wizard appeared%s%s\n", box ? "; the installer says: " : "",
                box ? messageBoxText(box).c_str() : "");
        if (box) shoot(folder, "message");
        return 1;
    }
    std::string installDir;
    if (!walkWizard(setup, sheet, folder, &installDir)) return 1;
    watchProgress(setup, folder);
    HWND box = setup.waitForMessageBox(60000);
    if (!box) {
        fprintf(stderr, "walkthrough: no final message\n");
        return 1;
    }
    std::string message = messageBoxText(box);
    printf("walkthrough: the installer says \"%s\"\n", message.c_str());
    shoot(folder, "page7-message");
    answerMessageBox(box, IDOK);
    DWORD code = 1;
    setup.waitForExit(kWait, &code);
    printf("walkthrough: setup.exe ended with code %lu\n", static_cast<unsigned long>(code));
    if (code != 0 || message.find("Installation complete.") != 0) return 1;

    printf("walkthrough: installed into %s; new files:\n", installDir.c_str());
    FileSizes filesInstalled = takeFiles(installDir);
    printFileChanges(filesBefore, filesInstalled, false);
    printUninstallEntry();
    for (const auto& file : filesInstalled) {
        const std::string& path = file.first;
        if (!filesBefore.count(path) && path.size() > 4 &&
            lstrcmpiA(path.c_str() + path.size() - 4, ".lnk") == 0)
            printShortcut(path);
    }

    if (!removeWithUninstaller(folder)) return 1;
    FileSizes filesAfter = takeFiles(installDir);
    printf("files: after the removal, against before the installation:\n");
    if (printFileChanges(filesBefore, filesAfter, true) == 0) printf("  as before\n");
    bool same = printRegistryComparison(registryBefore, takeSnapshot());
    printf("walkthrough: %s\n", same ? "installed, shown and removed" : "the removal left changes");
    CoUninitialize();
    return same ? 0 : 1;
}
