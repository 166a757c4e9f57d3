/*
 * Installer entry: the process exit code is runSetup()'s result.
 */
#include "core/process_entry.h"
#include "core/start.h"

int programMain() { return runSetup(); }
