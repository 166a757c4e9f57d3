// Starts an installer, waits for its wizard, cancels and confirms: proof that the file
// still loads and runs as a program.
//   start_cancel.exe <setup.exe, a Unix or a Windows path>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "tests/common/folders.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 60000;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: start_cancel setup.exe\n");
        return 2;
    }
    std::string path = windowsPath(argv[1]);
    SetupProcess setup;
    if (!setup.start(path)) {
        fprintf(stderr, "start_cancel: cannot start %s (error %lu)\n", path.c_str(), GetLastError());
        return 1;
    }
    HWND sheet = setup.waitForWizard(kWait);
    if (!sheet) {
        HWND box = setup.findMessageBox();
        fprintf(stderr, "start_cancel: no wizard within %lu ms%s%s\n", kWait,
                box ? "; the installer says: " : "", box ? messageBoxText(box).c_str() : "");
        return 1;
    }
    if (!waitForPage(sheet, kLicence, kWait)) {
        fprintf(stderr, "start_cancel: the wizard shows no licence page\n");
        return 1;
    }
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup.waitForMessageBox(kWait);
    if (!box) {
        fprintf(stderr, "start_cancel: no cancel question\n");
        return 1;
    }
    answerMessageBox(box, IDYES);
    if (!setup.waitForExit(kWait)) {
        fprintf(stderr, "start_cancel: the installer did not end after cancelling\n");
        return 1;
    }
    printf("start_cancel: %s showed its wizard and ended when cancelled\n", path.c_str());
    return 0;
}
