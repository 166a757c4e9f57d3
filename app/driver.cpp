#include "app/driver.h"

#include "actions/install.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "app/command_line.h"
#include "app/uninstaller.h"
#include "support/log.h"
#include "payload/payload.h"
#include "registry/regkey.h"
#include "support/paths.h"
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
    RegKey key(productShortName(0));
    for (const char* path : kKeys)
        if (key.open(CurrentUser, path, true) && key.hasSubkeys()) return true;
    return false;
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

    // A damaged download installs nothing: one message before any other window.
    if (!payloadIntact()) {
        expandMessageInto(message, sizeof message, txtSetupDamaged.text(), context_.displayName);
        report(message, MB_OK | MB_ICONHAND, true);
        return kExitDamaged;
    }

    // The temporary directory may be missing on a fresh profile.
    char path[kPathCapacity];
    DWORD n = GetTempPathA(sizeof path, path);
    if (n != 0 && n < sizeof path) createDirectoryTree(path);

    SetupChoices choices;
    loadDefaultChoices(choices);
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
        if (requiredSpace(true) > freeDiskSpace(tempFile)) {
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
    context_.backgroundWindow = createBackgroundWindow(title_, highContrast);
    if (context_.backgroundWindow) {
        ShowWindow(context_.backgroundWindow, SW_MAXIMIZE);
        UpdateWindow(context_.backgroundWindow);

        WizardSheet sheet(context_.backgroundWindow, title_);
        LicencePage licence(wizardBitmap, context_.lightColour);
        NoticePage notice(wizardBitmap, context_.lightColour);
        UserDetailsPage userDetails(wizardBitmap, context_.lightColour, choices);
        InstallOptionsPage installOptions(wizardBitmap, context_.lightColour, choices);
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
        if (result > 0) {
            ProgressDialog progress;
            progress.create(context_.backgroundWindow);
            progress.setRange(static_cast<WORD>(installationSteps()));
            LoggedProgress logged(log, &progress);
            bool failed = !installProducts(context_, choices, logged);
            progress.destroy();

            if (failed) {
                expandMessageInto(message, sizeof message, txtInstallFailed.text(),
                                  context_.errorText);
                log.line(message);
                messageBox(context_.backgroundWindow, message, MB_OK | MB_ICONHAND);
                code = kExitFailed;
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

int SetupDriver::runUnattended(const SetupChoices& choices) {
    char message[1024];
    // The path is checked as the options page checks it; a bad one is bad input.
    if (pathTooLongMessage(choices.installPath, message, sizeof message)) {
        report(message, MB_OK | MB_ICONHAND, true);
        return kExitBadCommandLine;
    }
    if (!InstallOptionsPage::testInstallPath(choices.installPath)) {
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(), choices.installPath);
        log_->line(message);
        report(txtPathNotAccessible.text(), MB_OK | MB_ICONHAND, true);
        return kExitBadCommandLine;
    }
    if (requiredSpace(false) > freeDiskSpace(choices.installPath)) {
        expandMessageInto(message, sizeof message, txtLowSpaceStop.text(), choices.installPath);
        report(message, MB_OK | MB_ICONHAND, false);
        return kExitNoSpace;
    }
    expandMessageInto(message, sizeof message, txtInstallingTo.text(), context_.displayName,
                      choices.installPath);
    log_->line(message);

    ProgressDialog progress;
    if (ui_ == UiSilent) {
        progress.create(nullptr);
        progress.setRange(static_cast<WORD>(installationSteps()));
    }
    LoggedProgress logged(*log_, ui_ == UiSilent ? &progress : nullptr);
    bool installed = installProducts(context_, choices, logged);
    progress.destroy();
    if (!installed) {
        expandMessageInto(message, sizeof message, txtInstallFailed.text(), context_.errorText);
        log_->line(message);
        return kExitFailed;
    }
    log_->line(txtInstallSucceeded.text());
    return kExitSuccess;
}
