/*
 * Pure arithmetic and case choices behind the system queries; each result depends only on the
 * arguments.
 */
#include "support/system_rules.h"

// Rounds to the nearest pixel with halves up: an extent of 403 gives (403 + 31) / 62 = 7.
int averageWidthFromExtent(int extent) { return (extent + 31) / 62; }

unsigned extentToDialogUnits(unsigned extent, unsigned averageWidth, bool button) {
    if (averageWidth == 0) averageWidth = 1;
    // Example: extent 70 at average 7 gives (280 + 3) / 7 = 40 units, as a button 54; extent 14
    // gives 8, as a button 22, raised to 50.
    unsigned width = (extent * 4 + averageWidth / 2) / averageWidth;
    if (button) {
        width += 14;
        if (width < 50) width = 50;
    }
    return width;
}

int dialogUnitsToPixelsWith(int dialogUnits, int averageWidth) {
    // The + 2 rounds to the nearest pixel: 50 units at average 7 give (350 + 2) / 4 = 88 pixels.
    return (dialogUnits * averageWidth + 2) / 4;
}

double freeSpaceFromClusters(uint32_t freeClusters, uint32_t sectorsPerCluster,
                             uint32_t bytesPerSector) {
    // Multiplied in double so the product cannot wrap: 2,000,000 clusters of 8 sectors of 512
    // bytes is 8,192,000,000, returned as the cap.
    double bytes = static_cast<double>(freeClusters) * static_cast<double>(sectorsPerCluster) *
                   static_cast<double>(bytesPerSector);
    return bytes > static_cast<double>(kFreeSpaceCapBytes) ? static_cast<double>(kFreeSpaceCapBytes)
                                                           : bytes;
}

FreeSpaceQuestion freeSpaceQuestionFor(const char* path, char root[4]) {
    root[0] = '\0';
    bool longerThanTwo = path && path[0] && path[1] && path[2];
    if (!longerThanTwo) return AskCurrentDrive;
    if (path[1] == ':') {
        root[0] = path[0];
        root[1] = ':';
        root[2] = '\\';
        root[3] = '\0';
        return AskRoot;
    }
    if (path[0] == '\\' && path[1] == '\\') return NetworkPath;
    return AskCurrentDrive;
}

SetupLockRoute setupLockRoute(bool nineXFamily, bool version5OrLater, bool namespaceCalls,
                              bool namespaceFailed) {
    if (nineXFamily || !version5OrLater) return LockPlainName;
    return namespaceCalls && !namespaceFailed ? LockPrivateNamespace : LockGlobalName;
}

bool isLocalSystemSid(const unsigned char* sid, size_t size) {
    static const unsigned char kLocalSystem[12] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    if (!sid || size < sizeof kLocalSystem) return false;
    for (size_t i = 0; i < sizeof kLocalSystem; ++i)
        if (sid[i] != kLocalSystem[i]) return false;
    return true;
}
