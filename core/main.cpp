#include <windows.h>

#include "core/context.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    start();
    return 0;
}
