#include "wizard/install_options_page.h"

#include <shlwapi.h>

#include "model/catalogue.h"
#include "model/context.h"
#include "model/install_path.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/text.h"
#include "wizard/folder_browser.h"

namespace {

// GetTempFileNameA takes a directory of at most MAX_PATH - 14 characters.
const size_t kTestDirectoryCapacity = MAX_PATH - 14;

// "D:" names the root of D:, as the install directory does once the file names are added;
// the system would read it as the current directory of that drive.
const char* driveRootOr(const char* path, char root[4]) {
    if (!IsCharAlphaA(path[0]) || path[1] != ':' || path[2] != '\0') return path;
    root[0] = path[0];
    root[1] = ':';
    root[2] = '\\';
    root[3] = '\0';
    return root;
}

}  // namespace

InstallOptionsPage::InstallOptionsPage(HBITMAP picture, COLORREF panelColour,
                                       SetupChoices& choices)
    : WizardPanelPage(kTemplateId, picture, panelColour), choices_(choices), checkSpace_(true) {}

InstallOptionsPage::~InstallOptionsPage() {}

bool InstallOptionsPage::onInitDialog() {
    setItemMessage(kDesktopIcon, txtDesktopIcon.text());
    setItemText(kListsHeading, txtMailingLists.text());
    setItemText(kPathLabel, txtInstallPath.text());
    setItemText(kBrowse, txtBrowse.text());
    // Browse stands at the end of the label's row and ends at 275; the label stops 7 units
    // before it. The path field below keeps the page's whole width, so that the proposed
    // path shows whole at every resolution.
    int b = textWidthOf(kBrowse, txtBrowse.text(), true);
    moveControl(kBrowse, 275 - b, b);
    setControlWidth(kPathLabel, 176 - b);
    setItemText(kPathEdit, choices_.installPath);
    setCheck(kDesktopIcon, choices_.desktopIcon);
    setItemText(kFirstList, txtListWeekly.text());
    setItemText(kSecondList, txtListBestOf.text());
    setItemText(kThirdList, txtListAnnounce.text());
    setCheck(kFirstList, (choices_.mailingLists & kListWeekly) != 0);
    setCheck(kSecondList, (choices_.mailingLists & kListBestOf) != 0);
    setCheck(kThirdList, (choices_.mailingLists & kListAnnounce) != 0);
    return true;
}

int InstallOptionsPage::onSetActive() { return 0; }

void InstallOptionsPage::readControls() {
    getItemText(kPathEdit, choices_.installPath, sizeof choices_.installPath);
    choices_.desktopIcon = isChecked(kDesktopIcon);
    choices_.mailingLists = (isChecked(kFirstList) ? kListWeekly : 0u) |
                            (isChecked(kSecondList) ? kListBestOf : 0u) |
                            (isChecked(kThirdList) ? kListAnnounce : 0u);
}

bool InstallOptionsPage::onKillActive() {
    readControls();
    return false;
}

bool InstallOptionsPage::blockNext() {
    readControls();
    // Refused here rather than by the copy step, which cannot name the cause.
    char plain[kPathCapacity];
    InstallPathVerdict verdict = plainInstallPath(choices_.installPath, plain, sizeof plain);
    if (verdict == InstallPathUsable && !testInstallPath(plain)) verdict = InstallPathNotAccessible;
    if (verdict != InstallPathUsable) {
        char message[kErrorTextCapacity];
        installPathMessage(verdict, message, sizeof message);
        messageBox(message, MB_ICONHAND);
        return true;
    }
    // The plain form is what is installed into: the field shows it. The folder is the same,
    // so the space warning is no more due than it was.
    bool checkSpace = checkSpace_;
    setItemText(kPathEdit, plain);
    checkSpace_ = checkSpace;
    copyText(choices_.installPath, sizeof choices_.installPath, plain);
    if (!checkSpace_) return false;
    char root[4];
    if (requiredSpace(false) <= freeDiskSpace(driveRootOr(choices_.installPath, root))) return false;
    if (messageBox(txtLowSpaceContinue.text(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        checkSpace_ = false;
        return false;
    }
    return true;
}

bool InstallOptionsPage::onCommand(WORD code, WORD id, HWND) {
    if (id == kBrowse && code == BN_CLICKED) {
        char folder[kPathCapacity];
        folder[0] = '\0';
        if (chooseFolder(folder, window())) {
            setItemText(kPathEdit, folder);
            checkSpace_ = true;
        }
    } else if (id == kPathEdit && code == EN_CHANGE) {
        checkSpace_ = true;
    }
    return true;
}

bool InstallOptionsPage::testInstallPath(const char* path) {
    char copy[kPathCapacity];
    // The copy must hold the path, a closing backslash and the test file's name.
    if (!copyText(copy, sizeof copy, path)) return false;
    size_t length = boundedLength(copy, sizeof copy);
    if (length == 0 || copy[length - 1] != '\\') {
        if (!appendText(copy, sizeof copy, "\\")) return false;
        ++length;
    }
    if (length > kTestDirectoryCapacity) return false;

    size_t begin;
    if (copy[0] == '\\' && copy[1] == '\\') {
        const char* afterServer = length > 2 ? StrChrA(copy + 2, '\\') : nullptr;
        if (!afterServer) return false;
        begin = static_cast<size_t>(afterServer - copy) + 1;
    } else if (IsCharAlphaA(copy[0]) && copy[1] == ':' && copy[2] == '\\') {
        begin = 3;
    } else {
        return false;
    }

    bool valid = true;
    size_t firstCreated = 0, lastCreated = 0;  // positions of the cut backslashes, 0: none
    for (size_t i = begin; i < length; ++i) {
        if (copy[i] != '\\') continue;
        copy[i] = '\0';
        if (CreateDirectoryA(copy, nullptr)) {
            if (!firstCreated) firstCreated = i;
            lastCreated = i;
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            valid = false;
        }
        copy[i] = '\\';
        if (!valid) break;
    }

    // A name no file in the directory has yet: a test file left by an earlier run, or any
    // file of the user's, is neither in the way nor touched.
    if (valid) {
        char testFile[MAX_PATH];
        if (GetTempFileNameA(copy, "mos", 0, testFile)) DeleteFileA(testFile);
        else valid = false;
    }

    // Deepest first, back to the first directory this test made.
    if (firstCreated) {
        for (size_t i = lastCreated + 1; i-- > firstCreated;) {
            if (copy[i] != '\\') continue;
            copy[i] = '\0';
            RemoveDirectoryA(copy);
            copy[i] = '\\';
        }
    }
    return valid;
}
