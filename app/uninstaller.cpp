#include "app/uninstaller.h"

#include <windows.h>

#include "actions/removal.h"
#include "actions/shortcut.h"
#include "model/catalogue.h"
#include "app/command_line.h"
#include "model/context.h"
#include "support/log.h"
#include "support/paths.h"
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

static bool isFile(const char* path) {
    DWORD attributes = fileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int runUninstaller(const char* tail) {
    ProductDescriptor table[1];
    fillProductTable(table);
    SetupContext context(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7, 0xEFD7FF);

    char title[kPathCapacity];
    char message[1024];
    expandMessageInto(title, sizeof title, txtUninstallTitle.text(), context.displayName);

    // Switches first (/SILENT, /VERYSILENT, /LOG=), then the install directory.
    CommandLine line;
    char bad[kPathCapacity];
    CommandLineError lineError = parseCommandLine(tail, true, &line, bad, sizeof bad);
    SetupLog log(line.logFile);
    const bool quiet = line.ui != UiFull;
    auto tell = [&](const char* text, UINT type) {
        log.line(text);
        if (!quiet) MessageBoxA(nullptr, text, title, type);
    };
    if (lineError != CommandLineOk || line.installDir[0] || line.noIcons ||
        line.subscribe != kSubscribeNotGiven || line.closeApplications || line.allowDowngrade) {
        expandMessageInto(message, sizeof message, txtBadCommandLine.text(),
                          lineError != CommandLineOk ? bad : tail);
        log.line(message);
        if (line.ui != UiVerySilent) MessageBoxA(nullptr, message, title, MB_OK | MB_ICONHAND);
        return kExitBadCommandLine;
    }

    // Never beside a setup or another removal: held until this removal ends.
    SetupLock lock;
    if (!lock.acquire()) {
        log.line(txtAnotherSetup.text());
        if (line.ui != UiVerySilent)
            MessageBoxA(nullptr, txtAnotherSetup.text(), title, MB_OK | MB_ICONEXCLAMATION);
        return kExitAnotherSetup;
    }

    char dir[kPathCapacity];
    if (!installDirFromCommandLine(line.rest, dir, sizeof dir)) {
        expandMessageInto(message, sizeof message, txtUninstallNoDirectory.text(), context.displayName);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitFailed;
    }
    char program[kPathCapacity];
    if (!copyText(program, sizeof program, dir) ||
        !appendPathComponent(program, sizeof program, context.products[0].exeFile) ||
        !isFile(program)) {
        expandMessageInto(message, sizeof message, txtUninstallNotInstalled.text(),
                          context.displayName, dir);
        tell(message, MB_OK | MB_ICONHAND);
        return kExitFailed;
    }
    expandMessageInto(message, sizeof message, txtUninstallConfirm.text(), context.displayName, dir);
    if (!quiet && MessageBoxA(nullptr, message, title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kExitCancelled;

    char* installDir = static_cast<char*>(heapAlloc(kPathCapacity));
    if (!installDir) return kExitFailed;
    copyText(installDir, kPathCapacity, dir);
    context.products[0].installDir = installDir;
    removeRegistryEntries(context);
    removeInstalledFiles(context);
    removeDesktopShortcuts(context);  // a shortcut to a removed program is of no use

    bool complete = !isFile(program) && fileAttributes(dir) == INVALID_FILE_ATTRIBUTES;
    expandMessageInto(message, sizeof message,
                      complete ? txtUninstallComplete.text() : txtUninstallIncomplete.text(),
                      context.displayName, dir);
    tell(message, MB_OK | (complete ? MB_ICONASTERISK : MB_ICONEXCLAMATION));
    return complete ? kExitSuccess : kExitFailed;
}
