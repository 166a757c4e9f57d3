/*
 * Asks GetVersionExA whether the platform is the 9x family, and checks whether the program's own
 * file name ends in "-9x.exe", ignoring case.
 */
#include "tests/common/windows_family.h"

#include <windows.h>

bool runningAs9x() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool startedAs9x() {
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    if (n == 0 || n >= sizeof module) return false;
    return n > 7 && lstrcmpiA(module + n - 7, "-9x.exe") == 0;
}
