/*
 * Starts setup: completes the one-entry product table with catalogue texts, stops a damaged
 * payload with a single message, then runs a SetupDriver over a context built from that table.
 */
#include "core/start.h"

#include <windows.h>
#include <commctrl.h>

#include "core/catalogue.h"
#include "core/driver.h"
#include "payload/payload.h"
#include "support/text.h"

void fillProductTable(ProductDescriptor table[1]) {
    // Only the text fields are replaced; everything else comes from productTable's first entry.
    table[0] = productTable[0];
    table[0].displayName = txtProductName.text;
    table[0].findMenuText = txtFindMenu.text;
    table[0].forMenuText = txtForMenu.text;
    table[0].findHelpText = txtFindHelp.text;
}

void start() {
    ProductDescriptor table[1];
    fillProductTable(table);
    // A damaged download installs nothing: one message before any other window.
    if (!payloadIntact()) {
        char title[260];
        char message[512];
        expandMessageInto(title, sizeof title, txtInstallationTitle.text, table[0].displayName);
        expandMessageInto(message, sizeof message, txtSetupDamaged.text, table[0].displayName);
        MessageBoxA(nullptr, message, title, MB_OK | MB_ICONHAND);
        return;
    }
    // Common controls are initialised before the driver creates the wizard and progress windows.
    InitCommonControls();
    SetupContext context(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7,
                         0xEFD7FF);
    SetupDriver(context).run();
}
