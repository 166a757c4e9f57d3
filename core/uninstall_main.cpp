#include <windows.h>

#include "core/uninstaller.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return runUninstaller(commandLineTail(GetCommandLineA()));
}
