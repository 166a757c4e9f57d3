#include "model/install_path.h"

#include <windows.h>
#include <shlwapi.h>

#include "model/catalogue.h"
#include "model/context.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/system.h"
#include "support/text.h"

namespace {

// The test file's name, "mosXXXX.tmp", leaves a directory of at most MAX_PATH - 14
// characters, as GetTempFileNameA would.
const size_t kTestDirectoryCapacity = MAX_PATH - 14;

// Makes a file of a name no file in `directory` (with its closing backslash) has yet, and
// removes it. A real file: a name the system only proposes proves nothing (under Wine
// GetTempFileNameA succeeds on a read-only drive without making one).
bool fileCanBeMade(const char* directory) {
    if (lstrlenA(directory) > static_cast<int>(kTestDirectoryCapacity)) return false;
    char name[kPathCapacity];
    unsigned seed = GetTickCount() ^ GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        unsigned number = (seed + attempt * 40503u) & 0xFFFFu;
        // Bounded: the directory has at most kTestDirectoryCapacity characters.
        wsprintfA(name, "%smos%04X.tmp", directory, number);
        FileHandle file(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (file.valid()) {
            file.close();
            return DeleteFileA(name) != 0;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

// "D:\" for a bare "D:", which the system would read as the current folder of that drive;
// any other path as it is.
const char* rootOfBareDrive(const char* path, char root[4]) {
    if (!IsCharAlphaA(path[0]) || path[1] != ':' || path[2] != '\0') return path;
    root[0] = path[0];
    root[1] = ':';
    root[2] = '\\';
    root[3] = '\0';
    return root;
}

// A drive's root ("D:\\") or a share's ("\\\\server\\share"), as plainPath leaves them.
bool isRootFolder(const char* plain) {
    if (IsCharAlphaA(plain[0]) && plain[1] == ':') return plain[2] == '\0' || (plain[2] == '\\' && plain[3] == '\0');
    if (plain[0] != '\\' || plain[1] != '\\') return false;
    const char* share = StrChrA(plain + 2, '\\');
    return !share || !StrChrA(share + 1, '\\');
}

}  // namespace

InstallPathVerdict plainInstallPath(const SetupContext* context, const char* typed, char* plain,
                                    size_t capacity) {
    if (capacity) plain[0] = '\0';
    // A device form is read as the plain path it names, so that none is ever registered.
    char undevice[kPathCapacity];
    const char* named;
    bool share;
    switch (devicePathForm(typed, &named, &share)) {
    case DevicePathNone:
        break;
    case DevicePathOther:
        return InstallPathNotAccessible;
    case DevicePathPlain:
        undevice[0] = '\\';
        if (!copyText(undevice + (share ? 1 : 0), sizeof undevice - 1, named))
            return InstallPathTooLong;
        typed = undevice;
        break;
    }
    char root[4];
    typed = rootOfBareDrive(typed, root);
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    bool absolute = (separator(typed[0]) && separator(typed[1])) ||
                    (IsCharAlphaA(typed[0]) && typed[1] == ':' && separator(typed[2]));
    if (!absolute) return InstallPathNotAccessible;
    if (!plainPath(typed, plain, capacity)) {
        // An absolute path never grows by being made plain: what fails here is too long.
        return lstrlenA(typed) + 1 >= static_cast<int>(capacity) ? InstallPathTooLong
                                                                 : InstallPathNotAccessible;
    }
    // The plain form of "\\.\x" or "\\?\x" typed with other separators is a device again.
    if (devicePathForm(plain, &named, &share) != DevicePathNone || isRootFolder(plain)) {
        InstallPathVerdict verdict = isRootFolder(plain) ? InstallPathDriveRoot : InstallPathNotAccessible;
        plain[0] = '\0';
        return verdict;
    }
    if (!installPathLengthFits(context, plain)) {
        plain[0] = '\0';
        return InstallPathTooLong;
    }
    return InstallPathUsable;
}

void installPathMessage(const SetupContext* context, InstallPathVerdict verdict, char* message,
                        size_t capacity) {
    if (verdict == InstallPathDriveRoot) {
        copyText(message, capacity, txtPathIsDriveRoot.text());
    } else if (verdict == InstallPathTooLong) {
        char limit[12];
        wsprintfA(limit, "%u", maximumInstallPathLength(context));
        expandMessageInto(message, capacity, txtPathTooLong.text(), limit);
    } else {
        copyText(message, capacity, txtPathNotAccessible.text());
    }
}

bool installPathAccessible(const char* path) {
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
    if (valid) valid = fileCanBeMade(copy);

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

double installPathFreeSpace(const char* path) {
    char root[4];
    return freeDiskSpace(rootOfBareDrive(path, root));
}
