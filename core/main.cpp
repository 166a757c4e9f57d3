#include "core/context.h"
#include "core/process_entry.h"

int programMain() {
    start();
    return 0;
}
