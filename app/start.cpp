#include "app/start.h"

#include <windows.h>

#include "app/driver.h"
#include "support/system.h"

int runSetup() {
    ProductDescriptor table[1];
    fillProductTable(table);
    SetupContext context(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7,
                         0xEFD7FF);
    // A deployment service's run: the system account's own desktop is no user's.
    context.allUsersDesktop = runningAsLocalSystem();
    return SetupDriver(context).run();
}

void start() { runSetup(); }
