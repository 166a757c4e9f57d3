#include "support/system.h"

#include <windows.h>

namespace {

bool queryVersion(OSVERSIONINFOA* info) {
    ZeroMemory(info, sizeof *info);
    info->dwOSVersionInfoSize = sizeof *info;  // 148
    return GetVersionExA(info) != 0;
}

// Width in pixels of a text in the stock GUI font, measured on a screen-compatible DC.
int measureText(const char* text, int length) {
    SIZE size = {0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, text, length, &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

int measureAverage() {
    static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return (measureText(kSample, 62) + 31) / 62;
}

}  // namespace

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

int averageCharWidth() { return measureAverage(); }

unsigned textWidthInDialogUnits(const char* text, bool button) {
    // Measured once per run: every label and button of the pages is sized through it.
    static bool known = false;
    static unsigned average = 0;
    if (!known) {
        average = static_cast<unsigned>(measureAverage());
        known = true;
    }
    if (average == 0) return 0;
    unsigned cx = static_cast<unsigned>(measureText(text, lstrlenA(text)));
    unsigned width = (cx * 4 + average / 2) / average;
    if (button) {
        width += 14;
        if (width < 50) width = 50;
    }
    return width;
}

int dialogUnitsToPixels(int dialogUnits) {
    static bool known = false;
    static int average = 0;
    if (!known) {
        average = measureAverage();
        known = true;
    }
    return (dialogUnits * average + 2) / 4;
}

double freeDiskSpace(const char* path) {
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
        return 4294967295.0;  // network drives are not asked
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(rootArgument, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters)) {
        return 0.0;
    }
    double bytes = static_cast<double>(freeClusters) * static_cast<double>(sectorsPerCluster) *
                   static_cast<double>(bytesPerSector);
    return bytes > 4294967295.0 ? 4294967295.0 : bytes;
}
