// Message expansion over plain buffers, natively under AddressSanitizer: every case is
// written into a block of exactly the size the sizing pass asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/text_rules.h"

namespace {

struct Case {
    const char* templ;
    const char* a1;
    const char* a2;
    const char* expected;
};

const Case kCases[] = {
    {"Unable to copy %1", "x.exe", nullptr, "Unable to copy x.exe"},
    {"%1 and %2, %2 again", "a", "bb", "a and bb, bb again"},
    {"100%%", nullptr, nullptr, "100%"},
    {"50%x", nullptr, nullptr, "50x"},
    {"[%1]", nullptr, nullptr, "[]"},
    {"ends with %", "a", nullptr, "ends with %"},
    {"%", nullptr, nullptr, "%"},
    {"%0%5%9.", "a", "b", "."},
    {"", "a", nullptr, ""},
    // A doubled "%" before a digit: the digit is text, not a placeholder.
    {"abcdef%%1", "", nullptr, "abcdef%1"},
    {"%%1%%2", "long argument", "x", "%1%2"},
    {"%%%1", "arg", nullptr, "%arg"},
};

class ExpandedMessage : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandedMessage, SizeFitsWhatIsWritten) {
    const Case& c = GetParam();
    const char* const args[4] = {c.a1, c.a2, nullptr, nullptr};
    size_t size = expandedMessageSize(c.templ, args);
    EXPECT_EQ(size, std::string(c.expected).size() + 1);
    std::unique_ptr<char[]> out(new char[size]);
    writeExpandedMessage(out.get(), c.templ, args);
    EXPECT_STREQ(out.get(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, ExpandedMessage, ::testing::ValuesIn(kCases));

}  // namespace
