#include "actions/uninstallentry.h"

#include <windows.h>

#include "model/context.h"
#include "registry/regkey.h"
#include "support/bytes.h"

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void writeUninstallEntries(SetupContext& context) {
    RegKey key(context.products[0].shortName);
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        char subkey[1024];
        if (!copyText(subkey, sizeof subkey, kUninstallKey) ||
            !appendText(subkey, sizeof subkey, "\\") ||
            !appendText(subkey, sizeof subkey, product.productName) ||
            !key.open(LocalMachine, subkey, false))
            continue;
        key.writeString("DisplayName", product.displayName);
        // The program's path is quoted, or a blank in it would make Windows start another
        // program; the uninstaller takes the whole rest of its command line as the directory.
        char command[1024];
        if (product.uninstallerPath && product.installDir &&
            copyText(command, sizeof command, "\"") &&
            appendText(command, sizeof command, product.uninstallerPath) &&
            appendText(command, sizeof command, "\" ") &&
            appendText(command, sizeof command, product.installDir)) {
            key.writeString("UninstallString", command);
            // The same without questions, for deployment tools.
            char quiet[1024];
            if (copyText(quiet, sizeof quiet, "\"") &&
                appendText(quiet, sizeof quiet, product.uninstallerPath) &&
                appendText(quiet, sizeof quiet, "\" /VERYSILENT ") &&
                appendText(quiet, sizeof quiet, product.installDir))
                key.writeString("QuietUninstallString", quiet);
        }
    }
    key.close();
}
