#include "app/uninstaller.h"
#include "app/wide_command_line.h"

#include <windows.h>

#include "actions/recovery.h"
#include "actions/removal.h"
#include "actions/shortcut.h"
#include "actions/uninstallentry.h"
#include "model/catalogue.h"
#include "app/command_line.h"
#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/log.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/setup_lock.h"
#include "support/text.h"

const char* commandLineTail(const char* commandLine) {
    const char* p = commandLine;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

bool installDirFromCommandLine(const char* tail, char* buffer, size_t capacity) {
    while (isSpace(*tail)) ++tail;
    size_t length = boundedLength(tail, 0x7FFFFFFF);
    while (length > 0 && isSpace(tail[length - 1])) --length;
    if (length >= 2 && tail[0] == '"' && tail[length - 1] == '"') {
        ++tail;
        length -= 2;
    }
    if (length == 0 || length >= capacity) return false;
    copyBytes(buffer, tail, length);
    buffer[length] = '\0';
    return true;
}

// Whether `dir` is the folder the product's Uninstall entry registers as its installation.
static bool isRegisteredFolder(const SetupContext& context, const char* dir) {
    const ProductRecord& product = context.products[0];
    char subkey[1024];
    char location[kPathCapacity];
    RegKey key;
    bool registered = copyText(subkey, sizeof subkey, kUninstallKey) &&
                      appendText(subkey, sizeof subkey, "\\") &&
                      appendText(subkey, sizeof subkey, product.productName) &&
                      key.open(HKEY_LOCAL_MACHINE, subkey, true) &&
                      key.readString("InstallLocation", location, sizeof location) &&
                      location[0] && sameFolder(dir, location);
    key.close();
    return registered;
}

// Whether the installation recorded that it made the product's desktop shortcut, and on
// which desktop (`allUsers`: the all-users one when setup ran as the system account).
static bool madeDesktopShortcut(const SetupContext& context, bool* allUsers) {
    RegKey key;
    DWORD made = 0;
    bool recorded = openFamilyKey(key, FamilyProduct, context.products[0].shortName, true) &&
                    key.readDword(kDesktopShortcutValue, &made) && made != 0;
    key.close();
    *allUsers = made == kShortcutOnAllUsersDesktop;
    return recorded;
}

static bool isFile(const char* path) {
    DWORD attributes = fileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether the command line is the recovery's own: "/RECOVER" alone, as the RunOnce value of
// a stopped run's journal gives it.
static bool recoveryOnly(const char* tail) {
    static const char kSwitch[] = "/RECOVER";
    while (isSpace(*tail)) ++tail;
    size_t length = boundedLength(tail, 0x7FFFFFFF);
    while (length > 0 && isSpace(tail[length - 1])) --length;
    return length == sizeof kSwitch - 1 && compareNoCase(tail, kSwitch, length) == 0;
}

int runUninstaller(const char* tail) {
    ProductDescriptor table[1];
    fillProductTable(table);
    SetupContext context(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7, 0xEFD7FF);

    // Started at the start of Windows to finish a stopped run's journal: very silently,
    // and nothing else (no removal, no log).
    if (recoveryOnly(tail)) {
        SetupLock lock;
        if (!lock.acquire()) return kExitAnotherSetup;
        char recovered[3072];
        return recoverInterruptedRun(context, recovered, sizeof recovered);
    }

    char title[kPathCapacity];
    char message[1024];
    expandMessageInto(title, sizeof title, txtUninstallTitle.text(), context.displayName);

    // The switches (/SILENT, /VERYSILENT, /LOG=) before or after the install directory.
    CommandLine line;
    char bad[kPathCapacity];
    CommandLineError lineError = parseCommandLine(tail, true, &line, bad, sizeof bad);
    // A log name the ANSI line lost characters of is taken from the UTF-16 line.
    CommandLine wideLine;
    wchar_t wideLog[kPathCapacity];
    const wchar_t* logName = wideFileName(line.logFile[0] && parseWideCommandLine(true, &wideLine),
                                          line.logFile, wideLine.logFile, wideLog);
    SetupLog log(line.logFile, logName);
    const bool quiet = line.ui != UiFull;
    auto tell = [&](const char* text, UINT type) {
        log.line(text);
        if (!quiet) MessageBoxA(nullptr, text, title, type);
    };
    if (lineError != CommandLineOk || line.installDir[0] || line.noIcons ||
        line.subscribe != kSubscribeNotGiven || line.closeApplications || line.allowDowngrade) {
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(),
                          lineError != CommandLineOk ? bad : tail);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    if (log.failed()) {
        expandMessageInto(message, sizeof message, txtLogNotWritable.text(), line.logFile);
        if (line.ui != UiVerySilent)
            messageBoxNaming(nullptr, message, line.logFile, logName, title, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }

    // Never beside a setup or another removal: held until this removal ends.
    SetupLock lock;
    if (!lock.acquire()) {
        tell(txtAnotherSetup.text(), MB_OK | MB_ICONEXCLAMATION);
        return kExitAnotherSetup;
    }
    // Before anything else: a run that was stopped from outside is finished first.
    int leftAlone = recoverInterruptedRun(context, message, sizeof message);
    if (message[0]) tell(message, MB_OK | (leftAlone ? MB_ICONEXCLAMATION : MB_ICONASTERISK));
    if (leftAlone) return leftAlone;

    char dir[kPathCapacity];
    if (!installDirFromCommandLine(line.rest, dir, sizeof dir)) {
        expandMessageInto(message, sizeof message, txtUninstallNoDirectory.text(), context.displayName);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }
    // A relative or drive-relative folder ("C:", "C:x", "x", "\\x") would name whatever the
    // current folder is, and delete a user's own files of our names there: it names no
    // installation.
    if (!isAbsolutePath(dir)) {
        expandMessageInto(message, sizeof message, txtUninstallNotInstalled.text(),
                          context.displayName, dir);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitNotInstalledHere;
    }
    // The Uninstall entry goes last: while it registers the folder, a removal stopped
    // after the program went is finished, whatever is left of the folder.
    const bool registered = isRegisteredFolder(context, dir);
    char program[kPathCapacity];
    if (!copyText(program, sizeof program, dir) ||
        !appendPathComponent(program, sizeof program, context.products[0].exeFile) ||
        (!registered && !isFile(program))) {
        expandMessageInto(message, sizeof message, txtUninstallNotInstalled.text(),
                          context.displayName, dir);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitNotInstalledHere;
    }
    // Only the registered installation goes: a copy of the program elsewhere shares its
    // registry entries and shared files, whose removal would orphan the real one.
    char plain[kPathCapacity];
    if (!registered || !plainFolder(dir, plain, sizeof plain)) {
        expandMessageInto(message, sizeof message, txtUninstallNotRegistered.text(),
                          context.displayName, dir);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitNotInstalledHere;
    }
    expandMessageInto(message, sizeof message, txtUninstallConfirm.text(), context.displayName, dir);
    if (!quiet && MessageBoxA(nullptr, message, title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kExitCancelled;

    // Read before the product's key goes, and the link removed at once, so that a removal
    // stopped later still knows it. Without the record, a link of that name is the user's.
    bool made = madeDesktopShortcut(context, &context.allUsersDesktop);
    if (made) removeDesktopShortcuts(context);
    removalStep();
    removeRegistryEntries(context);
    removeInstalledFiles(context, plain);
    removeUninstallEntries(context);

    bool complete = !isFile(program) && fileAttributes(dir) == INVALID_FILE_ATTRIBUTES;
    expandMessageInto(message, sizeof message,
                      complete ? txtUninstallComplete.text() : txtUninstallIncomplete.text(),
                      context.displayName, dir);
    tell(message, MB_OK | (complete ? MB_ICONASTERISK : MB_ICONEXCLAMATION));
    return complete ? kExitSuccess : kExitFailed;
}
