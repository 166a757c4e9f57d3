/*
 * Reads an earlier installation from the machine-wide Uninstall entry named after the context's
 * product, and decides whether its folder can take the new copy. findEarlierInstallation resets
 * every output first, so a missing entry or an overlong key name leaves found false and the texts
 * empty. earlierInstallFolder adds checks of form, existence and length.
 */
#include "model/earlier_installation.h"

#include <windows.h>

#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/bytes.h"

void findEarlierInstallation(const SetupContext& context, EarlierInstallation* out) {
    out->found = false;
    out->desktopShortcut = false;
    out->location[0] = out->version[0] = '\0';
    char subkey[512];
    if (!copyText(subkey, sizeof subkey, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") ||
        !appendText(subkey, sizeof subkey, contextProductName(context)))
        return;
    RegKey entry;
    if (!entry.open(HKEY_LOCAL_MACHINE, subkey, true)) return;
    out->found = true;
    // A value that is no plain text, or does not fit, counts as missing.
    if (!entry.readString("InstallLocation", out->location, sizeof out->location))
        out->location[0] = '\0';
    if (!entry.readString("DisplayVersion", out->version, sizeof out->version))
        out->version[0] = '\0';
    entry.close();
    DWORD made = 0;
    // The desktop flag comes from the first product's HKCU settings key, not from the Uninstall
    // entry. A missing key, a missing value or a zero all mean no shortcut.
    out->desktopShortcut = openFamilyKey(entry, FamilyProduct, productShortName(context, 0), true) &&
                           entry.readDword("DesktopShortcut", &made) && made != 0;
    entry.close();
}

bool earlierInstallFolder(const SetupContext& context, char* path, size_t capacity) {
    path[0] = '\0';
    EarlierInstallation earlier;
    findEarlierInstallation(context, &earlier);
    const char* location = earlier.location;
    // Only "X:\..." or "\\..." counts as absolute. An empty location fails at its first byte, and
    // a relative one is refused, so no folder is taken from the current directory.
    bool absolute = (location[0] && location[1] == ':' && location[2] == '\\') ||
                    (location[0] == '\\' && location[1] == '\\');
    unsigned long attributes = fileAttributes(location);
    if (!absolute || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) || !installPathLengthFits(&context, location) ||
        !copyText(path, capacity, location)) {
        path[0] = '\0';
        return false;
    }
    return true;
}
