// A library planted beside a program under a system library's name: when the program loads
// it, it leaves "<its file name>.loaded" in the folder named by MOSSEL_PLANT_MARKERS.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char folder[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("MOSSEL_PLANT_MARKERS", folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return TRUE;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(self, module, sizeof module);
    if (n == 0 || n >= sizeof module) return TRUE;
    const char* name = module;
    for (DWORD i = 0; i < n; ++i)
        if (module[i] == '\\' || module[i] == '/') name = module + i + 1;
    char marker[2 * MAX_PATH + 16];
    wsprintfA(marker, "%s\\%s.loaded", folder, name);
    HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}
