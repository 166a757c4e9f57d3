/*
 * Pure checks of typed input: a one-line text against its field's capacity and control bytes, and
 * a proxy port parsed digit by digit.
 */
#include "model/input_rules.h"

TextVerdict checkOneLineText(const char* text, size_t length, size_t capacity) {
    // The capacity includes the NUL: a capacity of 8 accepts at most 7 bytes.
    if (capacity == 0 || length > capacity - 1) return TextTooLong;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return TextControlCharacter;
    }
    return TextAccepted;
}

PortVerdict readProxyPort(const char* text, size_t length, int* port) {
    if (length == 0) return PortEmpty;
    unsigned value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return PortInvalid;
        value = value * 10u + static_cast<unsigned>(text[i] - '0');
        if (value > 65535u) return PortInvalid;  // stops before any overflow
    }
    // Leading zeros pass the loop ("00080" gives 80), but an all-zero entry ends here as invalid.
    if (value == 0) return PortInvalid;
    *port = static_cast<int>(value);
    return PortNumber;
}
