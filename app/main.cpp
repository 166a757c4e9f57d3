/*
 * Supplies setup.exe's window title and main function, which runs the setup and returns its exit
 * code.
 */
#include "app/process_entry.h"
#include "app/start.h"
#include "product_info.h"

// Built in, so it shows even when the file is damaged.
const char kProgramTitle[] = MOSSEL_PRODUCT_NAME " Installation";

int programMain() { return runSetup(); }
