/*
 * Builds and owns a SetupContext from a two-entry product table; run() and reason() let tests
 * drive the engine into the named install directory and read why a run failed.
 */
#include "tests/common/test_context.h"

#include "actions/installer.h"
#include "support/bytes.h"
#include "support/paths.h"
#include "support/text.h"

TestContext::TestContext(const std::string& installDir, unsigned productCount)
    : installDir_(installDir) {
    ProductDescriptor table[2];
    fillProductTable(table);
    // The second entry copies the first, then takes NewsMossel's names and file names.
    table[1] = table[0];
    table[1].displayName = "NewsMossel";
    table[1].shortName = "News";
    table[1].productName = "NewsMossel";
    table[1].exeFile = "NewsMossel.exe";
    table[1].helpFile = "NewsMossel.hlp";
    table[1].helpContentsFile = "NewsMossel.cnt";
    table[1].helpIndexFile = "NewsMossel.gid";
    table[1].uninstallerFile = "NewsMosselUninstall.exe";
    // Clamped because the table has only two entries.
    if (productCount > 2) productCount = 2;
    context_ = new SetupContext(table[0].displayName, table[0].productName, table, productCount,
                                0xCE8EE7, 0xEFD7FF);
}

TestContext::~TestContext() {
    delete context_;
}

std::string TestContext::reason(const InstallRun& run) {
    char text[kResultTextCapacity];
    failureReason(run.failure(), text, sizeof text);
    return text;
}
