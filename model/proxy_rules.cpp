/*
 * Extracts one protocol's host and port from a browser's proxy-server list, and checks or compares
 * proxy rows, using only byte helpers.
 */
#include "model/proxy_rules.h"

#include "support/bytes.h"

namespace {

// First position of `needle` in [begin, end), or end.
const char* findText(const char* begin, const char* end, const char* needle, size_t length) {
    // An empty needle matches at the start.
    if (length == 0) return begin;
    for (const char* p = begin; end - p >= static_cast<ptrdiff_t>(length); ++p) {
        if (compareBytes(p, needle, length) == 0) return p;
    }
    return end;
}

const char* findChar(const char* begin, const char* end, char c) {
    for (const char* p = begin; p < end; ++p) {
        if (*p == c) return p;
    }
    return end;
}

}  // namespace

// Takes this protocol's entry from a list such as "ftp=a:21;http=proxy:8080": with the pattern
// "http=", the host is "proxy" and *port is 8080.
bool parseProxyServerList(const char* text, size_t capacity, const char* pattern, char* host,
                          size_t hostCapacity, bool* hasPort, int* port) {
    const char* end = text + boundedLength(text, capacity);
    size_t patternLength = boundedLength(pattern, kProxyProtocolCapacity + 1);
    const char* start = findText(text, end, pattern, patternLength);
    if (start != end && patternLength > 0) {
        start += patternLength;
    } else {
        // One proxy for every protocol: a list without any "=" or ";".
        bool isHttp = patternLength == 5 && compareBytes(pattern, "http=", 5) == 0;
        // A single proxy with no protocol names, such as "proxy:3128", is taken only for http. Any
        // "=" or ";" marks a per-protocol list that lacks this protocol.
        if (!isHttp || findChar(text, end, '=') != end || findChar(text, end, ';') != end) {
            return false;
        }
        start = text;
    }
    end = findChar(start, end, ';');
    const char* scheme = findText(start, end, "://", 3);
    if (scheme != end) start = scheme + 3;
    const char* colon = nullptr;
    // Only the last colon splits host from port.
    for (const char* p = end; p > start;) {
        if (*--p == ':') {
            colon = p;
            break;
        }
    }
    const char* hostEnd = colon ? colon : end;
    // An entry with nothing before its colon, such as ":8080", gives no host.
    if (hostEnd == start || hostCapacity == 0) return false;
    size_t length = static_cast<size_t>(hostEnd - start);
    // The host is cut to fit both kProxyServerCapacity and the caller's buffer.
    if (length > kProxyServerCapacity - 1) length = kProxyServerCapacity - 1;
    if (length > hostCapacity - 1) length = hostCapacity - 1;
    copyBytes(host, start, length);
    host[length] = '\0';
    if (colon) {
        unsigned value = 0;  // wraps like the system's conversion on absurd lengths
        // Digits are read up to the first other byte; a colon followed by no digits gives port 0
        // and still reports a port.
        for (const char* p = colon + 1; p < end && isDigit(*p); ++p) {
            value = value * 10u + static_cast<unsigned>(*p - '0');
        }
        *port = static_cast<int>(value);
        *hasPort = true;
    }
    return true;
}

bool proxyRowDiffers(const ProxySetting& row, const BrowserProxySnapshot& snapshot) {
    if (row.type != snapshot.type || row.port != snapshot.port) return true;
    size_t a = boundedLength(row.server, sizeof row.server);
    size_t b = boundedLength(snapshot.server, sizeof snapshot.server);
    // The servers compare byte for byte, with case counted.
    return a != b || compareBytes(row.server, snapshot.server, a) != 0;
}

ProxyRowCheck checkProxyRow(const ProxySetting& row) {
    // A row with no proxy type needs nothing more, whatever its server and port hold.
    if (row.type == 0) return ProxyRowComplete;
    bool noServer = row.server[0] == '\0';
    // A port of -1 stands for no port.
    bool noPort = row.port == -1;
    if (noServer && noPort) return ProxyRowEmpty;
    if (noServer || noPort) return ProxyRowIncomplete;
    return ProxyRowComplete;
}
