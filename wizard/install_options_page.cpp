#include "wizard/install_options_page.h"

#include <shlwapi.h>

#include "core/catalogue.h"
#include "core/context.h"
#include "registry/regkey.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/text.h"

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

// <base>\DodazuVoze\<product>; false when it does not fit.
bool composeInstallPath(char* path, const char* base) {
    return copyText(path, kPathCapacity, base) &&
           appendPathComponent(path, kPathCapacity, "DodazuVoze\\") &&
           appendText(path, kPathCapacity, contextProductName());
}

}  // namespace

InstallOptionsPage::InstallOptionsPage(HBITMAP picture, COLORREF panelColour)
    : WizardPanelPage(kTemplateId, picture, panelColour),
      desktopIcon_(true),
      mailingLists_(kListFirstBit | kListSecondBit | kListThirdBit),
      checkSpace_(true) {
    char programFiles[kPathCapacity];
    programFiles[0] = '\0';
    RegKey key(productShortName(0));
    if (key.open(LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true) &&
        key.valueExists("ProgramFilesDir")) {
        key.readString("ProgramFilesDir", programFiles, sizeof programFiles);
    }
    key.close();
    // A program-files directory too long to hold the product's path counts as none.
    if (programFiles[0] != '\0' && composeInstallPath(installPath_, programFiles)) return;
    copyText(programFiles, sizeof programFiles, "C:");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("C:\\Program Files", &found);
    if (search != INVALID_HANDLE_VALUE) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            appendPathComponent(programFiles, sizeof programFiles, "Program Files");
        }
        FindClose(search);
    }
    if (!composeInstallPath(installPath_, programFiles)) installPath_[0] = '\0';
}

InstallOptionsPage::~InstallOptionsPage() {}

void InstallOptionsPage::copyInstallPath(char* destination, int capacity) const {
    if (capacity <= 0) return;
    lstrcpynA(destination, installPath_, capacity);
}

bool InstallOptionsPage::onInitDialog() {
    setItemMessage(kDesktopIcon, txtDesktopIcon.text);
    setItemText(kListsHeading, txtMailingLists.text);
    setItemText(kPathLabel, txtInstallPath.text);
    setItemText(kBrowse, txtBrowse.text);
    int b = static_cast<int>(textWidthInDialogUnits(txtBrowse.text, true));
    moveControl(kBrowse, 275 - b, b);
    setItemText(kPathEdit, installPath_);
    setControlWidth(kPathEdit, 176 - b);
    setCheck(kDesktopIcon, desktopIcon_);
    setItemText(kFirstList, txtListWeekly.text);
    setItemText(kSecondList, txtListBestOf.text);
    setItemText(kThirdList, txtListAnnounce.text);
    setCheck(kFirstList, (mailingLists_ & kListFirstBit) != 0);
    setCheck(kSecondList, (mailingLists_ & kListSecondBit) != 0);
    setCheck(kThirdList, (mailingLists_ & kListThirdBit) != 0);
    return true;
}

int InstallOptionsPage::onSetActive() { return 0; }

int InstallOptionsPage::nextPageId() { return productOffersFeature("news") ? 0 : 106; }

void InstallOptionsPage::readControls() {
    getItemText(kPathEdit, installPath_, sizeof installPath_);
    desktopIcon_ = isChecked(kDesktopIcon);
    mailingLists_ = (isChecked(kFirstList) ? kListFirstBit : 0) |
                    (isChecked(kSecondList) ? kListSecondBit : 0) |
                    (isChecked(kThirdList) ? kListThirdBit : 0);
}

bool InstallOptionsPage::onKillActive() {
    readControls();
    return false;
}

bool InstallOptionsPage::blockNext() {
    readControls();
    // Refused here rather than by the copy step, which cannot name the cause.
    if (!installPathLengthFits(installPath_)) {
        char limit[12];
        wsprintfA(limit, "%u", maximumInstallPathLength());
        char message[kErrorTextCapacity];
        expandMessageInto(message, sizeof message, txtPathTooLong.text, limit);
        messageBox(message, MB_ICONHAND);
        return true;
    }
    if (!testInstallPath(installPath_)) {
        messageBox(txtPathNotAccessible.text, MB_ICONHAND);
        return true;
    }
    if (!checkSpace_) return false;
    char root[4];
    if (requiredSpace(false) <= freeDiskSpace(driveRootOr(installPath_, root))) return false;
    if (messageBox(txtLowSpaceContinue.text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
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

bool InstallOptionsPage::commit() {
    if (mailingLists_ == 0) return true;
    RegKey key(productShortName(0));
    if (key.open(FamilyUpdates, nullptr, false)) key.writeDword("Subscribe", mailingLists_);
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
