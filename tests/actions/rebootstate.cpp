/*
 * Saves and restores the machine's reboot-time rename state around a test: the
 * PendingFileRenameOperations value under the Session Manager key and the wininit.ini file in the
 * Windows directory. RebootStateGuard takes a snapshot of both when it is built. Its destructor
 * puts them back, or deletes the value or file if none existed before.
 */
#include "tests/actions/rebootstate.h"

#include <windows.h>

#include "tests/actions/actiontest.h"

static const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";

std::string pendingRenameData() {
    StoredValue v = storedValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
    return v.data;
}

void setPendingRenameData(const std::string& data) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
        return;
    // Empty data deletes the value instead of storing an empty multi-string, and a key that fails
    // to open is left untouched.
    if (data.empty()) {
        RegDeleteValueA(k, "PendingFileRenameOperations");
    } else {
        RegSetValueExA(k, "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                       reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    }
    RegCloseKey(k);
}

std::string wininitPath() { return windowsDirectory() + "\\wininit.ini"; }

std::string shortPath(const std::string& path) {
    // The buffer starts empty, so a call that writes nothing returns an empty string.
    char buffer[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    return buffer;
}

RebootStateGuard::RebootStateGuard()
    : hadPending_(storedValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations")
                      .type != 0),
      pending_(pendingRenameData()),
      hadWininit_(fileExists(wininitPath())),
      wininit_(fileContent(wininitPath())) {}

RebootStateGuard::~RebootStateGuard() {
    setPendingRenameData(hadPending_ ? pending_ : "");
    // Passing all nulls flushes the cached profile for wininit.ini before the file is rewritten or
    // deleted.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "wininit.ini");
    if (hadWininit_) {
        writeFile(wininitPath(), wininit_);
    } else {
        DeleteFileA(wininitPath().c_str());
    }
}
