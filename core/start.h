// The entry function's product table, completed with the catalogue's texts.
#pragma once
#include "core/context.h"

// Copies this build's product table (one entry) and fills in its catalogue texts.
void fillProductTable(ProductDescriptor table[1]);
// What start() does, with the process exit code (ExitCode) as its result.
int runSetup();
