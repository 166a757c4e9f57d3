// Fuzzes the reading of Internet Explorer's proxy list with arbitrary bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "model/proxy_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    // The first byte picks the pattern, the rest is the list, unterminated.
    static const char* const kPatterns[] = {"http=", "ftp=", "=", "socks="};
    const char* pattern = size ? kPatterns[data[0] % 4] : "http=";
    char* text = new char[size ? size : 1];
    if (size > 1) memcpy(text, data + 1, size - 1);
    char host[256];
    bool hasPort = false;
    int port = -1;
    if (parseProxyServerList(text, size > 1 ? size - 1 : 0, pattern, host, sizeof host, &hasPort,
                             &port)) {
        if (strlen(host) == 0 || strlen(host) > 255) __builtin_trap();
    }
    delete[] text;
    return 0;
}
