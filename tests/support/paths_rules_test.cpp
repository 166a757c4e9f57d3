// Character-wise path scanning on a double-byte code page (Shift-JIS lead bytes), and the
// wildcard matching that decides which files a pattern deletes.
#include <gtest/gtest.h>

#include "support/paths_rules.h"

namespace {

// Marks the Shift-JIS lead-byte ranges; noLead treats every byte as a character of its own, like a
// plain byte walk.
bool shiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool noLead(unsigned char) { return false; }

// "\x95\x5C" is one Shift-JIS character whose trail byte is the backslash's code.
const char kTable[] = "C:\\data\\\x95\x5C";

// In kTable the separator at index 7 follows "data"; the final 0x5C is a trail byte, so with the
// lead test the path does not end in a separator and nothing after index 7 is one.
TEST(PathScan, TrailByteIsNoSeparator) {
    EXPECT_FALSE(endsWithSeparator(kTable, shiftJisLead));
    EXPECT_TRUE(endsWithSeparator(kTable, noLead));  // what a byte walk sees
    EXPECT_EQ(lastSeparator(kTable, shiftJisLead), kTable + 7);
    EXPECT_EQ(findSeparator(kTable + 8, shiftJisLead), nullptr);
    // Here a real separator follows the two-byte character, so the path does end in one.
    EXPECT_TRUE(endsWithSeparator("C:\\\x95\x5C\\", shiftJisLead));
    EXPECT_FALSE(endsWithSeparator("", shiftJisLead));
}

TEST(PathScan, LeadByteAtTheEndStandsAlone) {
    const char text[] = "a\x95";
    // A lead byte with no trail before the NUL counts as one byte, so the scan never steps past
    // the terminator.
    EXPECT_EQ(nextCharacter(text + 1, shiftJisLead), text + 2);
    EXPECT_FALSE(endsWithSeparator(text, shiftJisLead));
}

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

// Matching ignores case and covers the whole long name; "*.*" matches names without a dot, and an
// empty pattern matches nothing.
const MatchCase kMatches[] = {
    {"cache.qka", "*.qka", true},
    {"CACHE.QKA", "*.qka", true},
    {"notes.qkaz", "*.qka", false},  // its 8.3 alias may end in .QKA: the long name decides
    {"a.qka.txt", "*.qka", false},
    {".qka", "*.qka", true},
    {"x.servercache", "*.servercache", true},
    {"x.servercache.bak", "*.servercache", false},
    {"README", "*.*", true},
    {"a.b", "*.*", true},
    {"ab", "a?", true},
    {"a", "a?", false},
    {"abcabd", "*abd", true},
    {"abc", "", false},
};

TEST(Wildcard, LongNamesAgainstPatterns) {
    for (const MatchCase& c : kMatches)
        EXPECT_EQ(wildcardMatches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The system folder a 32-bit program sees, renamed to where the file really is.
TEST(PathScan, ReplacesOnlyAWholeLeadingFolder) {
    // The leading folder must match case-insensitively and end at a separator or at the path's
    // end. "D:\w\b.dll" is 10 characters, so with its NUL it needs a capacity of 11, and every
    // refusal leaves out empty.
    const struct {
        const char* path;
        const char* from;
        const char* to;
        size_t capacity;
        const char* expected;  // null: refused
    } cases[] = {
        {"C:\\windows\\system32\\NetMossel.dll", "C:\\windows\\system32", "C:\\windows\\SysWOW64", 260,
         "C:\\windows\\SysWOW64\\NetMossel.dll"},
        {"c:\\WINDOWS\\System32\\x.dll", "C:\\windows\\system32", "D:\\w", 260, "D:\\w\\x.dll"},
        {"C:\\windows\\system32", "C:\\windows\\system32", "D:\\w", 260, "D:\\w"},
        {"C:\\windows\\system32x\\a.dll", "C:\\windows\\system32", "D:\\w", 260, nullptr},
        {"C:\\windows\\PhoneMosselUninstall.exe", "C:\\windows\\system32", "D:\\w", 260, nullptr},
        {"C:\\windows", "C:\\windows\\system32", "D:\\w", 260, nullptr},
        {"C:\\a\\b.dll", "", "D:\\w", 260, nullptr},
        {"C:\\a\\b.dll", "C:\\a", "D:\\w", 11, "D:\\w\\b.dll"},  // exactly fits
        {"C:\\a\\b.dll", "C:\\a", "D:\\w", 10, nullptr},
    };
    for (const auto& c : cases) {
        char out[260] = "unchanged";
        bool done = replaceLeadingFolder(c.path, c.from, c.to, noLead, out, c.capacity);
        EXPECT_EQ(done, c.expected != nullptr) << c.path << " in " << c.from;
        EXPECT_STREQ(out, c.expected ? c.expected : "") << c.path << " in " << c.from;
    }
    // A two-byte character whose trail byte is a letter is compared as it is.
    char out[64];
    // With lead bytes, 0x82 0x61 and 0x82 0x41 are compared exactly, so they differ; read byte by
    // byte, 0x61 and 0x41 are 'a' and 'A' and match.
    EXPECT_TRUE(replaceLeadingFolder("C:\\\x82\x61\\f", "C:\\\x82\x61", "D:", shiftJisLead, out, sizeof out));
    EXPECT_STREQ(out, "D:\\f");
    EXPECT_FALSE(replaceLeadingFolder("C:\\\x82\x41\\f", "C:\\\x82\x61", "D:", shiftJisLead, out, sizeof out));
    EXPECT_TRUE(replaceLeadingFolder("C:\\\x82\x41\\f", "C:\\\x82\x61", "D:", noLead, out, sizeof out));
}

// "\\?\" or "\\.\" followed by a drive and colon gives a plain path starting after the prefix;
// "\\?\UNC\" gives one starting at the backslash before the server and sets share. Every other
// device form is Other.
TEST(DevicePath, PrefixesNamingAFolderAndOthers) {
    const struct {
        const char* path;
        DevicePathForm form;
        const char* plain;  // where the plain path starts, for DevicePathPlain
        bool share;
    } cases[] = {
        {"C:\\x", DevicePathNone, nullptr, false},
        {"\\\\server\\share", DevicePathNone, nullptr, false},
        {"\\\\?\\C:\\x", DevicePathPlain, "C:\\x", false},
        {"\\\\.\\C:\\Tools\\PM2", DevicePathPlain, "C:\\Tools\\PM2", false},
        {"//?/d:/x", DevicePathPlain, "d:/x", false},
        {"\\\\?\\C:", DevicePathPlain, "C:", false},
        {"\\\\?\\UNC\\server\\share\\x", DevicePathPlain, "\\server\\share\\x", true},
        {"\\\\?\\unc\\s\\t", DevicePathPlain, "\\s\\t", true},
        {"\\\\.\\UNC\\server\\share", DevicePathOther, nullptr, false},
        {"\\\\?\\UNC\\", DevicePathOther, nullptr, false},
        {"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}\\x", DevicePathOther, nullptr, false},
        {"\\\\.\\PhysicalDrive0", DevicePathOther, nullptr, false},
        {"\\\\.\\pipe\\x", DevicePathOther, nullptr, false},
        {"\\\\?\\GLOBALROOT\\Device\\x", DevicePathOther, nullptr, false},
        {"\\\\?\\C:x", DevicePathOther, nullptr, false},
        {"\\\\?\\", DevicePathOther, nullptr, false},
    };
    for (const auto& c : cases) {
        const char* start = nullptr;
        // share starts true, so a plain non-share result proves devicePathForm set it to false.
        bool share = true;
        EXPECT_EQ(devicePathForm(c.path, &start, &share), c.form) << c.path;
        if (c.form == DevicePathPlain) {
            EXPECT_STREQ(start, c.plain) << c.path;
            EXPECT_EQ(share, c.share) << c.path;
        }
    }
}

}  // namespace

// A path is absolute with a letter drive, a colon and a separator, or with two leading separators
// of either kind.
TEST(PathScan, AbsolutePathsNeedADriveAndASeparatorOrTwoSeparators) {
    struct Case { const char* path; bool absolute; };
    const Case cases[] = {
        {"C:\\", true},          {"c:\\Tools", true},   {"C:/Tools", true},
        {"\\\\server\\share", true}, {"//server/share", true},
        {"C:", false},           {"C:Tools", false},    {"Tools", false},
        {"\\Tools", false},      {"/Tools", false},     {"", false},
        {"1:\\x", false},        {"CC:\\x", false},     {":\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
}
