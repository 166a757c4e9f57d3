#include "app/start.h"

#include <windows.h>
#include <commctrl.h>

#include "model/catalogue.h"
#include "app/driver.h"

void fillProductTable(ProductDescriptor table[1]) {
    table[0] = productTable[0];
    table[0].displayName = txtProductName.text;
    table[0].findMenuText = txtFindMenu.text;
    table[0].forMenuText = txtForMenu.text;
    table[0].findHelpText = txtFindHelp.text;
}

int runSetup() {
    ProductDescriptor table[1];
    fillProductTable(table);
    InitCommonControls();
    SetupContext context(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7,
                         0xEFD7FF);
    return SetupDriver(context).run();
}

void start() { runSetup(); }
