#include "app/driver.h"

#include "actions/install.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/earlier_installation.h"
#include "model/files_in_use.h"
#include "model/version_number.h"
#include "model/install_path.h"
#include "app/command_line.h"
#include "app/uninstaller.h"
#include "support/log.h"
#include "payload/payload.h"
#include "registry/regkey.h"
#include "support/paths.h"
#include "support/setup_lock.h"
#include "support/system.h"
#include "support/text.h"
#include "windows/background.h"
#include "windows/bitmap.h"
#include "windows/progress.h"
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

bool companionBitmapPath(const char* modulePath, char* buffer, size_t capacity) {
    size_t length = boundedLength(modulePath, kPathCapacity);
    if (length < 5 || length >= capacity) return false;
    if (compareNoCase(modulePath + length - 4, ".exe", 4) != 0) return false;
    copyBytes(buffer, modulePath, length - 4);
    copyBytes(buffer + length - 4, ".bmp", 5);
    return true;
}

void menuEntryText(const char* menuText, char* buffer, size_t capacity) {
    copyText(buffer, capacity, menuText);
    size_t length = boundedLength(buffer, capacity);
    for (size_t i = 0; i < length; ++i) {
        if (buffer[i] == '&') {
            moveBytes(buffer + i, buffer + i + 1, length - i);  // the terminator moves too
            --length;
            break;
        }
    }
    buffer[length >= 3 ? length - 3 : 0] = '\0';
}

// An earlier vendor's product left its settings when one of its keys has a subkey.
static bool earlierVersionFound() {
    static const char* const kKeys[] = {"Software\\Telmar\\NetMossel\\CurrentVersion",
                                        "Software\\Telmar\\WebMossel\\CurrentVersion"};
    RegKey key;
    for (const char* path : kKeys)
        if (key.open(HKEY_CURRENT_USER, path, true) && key.hasSubkeys()) return true;
    return false;
}

// The earlier installation's folder, in `folder`, when this installation goes elsewhere: the
// product's files there are then replaced by the new ones. Null otherwise.
static const char* earlierFolderLeft(const SetupContext& context, const char* installPath,
                                     char* folder) {
    return earlierInstallFolder(context, folder, kPathCapacity) && !sameFolder(folder, installPath)
               ? folder
               : nullptr;
}

SetupDriver::SetupDriver(SetupContext& context) : context_(context), title_() {}

void SetupDriver::messageBox(HWND owner, const char* text, UINT type) const {
    MessageBoxA(owner, text, title_, type);
}

namespace {

// Reports each step to the log, and to the dialog when there is one.
class LoggedProgress final : public InstallProgress {
public:
    LoggedProgress(SetupLog& log, InstallProgress* shown) : log_(log), shown_(shown) {}
    void step() override {
        if (shown_) shown_->step();
    }
    void setStatus(const char* text) override {
        log_.line(text);
        if (shown_) shown_->setStatus(text);
    }

private:
    SetupLog& log_;
    InstallProgress* shown_;
};

}  // namespace

void SetupDriver::report(const char* text, UINT type, bool badInput) {
    log_->line(text);
    if (ui_ == UiFull || (ui_ == UiSilent && badInput)) messageBox(nullptr, text, type);
}

int SetupDriver::run() {
    expandMessageInto(title_, sizeof title_, txtInstallationTitle.text(), context_.displayName);
    char message[1024];

    CommandLine line;
    char bad[kPathCapacity];
    CommandLineError lineError =
        parseCommandLine(commandLineTail(GetCommandLineA()), false, &line, bad, sizeof bad);
    SetupLog log(line.logFile);  // also when a later switch is bad: it logs why
    log_ = &log;
    ui_ = line.ui;
    if (lineError != CommandLineOk) {
        // Bad input is always told, unless no window may show at all.
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(), bad);
        report(message, MB_OK | MB_ICONHAND, true);
        return kExitBadCommandLine;
    }

    // Checks before any change: one setup at a time (held until the run ends), and no
    // newer version replaced unasked.
    SetupLock lock;
    if (!lock.acquire()) {
        report(txtAnotherSetup.text(), MB_OK | MB_ICONEXCLAMATION, true);  // all but very silent
        return kExitAnotherSetup;
    }
    closeApplications_ = line.closeApplications;
    if (int refused = checkEarlierVersion(line.allowDowngrade)) return refused;

    // The temporary directory may be missing on a fresh profile.
    char path[kPathCapacity];
    DWORD n = GetTempPathA(sizeof path, path);
    if (n != 0 && n < sizeof path) createDirectoryTree(path);

    SetupChoices choices;
    loadDefaultChoices(context_, choices);
    // Unattended, no mailing list is joined unless a switch says so.
    if (line.subscribe != kSubscribeNotGiven) {
        choices.mailingLists = line.subscribe;
    } else if (ui_ != UiFull) {
        choices.mailingLists = 0;
    }
    if (line.noIcons) choices.desktopIcon = false;
    if (line.installDir[0]) copyText(choices.installPath, sizeof choices.installPath, line.installDir);

    PayloadReader payload;
    HBITMAP wizardBitmap = nullptr;
    char tempDir[kPathCapacity];
    char tempFile[kPathCapacity];
    n = GetTempPathA(sizeof tempDir, tempDir);
    if (n != 0 && n < sizeof tempDir && GetTempFileNameA(tempDir, "QK", 0, tempFile)) {
        if (requiredSpace(context_, true) > freeDiskSpace(tempFile)) {
            DeleteFileA(tempFile);
            report(txtInsufficientSpace.text(), MB_OK | MB_ICONHAND, false);
            return kExitNoSpace;
        }
        if (ui_ == UiFull && payload.extractResource(kPayloadWizardBitmap, tempFile))
            wizardBitmap = loadBitmapFile(tempFile);
        DeleteFileA(tempFile);
    }
    if (ui_ != UiFull) return runUnattended(choices);

    n = GetModuleFileNameA(nullptr, path, sizeof path);
    char picture[kPathCapacity];
    if (n != 0 && n < sizeof path && companionBitmapPath(path, picture, sizeof picture))
        context_.backgroundBitmap = loadBitmapFile(picture);

    int code = kExitCancelled;
    // Asked once: the windows are drawn for the setting the run started with.
    const bool highContrast = highContrastOn();
    context_.backgroundWindow = createBackgroundWindow(&context_, title_, highContrast);
    if (context_.backgroundWindow) {
        ShowWindow(context_.backgroundWindow, SW_MAXIMIZE);
        UpdateWindow(context_.backgroundWindow);

        WizardSheet sheet(context_.backgroundWindow, title_);
        LicencePage licence(wizardBitmap, context_.lightColour);
        NoticePage notice(context_, wizardBitmap, context_.lightColour);
        UserDetailsPage userDetails(context_, wizardBitmap, context_.lightColour, choices);
        InstallOptionsPage installOptions(context_, wizardBitmap, context_.lightColour, choices);
        ProxyPage proxy(wizardBitmap, context_.lightColour, choices);
        WizardPanelPage* const panelPages[] = {&licence, &notice, &userDetails, &installOptions,
                                               &proxy};
        for (WizardPanelPage* page : panelPages) page->useSystemColours(highContrast);
        sheet.addPage(&licence);
        if (earlierVersionFound()) sheet.addPage(&notice);
        sheet.addPage(&userDetails);
        sheet.addPage(&installOptions);
        sheet.addPage(&proxy);

        // -1 means the sheet could not be shown: like a cancel, nothing is installed.
        INT_PTR result = sheet.run();
        // After Finish nothing has changed yet: a program in the way is dealt with first.
        char earlier[kPathCapacity];
        const char* left = earlierFolderLeft(context_, choices.installPath, earlier);
        if (result > 0) code = waitUntilFilesFree(choices.installPath, left);
        if (result > 0 && code == kExitSuccess) {
            ProgressDialog progress;
            progress.create(context_.backgroundWindow);
            progress.setRange(static_cast<WORD>(installationSteps(context_)));
            LoggedProgress logged(log, &progress);
            InstallOutcome outcome = installProducts(context_, choices, logged, left);
            bool failed = outcome != kInstalled;
            progress.destroy();

            if (failed) {
                expandMessageInto(message, sizeof message, txtInstallFailed.text(),
                                  context_.errorText);
                log.line(message);
                messageBox(context_.backgroundWindow, message, MB_OK | MB_ICONHAND);
                code = outcome == kInstallFailedNotPutBack ? kExitNotRestored : kExitFailed;
            } else {
                bool search = isWindowsVersion5OrLater();
                char entry[256];
                const ProductRecord& first = context_.products[0];
                menuEntryText(search ? first.forMenuText : first.findMenuText, entry, sizeof entry);
                expandMessageInto(message, sizeof message, txtInstallComplete.text(),
                                  context_.displayName,
                                  search ? txtMenuSearch.text() : txtMenuFind.text(), entry);
                log.line(txtInstallSucceeded.text());
                messageBox(context_.backgroundWindow, message, MB_OK | MB_ICONASTERISK);
                code = kExitSuccess;
            }
        }
        DestroyWindow(context_.backgroundWindow);
        context_.backgroundWindow = nullptr;
        // The pages and the sheet go here, in reverse order of construction.
    }

    if (wizardBitmap) DeleteObject(wizardBitmap);
    if (context_.backgroundBitmap) DeleteObject(context_.backgroundBitmap);
    context_.backgroundBitmap = nullptr;
    return code;
}

int SetupDriver::runUnattended(SetupChoices& choices) {
    char message[1024];
    // The path is made plain and checked as the options page does it; a bad one is bad
    // input. The plain form is what is installed into and registered.
    char plain[kPathCapacity];
    InstallPathVerdict verdict = plainInstallPath(&context_, choices.installPath, plain, sizeof plain);
    if (verdict == InstallPathTooLong) {
        installPathMessage(&context_, verdict, message, sizeof message);
        report(message, MB_OK | MB_ICONHAND, true);
        return kExitBadCommandLine;
    }
    if (verdict != InstallPathUsable || !InstallOptionsPage::testInstallPath(plain)) {
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(), choices.installPath);
        log_->line(message);
        report(txtPathNotAccessible.text(), MB_OK | MB_ICONHAND, true);
        return kExitBadCommandLine;
    }
    copyText(choices.installPath, sizeof choices.installPath, plain);
    if (requiredSpace(context_, false) > freeDiskSpace(choices.installPath)) {
        expandMessageInto(message, sizeof message, txtLowSpaceStop.text(), choices.installPath);
        report(message, MB_OK | MB_ICONHAND, false);
        return kExitNoSpace;
    }
    expandMessageInto(message, sizeof message, txtInstallingTo.text(), context_.displayName,
                      choices.installPath);
    log_->line(message);
    char earlier[kPathCapacity];
    const char* left = earlierFolderLeft(context_, choices.installPath, earlier);
    if (int blocked = waitUntilFilesFree(choices.installPath, left)) return blocked;

    ProgressDialog progress;
    if (ui_ == UiSilent) {
        progress.create(nullptr);
        progress.setRange(static_cast<WORD>(installationSteps(context_)));
    }
    LoggedProgress logged(*log_, ui_ == UiSilent ? &progress : nullptr);
    InstallOutcome outcome = installProducts(context_, choices, logged, left);
    progress.destroy();
    if (outcome != kInstalled) {
        expandMessageInto(message, sizeof message, txtInstallFailed.text(), context_.errorText);
        log_->line(message);
        return outcome == kInstallFailedNotPutBack ? kExitNotRestored : kExitFailed;
    }
    log_->line(txtInstallSucceeded.text());
    return kExitSuccess;
}

int SetupDriver::checkEarlierVersion(bool allowDowngrade) {
    EarlierInstallation earlier;
    findEarlierInstallation(context_, &earlier);
    const char* ours = context_.products[0].version;
    VersionNumber number;
    if (!earlier.found || allowDowngrade || !ours ||
        !parseVersion(ours, kVersionTextCapacity, &number) ||
        installKindOver(earlier.version, sizeof earlier.version, number) != InstallDowngrade)
        return kExitSuccess;
    char message[1024];
    if (ui_ == UiFull) {
        // Asked before the pages: the answer does not depend on them, and a user who will
        // not downgrade has filled in nothing.
        expandMessageInto(message, sizeof message, txtDowngradeQuestion.text(),
                          context_.displayName, earlier.version, earlier.location, ours);
        log_->line(message);
        if (MessageBoxA(nullptr, message, title_, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
            IDYES)
            return kExitSuccess;
        return kExitCancelled;
    }
    expandMessageInto(message, sizeof message, txtDowngradeRefused.text(), context_.displayName,
                      earlier.version, earlier.location, ours);
    report(message, MB_OK | MB_ICONHAND, false);
    return kExitDowngrade;
}

int SetupDriver::waitUntilFilesFree(const char* installPath, const char* earlierFolder) {
    FilesInUse inUse;
    bool askedToClose = false;
    char message[1024];
    while (findFilesInUse(context_, installPath, &inUse) ||
           (earlierFolder && findFilesInUse(context_, earlierFolder, &inUse))) {
        if (closeApplications_ && !askedToClose && inUse.program.count()) {
            askedToClose = true;
            expandMessageInto(message, sizeof message, txtAskingToClose.text(),
                              inUse.program.path());
            log_->line(message);
            inUse.program.askToClose();
            inUse.program.waitForEnd(kCloseWaitMilliseconds);
            continue;  // looks again: it may stay, or another file may be held
        }
        const char* by = inUse.program.count() ? inUse.program.path() : txtAnotherProgram.text();
        if (ui_ != UiFull) {
            expandMessageInto(message, sizeof message, txtInUseStop.text(), inUse.file, by);
            log_->line(message);
            return kExitInUse;
        }
        expandMessageInto(message, sizeof message, txtInUseRetry.text(), inUse.file, by);
        log_->line(message);
        if (MessageBoxA(context_.backgroundWindow, message, title_,
                        MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return kExitCancelled;
    }
    return kExitSuccess;
}
