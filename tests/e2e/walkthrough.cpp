// Walks through the installer's wizard as a user would, saving a screenshot of every page
// and of the cancel question, and cancels before anything is installed.
//   walkthrough.exe <setup.exe> <folder for the screenshots>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "tests/common/screenshot.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 30000;

bool shoot(const std::string& folder, const char* name) {
    pause(700);  // let the page paint
    std::string path = folder + "\\" + name + ".png";
    bool ok = saveScreenshot(path);
    printf("walkthrough: %s %s\n", ok ? "saved" : "could not save", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: walkthrough setup.exe folder\n");
        return 2;
    }
    std::string folder = argv[2];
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
            return 1;
        }
        if (page.kind == kUserDetails) {
            HWND window = currentPage(sheet);
            setControlText(window, 606, "Ada Lovelace");
            setControlText(window, 608, "ada@example.org");
        }
        shoot(folder, page.name);
        if (page.kind != kProxy) pressSheetButton(sheet, 0x3024);
    }
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup.waitForMessageBox(kWait);
    if (!box) {
        fprintf(stderr, "walkthrough: no cancel question\n");
        return 1;
    }
    shoot(folder, "page5-cancel-question");
    answerMessageBox(box, IDYES);
    if (!setup.waitForExit(kWait)) {
        fprintf(stderr, "walkthrough: the installer did not end after cancelling\n");
        return 1;
    }
    printf("walkthrough: cancelled before installing; nothing was installed\n");
    return 0;
}
