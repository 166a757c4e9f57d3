// The field checks shared by the wizard's pages and the preset answers.
#include <gtest/gtest.h>

#include <string>

#include "model/input_rules.h"

// checkOneLineText gets an explicit length, so a string only fits if its length is below the
// capacity: 1023 bytes fit 1024, but 1024 do not, which leaves room for a terminator. Bytes from
// 0x00 to 0x1F and 0x7F are control characters, and bytes above 0x7F pass whatever code page they
// come from.
TEST(InputRules, OneLineTextFitsAndHasNoControlCharacters) {
    const struct {
        std::string text;
        size_t capacity;
        TextVerdict verdict;
    } cases[] = {
        {"", 8, TextAccepted},
        {"Ivan Petrov", 1024, TextAccepted},
        {"\xC3\x96laf \xE9\xFF", 1024, TextAccepted},  // bytes of any code page above 0x7F
        {std::string(1023, 'n'), 1024, TextAccepted},
        {std::string(1024, 'n'), 1024, TextTooLong},
        {std::string(35000, 'n'), 1024, TextTooLong},
        {"a@b.c\r\nBcc: x@y.z", 1024, TextControlCharacter},
        {"a\nb", 1024, TextControlCharacter},
        {"a\tb", 1024, TextControlCharacter},
        {"bell\x07", 1024, TextControlCharacter},
        {"del\x7F", 1024, TextControlCharacter},
        {std::string("nul\0x", 5), 1024, TextControlCharacter},
    };
    // The size is passed apart from the text, so the embedded NUL case reaches the checker as a
    // control character instead of ending the string early.
    for (const auto& c : cases)
        EXPECT_EQ(checkOneLineText(c.text.data(), c.text.size(), c.capacity), c.verdict) << c.text;
}

// readProxyPort takes decimal digits only. Leading zeros are allowed, but a sign or a blank is
// refused. Values beyond 65535 are refused rather than wrapped: 4294967376 would become 80 if
// wrapped to 32 bits, and 99999999999 overflows as well.
TEST(InputRules, ProxyPortIsANumberFrom1To65535) {
    const struct {
        const char* text;
        PortVerdict verdict;
        int port;
    } cases[] = {
        {"", PortEmpty, 0},          {"8080", PortNumber, 8080}, {"1", PortNumber, 1},
        {"65535", PortNumber, 65535}, {"00080", PortNumber, 80},  {"0", PortInvalid, 0},
        {"65536", PortInvalid, 0},   {"abc", PortInvalid, 0},    {"12abc", PortInvalid, 0},
        {"-1", PortInvalid, 0},      {"+80", PortInvalid, 0},    {" 80", PortInvalid, 0},
        {"99999999999", PortInvalid, 0}, {"4294967376", PortInvalid, 0},  // 2^32 + 80
    };
    for (const auto& c : cases) {
        // The sentinel shows that the port is only written on PortNumber and is left as it was for
        // an empty or refused text.
        int port = -7;
        EXPECT_EQ(readProxyPort(c.text, std::string(c.text).size(), &port), c.verdict) << c.text;
        if (c.verdict == PortNumber) EXPECT_EQ(port, c.port) << c.text;
        else EXPECT_EQ(port, -7) << c.text;
    }
}
