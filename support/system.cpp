#include "support/system.h"

#include <windows.h>

static bool queryVersion(OSVERSIONINFOA* info) {
    ZeroMemory(info, sizeof *info);
    info->dwOSVersionInfoSize = sizeof *info;  // 148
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
static int measureText(const char* text, int length) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

static int measureAverageWidth() {
    static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int width = (measureText(kSample, 62) + 31) / 62;
    return width > 0 ? width : 1;  // never divide by zero when no font could be measured
}

int averageCharWidth() {
    static bool measured = false;
    static int width = 0;
    if (!measured) {
        width = measureAverageWidth();
        measured = true;
    }
    return width;
}

unsigned textWidthInDialogUnits(const char* text, bool button) {
    static bool measured = false;
    static unsigned average = 0;
    if (!measured) {
        average = static_cast<unsigned>(measureAverageWidth());
        measured = true;
    }
    unsigned cx = static_cast<unsigned>(measureText(text, lstrlenA(text)));
    unsigned width = (cx * 4 + average / 2) / average;
    if (button) {
        width += 14;
        if (width < 50) width = 50;
    }
    return width;
}

int dialogUnitsToPixels(int dialogUnits) { return (dialogUnits * averageCharWidth() + 2) / 4; }

double freeDiskSpace(const char* path) {
    const double kCap = 4294967295.0;
    char root[4];
    const char* rootArgument = nullptr;
    int length = lstrlenA(path);
    if (length > 2 && path[1] == ':') {
        root[0] = path[0];
        root[1] = ':';
        root[2] = '\\';
        root[3] = '\0';
        rootArgument = root;
    } else if (length > 2 && path[0] == '\\' && path[1] == '\\') {
        return kCap;
    }
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
    if (!GetDiskFreeSpaceA(rootArgument, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters))
        return 0.0;
    double bytes = static_cast<double>(freeClusters) * static_cast<double>(sectorsPerCluster) *
                   static_cast<double>(bytesPerSector);
    return bytes > kCap ? kCap : bytes;
}
