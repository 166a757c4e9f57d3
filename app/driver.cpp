#include "app/driver.h"

#include <commctrl.h>

#include "actions/install_steps.h"
#include "actions/installer.h"
#include "actions/recovery.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/earlier_installation.h"
#include "model/files_in_use.h"
#include "model/install_path.h"
#include "model/preset.h"
#include "model/version_number.h"
#include "app/command_line.h"
#include "app/uninstaller.h"
#include "app/wide_command_line.h"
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

// An earlier vendor's product left its settings when one of its keys has a subkey.
static bool earlierVersionFound() {
    static const char* const kKeys[] = {"Software\\Telmar\\NetMossel\\CurrentVersion",
                                        "Software\\Telmar\\WebMossel\\CurrentVersion"};
    RegKey key;
    for (const char* path : kKeys)
        if (key.open(HKEY_CURRENT_USER, path, true) && key.hasSubkeys()) return true;
    return false;
}

SetupDriver::SetupDriver(const SetupContext& context) : context_(context), installer_(), title_() {}

SetupDriver::~SetupDriver() { closeWindows(); }

void SetupDriver::closeWindows() {
    if (background_) DestroyWindow(background_);
    background_ = nullptr;
    // The pictures only after the windows that show them.
    wizardPicture_.reset();
    backgroundPicture_.reset();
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

bool SetupDriver::shows() const { return ui_ == UiFull; }

void SetupDriver::report(const char* text, UINT type) {
    log_->line(text);
    if (shows()) MessageBoxA(background_, text, title_, type);
}

void SetupDriver::reportNaming(const char* text, const char* ansiName, const wchar_t* wideName,
                               UINT type) {
    log_->line(text);
    if (shows()) messageBoxNaming(background_, text, ansiName, wideName, title_, type);
}

int SetupDriver::report(const InstallResult& result) {
    log_->line(result.logLine);
    // The system's code behind a failure goes to the log only: an administrator reads it
    // there; the message box speaks to the user.
    if (result.systemError) {
        char code[16];
        char text[512];
        char line[640];
        wsprintfA(code, "%lu", result.systemError);
        systemErrorText(result.systemError, text, sizeof text);
        expandMessageInto(line, sizeof line, txtSystemError.text(), code, text);
        log_->line(line);
    }
    if (shows())
        MessageBoxA(background_, result.message, title_,
                    MB_OK | (result.exitCode == kExitSuccess ? MB_ICONASTERISK : MB_ICONHAND));
    return result.exitCode;
}

int SetupDriver::run() {
    expandMessageInto(title_, sizeof title_, txtInstallationTitle.text(), context_.displayName);
    CommandLine line;
    char bad[kPathCapacity];
    CommandLineError lineError =
        parseCommandLine(commandLineTail(GetCommandLineA()), false, &line, bad, sizeof bad);
    // Where the ANSI line lost characters, the values come from the UTF-16 one: the log is
    // opened by its UTF-16 name, and an install path outside the code page is refused.
    CommandLine wideLine;
    const bool wide = parseWideCommandLine(false, &wideLine);
    wchar_t wideLog[kPathCapacity];
    const wchar_t* logName = wideFileName(wide, line.logFile, wideLine.logFile, wideLog);
    wideLoadInf_ = wideFileName(wide, line.loadInf, wideLine.loadInf, wideLoadInfName_);
    wideSaveInf_ = wideFileName(wide, line.saveInf, wideLine.saveInf, wideSaveInfName_);
    SetupLog log(line.logFile, logName);  // also when a later switch is bad: it logs why
    log_ = &log;
    ui_ = line.ui;
    if (lineError != CommandLineOk) {
        char message[1024];
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(), bad);
        report(message, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    // A log that was asked for and cannot be written would leave the run's outcome
    // recorded nowhere: nothing is done.
    if (log.failed()) {
        char message[1024];
        expandMessageInto(message, sizeof message, txtLogNotWritable.text(), line.logFile);
        reportNaming(message, line.logFile, logName, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    char outside[128];
    if (wide && line.installDir[0] &&
        valueOutsideCodePage(wideLine.installDir, outside, sizeof outside)) {
        // The ANSI line has the path with those characters replaced: it names another folder.
        char message[1024];
        expandMessageInto(message, sizeof message, txtPathOutsideCodePage.text(), outside);
        report(message, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    if (line.installDirTooLong) {
        char message[1024];
        installPathMessage(&context_, InstallPathTooLong, message, sizeof message);
        report(message, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    SetupLock lock;
    InstallPlan plan;
    int code = prepare(line, lock, plan);
    if (code == kExitSuccess) code = ui_ == UiFull ? runWizard(plan) : runUnattended(plan);
    closeWindows();  // while the lock is still held
    return code;
}

int SetupDriver::prepare(const CommandLine& line, SetupLock& lock, InstallPlan& plan) {
    if (!lock.acquire()) {
        report(txtAnotherSetup.text(), MB_OK | MB_ICONEXCLAMATION);
        return kExitAnotherSetup;
    }
    // Before anything else: a run that was stopped from outside is finished first.
    char recovered[3072];
    int leftAlone = recoverInterruptedRun(context_, recovered, sizeof recovered);
    if (recovered[0])
        report(recovered, MB_OK | (leftAlone ? MB_ICONEXCLAMATION : MB_ICONASTERISK));
    if (leftAlone) return leftAlone;
    closeApplications_ = line.closeApplications;
    if (int refused = checkEarlierVersion(line.allowDowngrade)) return refused;

    plan.context = &context_;
    plan.earlierFolder[0] = '\0';
    SetupChoices& choices = plan.choices;
    loadDefaultChoices(context_, choices);
    // Unattended, no mailing list is joined unless a switch or the preset answers say so.
    if (ui_ != UiFull) choices.mailingLists = 0;
    // Preset answers stand for the defaults; the switches beside them win.
    if (line.loadInf[0]) {
        char message[1024];
        if (!loadPresetAnswers(&context_, line.loadInf, wideLoadInf_, choices, message,
                               sizeof message)) {
            reportNaming(message, line.loadInf, wideLoadInf_, MB_OK | MB_ICONHAND);
            return kExitBadCommandLine;
        }
    }
    saveInf_ = line.saveInf[0] ? line.saveInf : nullptr;
    if (line.subscribe != kSubscribeNotGiven) choices.mailingLists = line.subscribe;
    if (line.noIcons) choices.desktopIcon = false;
    if (line.installDir[0]) copyText(choices.installPath, sizeof choices.installPath, line.installDir);
    return checkTemporarySpace();
}

int SetupDriver::checkTemporarySpace() {
    // The temporary directory may be missing on a fresh profile.
    char tempDir[kPathCapacity];
    if (!temporaryFolder(tempDir, sizeof tempDir)) return kExitSuccess;
    createDirectoryTree(tempDir);
    char tempFile[kPathCapacity];
    if (!GetTempFileNameA(tempDir, "QK", 0, tempFile)) return kExitSuccess;
    const bool enough = requiredSpace(context_, true) <= freeDiskSpace(tempFile);
    DeleteFileA(tempFile);
    if (!enough) {
        report(txtInsufficientSpace.text(), MB_OK | MB_ICONHAND);
        return kExitNoSpace;
    }
    return kExitSuccess;
}

void SetupDriver::loadWizardPicture() {
    char tempDir[kPathCapacity], tempFile[kPathCapacity];
    if (!temporaryFolder(tempDir, sizeof tempDir) || !GetTempFileNameA(tempDir, "QK", 0, tempFile))
        return;
    PayloadReader payload;
    if (payload.extractResource(kPayloadWizardBitmap, tempFile))
        wizardPicture_.reset(loadBitmapFile(tempFile));
    DeleteFileA(tempFile);
}

int SetupDriver::runWizard(InstallPlan& plan) {
    char path[kPathCapacity];
    char picture[kPathCapacity];
    if (ownProgramPath(path, sizeof path) && companionBitmapPath(path, picture, sizeof picture))
        backgroundPicture_.reset(loadBitmapFile(picture));

    // Asked once: the windows are drawn for the setting the run started with.
    const bool highContrast = highContrastOn();
    BackgroundLook look;
    look.baseColour = context_.baseColour;
    look.lightColour = context_.lightColour;
    look.picture = backgroundPicture_.get();
    look.highContrast = highContrast;
    background_ = createBackgroundWindow(title_, look);
    if (!background_) return kExitCancelled;
    ShowWindow(background_, SW_MAXIMIZE);
    UpdateWindow(background_);
    startCommonControls();
    loadWizardPicture();
    // Cancelled, or a sheet that could not be shown: nothing is installed.
    if (!showWizard(plan, highContrast)) return kExitCancelled;
    savePresets(plan);
    return install(plan);
}

bool SetupDriver::showWizard(InstallPlan& plan, bool highContrast) {
    WizardSheet sheet(background_, title_);
    const COLORREF panel = context_.lightColour;
    const HBITMAP picture = wizardPicture_.get();
    LicencePage licence(picture, panel);
    NoticePage notice(context_, picture, panel);
    UserDetailsPage userDetails(context_, picture, panel, plan.choices);
    InstallOptionsPage installOptions(picture, panel, plan);
    ProxyPage proxy(picture, panel, plan.choices);
    WizardPanelPage* const panelPages[] = {&licence, &notice, &userDetails, &installOptions,
                                           &proxy};
    for (WizardPanelPage* page : panelPages) page->useSystemColours(highContrast);
    sheet.addPage(&licence);
    if (earlierVersionFound()) sheet.addPage(&notice);
    sheet.addPage(&userDetails);
    sheet.addPage(&installOptions);
    sheet.addPage(&proxy);
    // -1 means the sheet could not be shown.
    return sheet.run() > 0;
}

void SetupDriver::startCommonControls() { InitCommonControls(); }

int SetupDriver::runUnattended(InstallPlan& plan) {
    startCommonControls();
    // The path is made plain and checked as the options page does it; a bad one is bad
    // input. The plain form is what is installed into and registered.
    InstallResult checked = installer_.validate(plan);
    char message[1024];
    if (checked.exitCode != kExitSuccess) {
        if (checked.problem == PlanPathNotAccessible) {
            expandMessageInto(message, sizeof message, txtBadCommandLine.text(),
                              plan.choices.installPath);
            log_->line(message);
        }
        return report(checked);
    }
    expandMessageInto(message, sizeof message, txtInstallingTo.text(), context_.displayName,
                      plan.choices.installPath);
    log_->line(message);
    savePresets(plan);
    return install(plan);
}

void SetupDriver::savePresets(const InstallPlan& plan) {
    if (!saveInf_ || savePresetAnswers(plan.choices, saveInf_, wideSaveInf_)) return;
    char message[1024];
    expandMessageInto(message, sizeof message, txtPresetNotSaved.text(), saveInf_);
    log_->line(message);
}

int SetupDriver::install(InstallPlan& plan) {
    // Nothing has changed yet: a program in the way is dealt with first.
    if (!earlierInstallFolder(context_, plan.earlierFolder, sizeof plan.earlierFolder) ||
        sameFolder(plan.earlierFolder, plan.choices.installPath))
        plan.earlierFolder[0] = '\0';
    const char* left = plan.earlierFolder[0] ? plan.earlierFolder : nullptr;
    if (int blocked = waitUntilFilesFree(plan.choices.installPath, left)) return blocked;

    ProgressDialog progress;
    if (ui_ != UiVerySilent) {
        progress.create(background_);
        progress.setRange(static_cast<WORD>(installationSteps(context_)));
    }
    LoggedProgress logged(*log_, ui_ != UiVerySilent ? &progress : nullptr);
    InstallResult result = installer_.install(plan, logged);
    progress.destroy();
    return report(result);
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
    report(message, MB_OK | MB_ICONHAND);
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
        const char* whom = inUse.program.count() ? inUse.program.path() : txtThatProgram.text();
        if (ui_ != UiFull) {
            expandMessageInto(message, sizeof message, txtInUseStop.text(), inUse.file, by);
            log_->line(message);
            // Deployment tools tell the product's own program apart from another's hold.
            return inUse.program.count() ? kExitInUse : kExitFileInUse;
        }
        expandMessageInto(message, sizeof message, txtInUseRetry.text(), inUse.file, by, whom);
        log_->line(message);
        if (MessageBoxA(background_, message, title_,
                        MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return kExitCancelled;
    }
    return kExitSuccess;
}
