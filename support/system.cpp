#include "support/system.h"

#include <windows.h>

#include "support/bytes.h"
#include "support/gdi.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/system_rules.h"

static bool queryVersion(OSVERSIONINFOA* info) {
    ZeroMemory(info, sizeof *info);
    info->dwOSVersionInfoSize = sizeof *info;  // 148
    // On failure the zero-filled answer makes both version tests false.
    return GetVersionExA(info) != FALSE;
}

bool isWindows9x() {
    OSVERSIONINFOA info;
    queryVersion(&info);
    return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool isWindowsVersion5OrLater() {
    OSVERSIONINFOA info;
    queryVersion(&info);
    return info.dwMajorVersion >= 5;
}

// Width in pixels of a text in the stock GUI font.
static int measureGuiText(const char* text, int length) {
    MemoryDc dc(nullptr);
    if (!dc.get()) return 0;
    ObjectSelection selection(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    if (length > 0 && !GetTextExtentPoint32A(dc.get(), text, length, &size)) size.cx = 0;
    return size.cx;
}

int averageCharWidth() {
    // Every label and button of the pages is sized through this: measure once per run.
    static int kept = 0;
    static bool measured = false;
    if (!measured) {
        static const char kSample[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        kept = averageWidthFromExtent(measureGuiText(kSample, 62));
        // Without a measurement, fall back on the system font's width rather than zero,
        // which would divide by zero in the conversions.
        if (kept <= 0) kept = LOWORD(GetDialogBaseUnits());
        if (kept <= 0) kept = 1;
        measured = true;
    }
    return kept;
}

unsigned textWidthInDialogUnits(const char* text, bool button) {
    unsigned average = static_cast<unsigned>(averageCharWidth());
    int extent = text ? measureGuiText(text, lstrlenA(text)) : 0;
    return extentToDialogUnits(static_cast<unsigned>(extent), average, button);
}

int dialogUnitsToPixels(int dialogUnits) {
    return dialogUnitsToPixelsWith(dialogUnits, averageCharWidth());
}

bool highContrastOn() {
    HIGHCONTRASTA state;
    ZeroMemory(&state, sizeof state);
    state.cbSize = sizeof state;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof state, &state, 0) &&
           (state.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

double freeDiskSpace(const char* path) {
    char root[4];
    FreeSpaceQuestion question = freeSpaceQuestionFor(path, root);
    if (question == NetworkPath) return static_cast<double>(kFreeSpaceCapBytes);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(question == AskRoot ? root : nullptr, &sectorsPerCluster,
                           &bytesPerSector, &freeClusters, &totalClusters))
        return 0.0;
    return freeSpaceFromClusters(freeClusters, sectorsPerCluster, bytesPerSector);
}

bool pathOutsideThisProcess(const char* path, char* out, size_t capacity) {
    // Missing before XP; on 32-bit Windows it exists and answers 0.
    typedef UINT(WINAPI * FolderQuery)(LPSTR, UINT);
    FolderQuery wow64Folder = reinterpret_cast<FolderQuery>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryA")));
    char seen[MAX_PATH], real[MAX_PATH];
    UINT n = GetSystemDirectoryA(seen, sizeof seen);
    UINT m = wow64Folder ? wow64Folder(real, sizeof real) : 0;
    if (n != 0 && n < sizeof seen && m != 0 && m < sizeof real &&
        replaceLeadingFolder(path, seen, real, isLeadByte, out, capacity))
        return true;
    return copyText(out, capacity, path);
}

bool runningAsLocalSystem() {
    // Bound by name: the 9x family's advapi32 lacks them.
    typedef BOOL(WINAPI * OpenToken)(HANDLE, DWORD, PHANDLE);
    typedef BOOL(WINAPI * TokenQuery)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    OpenToken openToken = advapi ? reinterpret_cast<OpenToken>(reinterpret_cast<void*>(
                                       GetProcAddress(advapi, "OpenProcessToken")))
                                 : nullptr;
    TokenQuery query = advapi ? reinterpret_cast<TokenQuery>(reinterpret_cast<void*>(
                                    GetProcAddress(advapi, "GetTokenInformation")))
                              : nullptr;
    HANDLE token = nullptr;
    if (isWindows9x() || !openToken || !query || !openToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    KernelHandle ownedToken(token);
    // A TOKEN_USER and the SID it points to; the system one is 12 bytes.
    DWORD buffer[32];
    DWORD size = 0;
    bool isSystem = false;
    if (query(token, TokenUser, buffer, sizeof buffer, &size)) {
        const TOKEN_USER* user = reinterpret_cast<const TOKEN_USER*>(buffer);
        const unsigned char* sid = static_cast<const unsigned char*>(user->User.Sid);
        const unsigned char* end = reinterpret_cast<const unsigned char*>(buffer) + sizeof buffer;
        if (sid >= reinterpret_cast<const unsigned char*>(buffer) && sid < end)
            isSystem = isLocalSystemSid(sid, static_cast<size_t>(end - sid));
    }
    return isSystem;
}

bool systemErrorText(unsigned long code, char* text, size_t capacity) {
    if (!capacity) return false;
    text[0] = '\0';
    // The system's texts are a line or two; one longer than this is left out, not cut by it.
    char found[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, code, 0, found, sizeof found, nullptr);
    if (!length || length >= sizeof found) return false;
    while (length && (found[length - 1] == ' ' || found[length - 1] == '\r' ||
                      found[length - 1] == '\n'))
        --length;
    found[length] = '\0';
    copyText(text, capacity, found);
    return length != 0;
}
