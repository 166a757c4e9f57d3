// Fuzzes the reading of command lines with arbitrary bytes: every buffer stays bounded and
// terminated, and a leading /VERYSILENT holds whatever follows it.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "app/command_line.h"

namespace {

void checkTerminated(const char* text, size_t capacity) {
    if (!memchr(text, '\0', capacity)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // The first byte picks the mode and the room for the bad argument, the rest is the line.
    const uint8_t mode = size ? data[0] : 0;
    const bool allowRest = mode & 1;
    const size_t badCapacity = (mode >> 1) % 5 == 0 ? 0 : ((mode >> 1) % 5) * 16 - 15;
    const size_t length = size > 1 ? size - 1 : 0;

    static const char kPrefix[] = "/VERYSILENT ";
    char* line = new char[sizeof kPrefix + length];
    memcpy(line, kPrefix, sizeof kPrefix - 1);
    if (length) memcpy(line + sizeof kPrefix - 1, data + 1, length);
    line[sizeof kPrefix - 1 + length] = '\0';

    char* bad = new char[badCapacity ? badCapacity : 1];
    const char* const tails[] = {line + sizeof kPrefix - 1, line};
    for (const char* tail : tails) {
        CommandLine c;
        CommandLineError error = parseCommandLine(tail, allowRest, &c, bad, badCapacity);
        if (error < CommandLineOk || error > CommandLineUnknownList) __builtin_trap();
        checkTerminated(c.installDir, sizeof c.installDir);
        checkTerminated(c.logFile, sizeof c.logFile);
        checkTerminated(c.rest, sizeof c.rest);
        if (badCapacity) {
            checkTerminated(bad, badCapacity);
            if ((error == CommandLineOk) != (bad[0] == '\0') && badCapacity > 1) __builtin_trap();
        }
        if (c.ui != UiFull && c.ui != UiSilent && c.ui != UiVerySilent) __builtin_trap();
        if (tail == line && c.ui != UiVerySilent) __builtin_trap();
    }
    delete[] bad;
    delete[] line;
    return 0;
}
