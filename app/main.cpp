#include "app/process_entry.h"
#include "app/start.h"

int programMain() { return runSetup(); }
