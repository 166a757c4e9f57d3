// The HTTP proxy row and the decisions about them that need no system: the reading of Internet
// Explorer's "ProxyServer" list, and whether a row differs from the browser or is complete.
// Pure code (no windows.h), so it builds natively and runs under the fuzzer.
#pragma once
#include <stddef.h>

enum {
    kProxyProtocolCapacity = 19,
    kProxyServerCapacity = 256,
    kProxyListCapacity = 1024,  // Internet Explorer's "ProxyServer" text as read
    kProxyPortDigits = 5,       // 65535
};

// The one protocol the proxy page shows and stores; its values are named after it.
static const char kProxyProtocol[] = "HTTP";

// The proxy page's row: the HTTP proxy the product uses.
struct ProxySetting {
    int type;                        // index in the type box: 0 "None", 1 CERN, 2 SOCKS
    char server[kProxyServerCapacity];
    int port;                        // -1: no port
};

// What the browser reported for HTTP, for the comparison when the page is left.
struct BrowserProxySnapshot {
    unsigned char known;
    int type;
    char server[kProxyServerCapacity];
    int port;
};

// Finds the entry for `pattern` ("<protocol>=", lower case) in a lower-cased proxy list of
// at most `capacity` bytes: "http=host:port;ftp=...", or one "host:port" for every protocol
// when the pattern is "http=". A scheme before "://" is skipped. On success the host (at
// most 255 characters, cut to hostCapacity) is copied and, when the entry names a port,
// *hasPort is set with *port its leading decimal digits (0 when there are none).
bool parseProxyServerList(const char* text, size_t capacity, const char* pattern, char* host,
                          size_t hostCapacity, bool* hasPort, int* port);

// Another type, another server (case counts) or another port than the browser's.
bool proxyRowDiffers(const ProxySetting& row, const BrowserProxySnapshot& snapshot);

enum ProxyRowCheck {
    ProxyRowComplete,    // "None", or a type with both a host and a port
    ProxyRowEmpty,       // a type with neither host nor port: counts as "None"
    ProxyRowIncomplete,  // a type with only one of the two
};
ProxyRowCheck checkProxyRow(const ProxySetting& row);
