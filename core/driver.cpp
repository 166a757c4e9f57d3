/*
 * Runs the installer's visible flow: builds the title, makes sure the temporary directory exists,
 * and loads an optional background picture beside the executable and the wizard picture from the
 * payload. It then shows a maximised background window with a wizard sheet; a completed wizard
 * leads to installProducts under a progress dialog, then a failure or completion message. Every
 * message box goes through messageBox, so it carries title_, which run sets first. Both bitmaps
 * are released on each way out of run.
 */
#include "core/driver.h"

#include "actions/install.h"
#include "core/catalogue.h"
#include "core/choices.h"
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
    // Needs at least one character before ".exe" and room for the result plus its NUL: "C:\a.exe"
    // (8 characters) needs a capacity of 9 or more.
    if (length < 5 || length >= capacity) return false;
    if (compareNoCase(modulePath + length - 4, ".exe", 4) != 0) return false;
    copyBytes(buffer, modulePath, length - 4);
    // Five bytes copy the NUL too, so the result keeps the input's length: "C:\a.exe" becomes
    // "C:\a.bmp".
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
    // "&Find..." becomes "Find..." (7 characters) and then "Find"; a text shorter than three
    // characters becomes empty.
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

void SetupDriver::run() {
    expandMessageInto(title_, sizeof title_, txtInstallationTitle.text, context_.displayName);

    // The temporary directory may be missing on a fresh profile.
    char path[kPathCapacity];
    // Zero means failure, and a result at or above the buffer size means the path did not fit;
    // both skip creating it.
    DWORD n = GetTempPathA(sizeof path, path);
    if (n != 0 && n < sizeof path) createDirectoryTree(path);

    n = GetModuleFileNameA(nullptr, path, sizeof path);
    char picture[kPathCapacity];
    // A module name that does not end in ".exe" leaves backgroundBitmap as it was.
    if (n != 0 && n < sizeof path && companionBitmapPath(path, picture, sizeof picture))
        context_.backgroundBitmap = loadBitmapFile(picture);

    PayloadReader payload;
    HBITMAP wizardBitmap = nullptr;
    char tempDir[kPathCapacity];
    char tempFile[kPathCapacity];
    n = GetTempPathA(sizeof tempDir, tempDir);
    // GetTempFileNameA with 0 creates the file, so every branch below deletes it; without a
    // temporary path the wizard pages get no picture.
    if (n != 0 && n < sizeof tempDir && GetTempFileNameA(tempDir, "QK", 0, tempFile)) {
        // Too little space ends the run before any window, releasing the background picture
        // already loaded.
        if (requiredSpace(true) > freeDiskSpace(tempFile)) {
            DeleteFileA(tempFile);
            messageBox(nullptr, txtInsufficientSpace.text, MB_OK | MB_ICONHAND);
            if (context_.backgroundBitmap) DeleteObject(context_.backgroundBitmap);
            context_.backgroundBitmap = nullptr;
            return;
        }
        if (payload.extractResource(kPayloadWizardBitmap, tempFile))
            wizardBitmap = loadBitmapFile(tempFile);
        DeleteFileA(tempFile);
    }

    context_.backgroundWindow = createBackgroundWindow(title_);
    // Without the background window no wizard is shown and nothing is installed.
    if (context_.backgroundWindow) {
        ShowWindow(context_.backgroundWindow, SW_MAXIMIZE);
        UpdateWindow(context_.backgroundWindow);

        SetupChoices choices;
        loadDefaultChoices(choices);
        WizardSheet sheet(context_.backgroundWindow, title_);
        LicencePage licence(wizardBitmap, context_.lightColour);
        NoticePage notice(wizardBitmap, context_.lightColour);
        // These pages share choices with installProducts, which receives it after the sheet
        // closes.
        UserDetailsPage userDetails(wizardBitmap, context_.lightColour, choices);
        InstallOptionsPage installOptions(wizardBitmap, context_.lightColour, choices);
        ProxyPage proxy(wizardBitmap, context_.lightColour, choices);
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
            // On failure context_.errorText is put into the failure message below.
            bool failed = !installProducts(context_, choices, progress);
            progress.destroy();

            char message[1024];
            if (failed) {
                expandMessageInto(message, sizeof message, txtInstallFailed.text,
                                  context_.errorText);
                messageBox(context_.backgroundWindow, message, MB_OK | MB_ICONHAND);
            } else {
                // Windows 5 or later uses the menu's "Search" texts and older versions the "Find"
                // ones; the message names the first product's entry.
                bool search = isWindowsVersion5OrLater();
                char entry[256];
                const ProductRecord& first = context_.products[0];
                menuEntryText(search ? first.forMenuText : first.findMenuText, entry, sizeof entry);
                expandMessageInto(message, sizeof message, txtInstallComplete.text,
                                  context_.displayName,
                                  search ? txtMenuSearch.text : txtMenuFind.text, entry);
                messageBox(context_.backgroundWindow, message, MB_OK | MB_ICONASTERISK);
            }
        }
        // The window is destroyed while the pages and sheet still exist; the null keeps context_
        // from holding a dead handle.
        DestroyWindow(context_.backgroundWindow);
        context_.backgroundWindow = nullptr;
        // The pages and the sheet go here, in reverse order of construction.
    }

    if (wizardBitmap) DeleteObject(wizardBitmap);
    if (context_.backgroundBitmap) DeleteObject(context_.backgroundBitmap);
    context_.backgroundBitmap = nullptr;
}
