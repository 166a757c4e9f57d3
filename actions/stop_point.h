// Test-only stops: the stop-point tests build setup.exe and the uninstaller a second time with
// MOSSEL_STOP_POINTS; the shipped programs get an empty function.
#pragma once

#ifdef MOSSEL_STOP_POINTS
#include <windows.h>

// Ends the process at once, as a power cut or End task would, at the call that the
// environment variable MOSSEL_STOP_AT numbers (0 the first; each source file that includes
// this counts its own calls). Exit code 99.
static inline void stopPoint() {
    static long next = 0, stopAt = -2;
    if (stopAt == -2) {
        char text[24];
        DWORD n = GetEnvironmentVariableA("MOSSEL_STOP_AT", text, sizeof text);
        stopAt = -1;
        if (n > 0 && n < sizeof text) {
            stopAt = 0;
            for (DWORD i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
                stopAt = stopAt * 10 + (text[i] - '0');
        }
    }
    if (next++ == stopAt) TerminateProcess(GetCurrentProcess(), 99);
}
#else
static inline void stopPoint() {}
#endif
