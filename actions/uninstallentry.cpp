#include "actions/uninstallentry.h"

#include <windows.h>

#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/context.h"
#include "model/earlier_installation.h"
#include "model/version_number.h"
#include "registry/regkey.h"
#include "support/bytes.h"
#include "support/paths.h"

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

namespace {

// Bytes of the file at `path`, 0 when it cannot be read.
unsigned long long fileBytes(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Bytes of `name` in the install folder.
unsigned long long installedBytes(const InstallRun& run, const char* name) {
    char path[kPathCapacity];
    return fileBytes(run.filePath(name, path));
}

}  // namespace

unsigned long estimatedSizeKiB(const SetupContext& context, const InstallRun& run,
                               unsigned index) {
    const ProductRecord& product = context.products[index];
    unsigned long long total = fileBytes(product.uninstallerPath);
    if (run.folder()) {
        total += installedBytes(run, product.exeFile) + installedBytes(run, product.helpFile) +
                 installedBytes(run, product.helpContentsFile);
    }
    // The shared extension counts once, with the first selected product, and only when this
    // run put it there: an extension that was already there belongs to an earlier product.
    unsigned first = 0;
    while (first < context.productCount && !context.selected[first]) ++first;
    if (index == first && run.shellExtensionWritten())
        total += fileBytes(context.shellExtensionPath);
    unsigned long long kib = (total + 1023) / 1024;
    return kib > 0xFFFFFFFFull ? 0xFFFFFFFFul : static_cast<unsigned long>(kib);
}

static bool writeEntries(const SetupContext& context, const InstallRun& run) {
    const char* folder = run.folder();
    RegKey key(run.journal());
    bool written = true;
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        char subkey[1024];
        if (!copyText(subkey, sizeof subkey, kUninstallKey) ||
            !appendText(subkey, sizeof subkey, "\\") ||
            !appendText(subkey, sizeof subkey, product.productName) ||
            !key.open(HKEY_LOCAL_MACHINE, subkey, false)) {
            written = false;
            continue;
        }
        written &= key.writeString("DisplayName", product.displayName);
        // Both paths are quoted: a blank in the program's would make Windows start another
        // program, and a tool may append switches after the folder.
        char command[1024];
        if (product.uninstallerPath[0] && folder &&
            copyText(command, sizeof command, "\"") &&
            appendText(command, sizeof command, product.uninstallerPath) &&
            appendText(command, sizeof command, "\" \"") &&
            appendText(command, sizeof command, folder) &&
            appendText(command, sizeof command, "\"")) {
            written &= key.writeString("UninstallString", command);
            // The same without questions, for deployment tools.
            char quiet[1024];
            if (copyText(quiet, sizeof quiet, "\"") &&
                appendText(quiet, sizeof quiet, product.uninstallerPath) &&
                appendText(quiet, sizeof quiet, "\" /VERYSILENT \"") &&
                appendText(quiet, sizeof quiet, folder) &&
                appendText(quiet, sizeof quiet, "\""))
                written &= key.writeString("QuietUninstallString", quiet);
        }
        // What the list of installed programs shows beside the name.
        char icon[kPathCapacity + 2];
        if (folder && copyText(icon, sizeof icon, folder) &&
            appendPathComponent(icon, sizeof icon, product.exeFile) &&
            appendText(icon, sizeof icon, ",0"))
            written &= key.writeString("DisplayIcon", icon);
        written &= key.writeString("DisplayVersion", product.version);
        written &= key.writeString("Publisher", product.publisher);
        if (folder) written &= key.writeString("InstallLocation", folder);
        written &= key.writeDword("EstimatedSize", estimatedSizeKiB(context, run, i));
        // Inventory tools read these rather than parse DisplayVersion.
        VersionNumber version;
        if (product.version && parseVersion(product.version, kVersionTextCapacity, &version)) {
            written &= key.writeDword("VersionMajor", version.part[0]);
            written &= key.writeDword("VersionMinor", version.part[1]);
        }
        char date[9];
        SYSTEMTIME today;
        GetLocalTime(&today);
        wsprintfA(date, "%04u%02u%02u", today.wYear % 10000u, today.wMonth % 100u, today.wDay % 100u);
        written &= key.writeString("InstallDate", date);
        // The uninstaller only removes: no Change or Repair buttons.
        written &= key.writeDword("NoModify", 1);
        written &= key.writeDword("NoRepair", 1);
    }
    key.close();
    return written;
}

bool writeUninstallEntries(const SetupContext& context, InstallRun& run) {
    return writeEntries(context, run) || run.registryFailed();
}
