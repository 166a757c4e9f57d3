#include "model/install_path.h"

#include <windows.h>

#include "model/catalogue.h"
#include "model/context.h"
#include "support/paths.h"
#include "support/text.h"

InstallPathVerdict plainInstallPath(const SetupContext* context, const char* typed, char* plain,
                                    size_t capacity) {
    if (capacity) plain[0] = '\0';
    char root[4];
    if (IsCharAlphaA(typed[0]) && typed[1] == ':' && typed[2] == '\0') {
        // The system would read "D:" as the current folder of that drive.
        root[0] = typed[0];
        root[1] = ':';
        root[2] = '\\';
        root[3] = '\0';
        typed = root;
    }
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    bool absolute = (separator(typed[0]) && separator(typed[1])) ||
                    (IsCharAlphaA(typed[0]) && typed[1] == ':' && separator(typed[2]));
    if (!absolute) return InstallPathNotAccessible;
    if (!plainPath(typed, plain, capacity)) {
        // An absolute path never grows by being made plain: what fails here is too long.
        return lstrlenA(typed) + 1 >= static_cast<int>(capacity) ? InstallPathTooLong
                                                                 : InstallPathNotAccessible;
    }
    // A drive's root is written "D:", as the installation joins the file names to it.
    if (plain[1] == ':' && plain[2] == '\\' && plain[3] == '\0') plain[2] = '\0';
    if (!installPathLengthFits(context, plain)) {
        plain[0] = '\0';
        return InstallPathTooLong;
    }
    return InstallPathUsable;
}

void installPathMessage(const SetupContext* context, InstallPathVerdict verdict, char* message,
                        size_t capacity) {
    if (verdict == InstallPathTooLong) {
        char limit[12];
        wsprintfA(limit, "%u", maximumInstallPathLength(context));
        expandMessageInto(message, capacity, txtPathTooLong.text(), limit);
    } else {
        copyText(message, capacity, txtPathNotAccessible.text());
    }
}
