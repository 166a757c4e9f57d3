#include "support/setup_lock.h"

#include "support/system.h"
#include "support/text.h"

const char kSetupLockName[] = "DodazuVozeMosselSetup";

bool setupLockName(bool globalNamespace, char* buffer, size_t capacity) {
    return copyText(buffer, capacity, globalNamespace ? "Global\\" : "") &&
           appendText(buffer, capacity, kSetupLockName);
}

SetupLock::~SetupLock() {
    if (!handle_) return;
    ReleaseMutex(handle_);
    CloseHandle(handle_);
}

bool SetupLock::acquire() {
    if (handle_) return true;
    char name[64];
    if (!setupLockName(!isWindows9x() && isWindowsVersion5OrLater(), name, sizeof name))
        return true;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    if (!mutex) {
        // Another user's setup made it with access for its own account only.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    DWORD waited = WaitForSingleObject(mutex, 0);
    // Abandoned: its holder ended without releasing it; the lock is this run's now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return false;
    }
    handle_ = mutex;
    return true;
}
