// The start-up baseline: a program that only shows a message box.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MessageBoxA(nullptr, "Baseline", "PhoneMossel Installation", MB_OK);
    return 0;
}
