// Prints what setup.exe promises deployment tools, from the program's own lists: every
// switch, every exit code by name, and the product's name, publisher and version. The
// packaging manifest's check compares the manifest with this output.
#include <stdio.h>

#include "app/command_line.h"
#include "product_info.h"

int main() {
#define PRINT_SWITCH(text) printf("switch %s\n", text);
    MOSSEL_SETUP_SWITCHES(PRINT_SWITCH)
#undef PRINT_SWITCH
#define PRINT_EXIT_CODE(name, value) printf("exit %d %s\n", value, #name);
    MOSSEL_EXIT_CODES(PRINT_EXIT_CODE)
#undef PRINT_EXIT_CODE
    printf("product %s\n", MOSSEL_PRODUCT_NAME);
    printf("publisher %s\n", MOSSEL_PUBLISHER);
    printf("version %s\n", MOSSEL_VERSION);
    return 0;
}
