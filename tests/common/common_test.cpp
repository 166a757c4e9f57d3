// The shared test toolkit against the real registry, files and environment: the helpers the
// other tests rely on to arrange state and put it back.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/process_state.h"
#include "tests/common/registry.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_context.h"
#include "tests/common/windows_family.h"

namespace {

// All registry tests work below this key in HKEY_CURRENT_USER.
const char kRoot[] = "Software\\MosselCommonTest";

// Type and bytes joined into one string, so one comparison checks both and a mismatch prints
// readably. A four-byte REG_SZ "old" gives "1:old" followed by its zero byte.
std::string rawValue(DWORD type, const std::string& data) {
    return std::to_string(type) + ":" + data;
}

// Every value of a key and, below it, of its subkeys, as "path\name=type:data" lines.
void describe(HKEY root, const std::string& path, std::string* out) {
    HKEY key;
    // A key that cannot be opened adds nothing, so an absent tree describes as the empty string.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    *out += path + "\n";
    char name[256];
    BYTE data[256];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        *out += path + "\\" + name + "=" +
                rawValue(type, std::string(reinterpret_cast<char*>(data), dataSize)) + "\n";
    }
    // Subkey names are collected first and the key is closed before recursing, so only the deeper
    // calls hold keys open.
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(key);
    for (const std::string& s : subkeys) describe(root, path + "\\" + s, out);
}

std::string describe(HKEY root, const std::string& path) {
    std::string out;
    describe(root, path, &out);
    return out;
}

class Registry : public ::testing::Test {
protected:
    // Each test constructs a fresh scratch key at kRoot with the fixture and drops it when the
    // fixture is destroyed.
    Registry() : scratch_(HKEY_CURRENT_USER, kRoot) {}
    ScratchKey scratch_;
};

}  // namespace

// Runs twice. The first pass starts from a tree holding a string, a DWORD two levels down and a
// binary default value; the second starts from no key at all. Inside the scope the key is removed
// and rewritten. After the scope, the description must match the earlier one line for line, and
// the key must exist only if it did before.
TEST_F(Registry, SavedKeyPutsBackATreeOrRemovesOneThatWasNotThere) {
    const std::string path = std::string(kRoot) + "\\saved";
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existing tree" : "no tree");
        // Clearing first makes existed alone decide the starting state, whatever an earlier pass
        // or run left.
        deleteKeyTree(HKEY_CURRENT_USER, path);
        if (existed) {
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, path, "name", "value"));
            ASSERT_TRUE(setDword(HKEY_CURRENT_USER, path + "\\sub\\deeper", "count", 7));
            ASSERT_TRUE(setBinary(HKEY_CURRENT_USER, path + "\\sub", "", "\x01\x00\x02", 3));
        }
        const std::string before = describe(HKEY_CURRENT_USER, path);
        {
            SavedKey saved(HKEY_CURRENT_USER, path.c_str());
            saved.remove();
            EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, path));
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, path + "\\other", "added", "x"));
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, path, "name", "changed"));
        }
        EXPECT_EQ(describe(HKEY_CURRENT_USER, path), before);
        EXPECT_EQ(keyExists(HKEY_CURRENT_USER, path), existed);
    }
    // The copies it kept are gone too.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\MosselTestBackup"));
}

// Each case writes "v" with a chosen type and bytes, or leaves it out. After SavedValue's scope
// ends, presence, type and exact bytes must match. The REG_SZ case, for example, keeps its zero as
// a fourth byte.
TEST_F(Registry, SavedValuePutsBackTypeAndBytesOrDeletesTheValue) {
    const std::string path = std::string(kRoot) + "\\values";
    struct Case {
        const char* label;
        bool existed;
        DWORD type;
        std::string data;
    } cases[] = {
        {"string", true, REG_SZ, std::string("old\0", 4)},
        {"empty binary", true, REG_BINARY, ""},
        {"dword", true, REG_DWORD, std::string("\x2a\0\0\0", 4)},
        {"absent", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Deleting first makes the absent case truly start without the value.
        deleteValue(HKEY_CURRENT_USER, path, "v");
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr), ERROR_SUCCESS);
        // RegSetValueExA stores exactly the bytes passed and adds no terminator, so each case
        // controls the stored data.
        LONG status = c.existed ? RegSetValueExA(key, "v", 0, c.type,
                                                 reinterpret_cast<const BYTE*>(c.data.data()),
                                                 static_cast<DWORD>(c.data.size()))
                                : ERROR_SUCCESS;
        RegCloseKey(key);
        ASSERT_EQ(status, ERROR_SUCCESS);
        {
            SavedValue saved(HKEY_CURRENT_USER, path.c_str(), "v");
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, path, "v", "replaced"));
        }
        EXPECT_EQ(valuePresent(HKEY_CURRENT_USER, path, "v"), c.existed);
        StoredValue now = storedValue(HKEY_CURRENT_USER, path, "v");
        // For the absent case the stored value must come back as type 0 with no bytes, which gives
        // "0:".
        EXPECT_EQ(rawValue(now.type, now.data), rawValue(c.type, c.data));
    }
}

TEST_F(Registry, ReadsTakeOnlyTheirOwnType) {
    const std::string path = std::string(kRoot) + "\\reads";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr), ERROR_SUCCESS);
    // Raw writes: "bare" is a REG_SZ without a terminator, "two" holds an embedded zero, and
    // "short" is a REG_DWORD only two bytes long.
    RegSetValueExA(key, "bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    RegSetValueExA(key, "two", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6);
    RegSetValueExA(key, "short", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x01\x02"), 2);
    RegCloseKey(key);
    ASSERT_TRUE(setDword(HKEY_CURRENT_USER, path, "dword", 0x01020304));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, path, "string", "text"));

    std::string text = "untouched";
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, path, "bare", &text));
    EXPECT_EQ(text, "abc");
    // A string is read up to its first zero, so "two" yields "ab".
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, path, "two", &text));
    EXPECT_EQ(text, "ab");
    // Every failed read, whether for a wrong type, a missing value or a missing key, must leave
    // the output unchanged.
    text = "untouched";
    EXPECT_FALSE(readStringValue(HKEY_CURRENT_USER, path, "dword", &text));
    EXPECT_FALSE(readStringValue(HKEY_CURRENT_USER, path, "missing", &text));
    EXPECT_FALSE(readStringValue(HKEY_CURRENT_USER, path + "\\missing", "string", &text));
    EXPECT_EQ(text, "untouched");

    DWORD number = 99;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, path, "dword", &number));
    EXPECT_EQ(number, 0x01020304u);
    number = 99;
    // A DWORD value of the wrong size is refused just as a value of another type is.
    EXPECT_FALSE(readDwordValue(HKEY_CURRENT_USER, path, "short", &number));
    EXPECT_FALSE(readDwordValue(HKEY_CURRENT_USER, path, "string", &number));
    EXPECT_EQ(number, 99u);

    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, path, "string").data, sz("text"));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, path, "missing").type, 0u);
}

// The parent keeps a value throughout, so any deletion above the scratch key shows. In the first
// case "\fresh" is new, so it goes and only the parent stays. In the other two, "\stale" already
// existed, with or without "x" under it, so only "\stale\x" goes.
TEST(ScratchKeys, RemoveTheFirstLevelTheyMadeAndNothingAbove) {
    const std::string parent = std::string(kRoot) + "-parent";
    struct Case {
        const char* path;      // below the parent
        const char* existing;  // a key there before the scratch key, with a value
        const char* gone;      // what is gone afterwards
        const char* kept;      // what is still there afterwards
    } cases[] = {
        {"\\fresh\\x", nullptr, "\\fresh", ""},
        {"\\stale\\x", "\\stale\\x", "\\stale\\x", "\\stale"},
        {"\\stale\\x", "\\stale", "\\stale\\x", "\\stale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        deleteKeyTree(HKEY_CURRENT_USER, parent);
        ASSERT_TRUE(setString(HKEY_CURRENT_USER, parent, "keep", "me"));
        if (c.existing) {
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, parent + c.existing, "left", "over"));
        }
        {
            ScratchKey scratch(HKEY_CURRENT_USER, parent + c.path);
            EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, parent + c.path));  // a leftover goes first
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, parent + c.path + "\\y", "made", "here"));
        }
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, parent + c.gone));
        EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, parent + c.kept));
        std::string kept;
        EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, parent, "keep", &kept));
        EXPECT_EQ(kept, "me");
    }
    deleteKeyTree(HKEY_CURRENT_USER, parent);
}

// Covers empty content, five bytes with an embedded zero and CR LF, and 70000 generated bytes.
// Whole strings are compared, so embedded zeros count.
TEST(Files, WrittenBytesReadBackWhole) {
    const std::string dir = scratchDirectory("common\\files");
    std::string large(70000, '\0');
    // Byte i is the low byte of i*7 + i/251. For example, i = 300 gives 2100 + 1 = 2101, whose low
    // byte is 0x35.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
    for (const std::string& content : {std::string(), std::string("a\0b\r\n", 5), large}) {
        SCOPED_TRACE(content.size());
        ASSERT_TRUE(writeFile(dir + "\\f.bin", content));
        EXPECT_TRUE(fileExists(dir + "\\f.bin"));
        EXPECT_TRUE(fileContent(dir + "\\f.bin") == content);
    }
    EXPECT_FALSE(writeFile(dir + "\\no-such-folder\\f.bin", "x"));
    // A missing file reads as "", the same as an empty file.
    EXPECT_EQ(fileContent(dir + "\\missing.bin"), "");
    removeDirectoryTree(tempDirectory() + "mossel-common");
    // The scratch folder lies below the "mossel-common" folder in the temp directory, so removing
    // that folder must take dir with it.
    EXPECT_FALSE(fileExists(dir));
}

TEST(Files, ScratchDirectoryStartsEmptyAtEveryLevel) {
    const std::string dir = scratchDirectory("common\\deep\\er");
    ASSERT_TRUE(writeFile(dir + "\\leftover.txt", "x"));
    // Asking again for the same scratch directory returns the same path, emptied of what was left
    // there.
    EXPECT_EQ(scratchDirectory("common\\deep\\er"), dir);
    EXPECT_FALSE(fileExists(dir + "\\leftover.txt"));
    DWORD attributes = GetFileAttributesA(dir.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    removeDirectoryTree(tempDirectory() + "mossel-common");
    EXPECT_FALSE(fileExists(tempDirectory() + "mossel-common"));
}

// The guards are built inside the scope and put things back when it ends. A variable that had a
// value gets it again, one that was unset is unset again, and the temp path and current directory
// return to what they were.
TEST(ProcessState, GuardsPutBackVariablesAndTheCurrentDirectory) {
    SetEnvironmentVariableA("MOSSEL_COMMON_SET", "before");
    SetEnvironmentVariableA("MOSSEL_COMMON_UNSET", nullptr);
    char before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
    const std::string temp = tempDirectory();
    {
        SavedEnvironmentVariable set("MOSSEL_COMMON_SET");
        SavedEnvironmentVariable unset("MOSSEL_COMMON_UNSET");
        SavedTempPath savedTemp;
        SavedCurrentDirectory savedDirectory;
        SetEnvironmentVariableA("MOSSEL_COMMON_SET", "changed");
        SetEnvironmentVariableA("MOSSEL_COMMON_UNSET", "now set");
        ASSERT_TRUE(savedTemp.set(windowsDirectory().c_str()));
        // tempDirectory ends with a separator, so the Windows folder comes back with "\" appended.
        EXPECT_EQ(tempDirectory(), windowsDirectory() + "\\");
        ASSERT_TRUE(SetCurrentDirectoryA(windowsDirectory().c_str()));
    }
    char value[64];
    // 6 is the length of "before" without its terminator.
    EXPECT_EQ(GetEnvironmentVariableA("MOSSEL_COMMON_SET", value, sizeof value), 6u);
    EXPECT_STREQ(value, "before");
    EXPECT_EQ(GetEnvironmentVariableA("MOSSEL_COMMON_UNSET", value, sizeof value), 0u);
    EXPECT_EQ(tempDirectory(), temp);
    char after[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof after, after), 0u);
    EXPECT_STREQ(after, before);
    // The set variable was made by this test and is removed; the other is already unset.
    SetEnvironmentVariableA("MOSSEL_COMMON_SET", nullptr);
}

TEST(TestContexts, CarryTheFilledTableAndTheInstallDirectory) {
    ProductDescriptor table[1];
    fillProductTable(table);
    {
        // A folder and a count of 2 give the filled table's first product followed by a second
        // product.
        TestContext context("C:\\Mossel Target", 2);
        ASSERT_EQ(context->productCount, 2u);
        EXPECT_STREQ(context->displayName, table[0].displayName);
        EXPECT_STREQ(context->products[0].findMenuText, table[0].findMenuText);
        EXPECT_STREQ(context->products[0].exeFile, table[0].exeFile);
        EXPECT_STREQ(context->products[1].productName, "NewsMossel");
        EXPECT_STREQ(context->products[1].exeFile, "NewsMossel.exe");
        EXPECT_STREQ(context.run().folder(), "C:\\Mossel Target");
    }
    {
        TestContext context;
        EXPECT_EQ(context->productCount, 1u);
        // Without arguments the context holds one product and no folder.
        EXPECT_EQ(context.run().folder(), nullptr);  // as before the wizard
    }
}

TEST(Family, TheNineXRunReallySeesNineX) {
    EXPECT_EQ(runningAs9x(), startedAs9x());
}

// ---- PNG ----

namespace {

// Reads the four bytes at "at" as a big-endian number, the byte order of PNG lengths, sizes and
// CRCs. For example, 00 00 00 0D gives 13.
uint32_t big(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<unsigned char>(s[at + 1]) << 16 | static_cast<unsigned char>(s[at + 2]) << 8 |
           static_cast<unsigned char>(s[at + 3]);
}

// RtlComputeCrc32 as called here: a starting CRC, the bytes and their count.
typedef DWORD(WINAPI* Crc32Function)(DWORD, const BYTE*, INT);

// A test picture of 5 x 3: every pixel a colour of its own.
std::string testRows() {
    // Three rows of five RGB pixels, 15 bytes per row and 45 in all. Pixel (x, y) is red 60x,
    // green 120y and blue 255 - 10(x + y), so (4, 2) is 240, 240, 195.
    std::string rows;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            rows += static_cast<char>(x * 60);
            rows += static_cast<char>(y * 120);
            rows += static_cast<char>(255 - 10 * (x + y));
        }
    return rows;
}

}  // namespace

// The file's chunks checked with the system's own CRC-32 (ntdll) and the stored blocks
// taken apart again: the filtered rows come back. png_check.sh also has ImageMagick read it.
TEST(Png, ChunksAndStoredBlocksHoldTheRows) {
    const char* requested = getenv("MOSSEL_PNG_OUT");
    // With MOSSEL_PNG_OUT set, the file is written there and kept; otherwise it goes to the temp
    // folder and is deleted once read.
    const std::string path = requested ? requested : tempDirectory() + "mossel-common.png";
    const std::string rows = testRows();
    ASSERT_TRUE(writePng(path, 5, 3, rows));
    const std::string png = fileContent(path);
    if (!requested) DeleteFileA(path.c_str());
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    Crc32Function crc32 = reinterpret_cast<Crc32Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlComputeCrc32")));
    ASSERT_NE(crc32, nullptr);
    std::vector<std::string> types;
    std::string idat, ihdr;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 + length bytes.
    // The CRC covers type and data, which is why it starts at at + 4 and runs length + 4 bytes.
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = big(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        std::string type = png.substr(at + 4, 4);
        types.push_back(type);
        EXPECT_EQ(crc32(0, reinterpret_cast<const BYTE*>(png.data() + at + 4), length + 4),
                  big(png, at + 8 + length)) << type;
        if (type == "IHDR") ihdr = png.substr(at + 8, length);
        if (type == "IDAT") idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(big(ihdr, 0), 5u);
    EXPECT_EQ(big(ihdr, 4), 3u);
    // After width and height, IHDR holds bit depth 8, colour type 2, and 0 for compression, filter
    // and interlace.
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x02\x00\x00\x00", 5));  // 8-bit RGB

    // zlib header, stored blocks (BFINAL on the last), Adler-32 of the data.
    ASSERT_GE(idat.size(), 6u);
    // The two zlib header bytes, read big-endian, must be a multiple of 31. For example, 0x7801 =
    // 30721 = 31 x 991.
    EXPECT_EQ((static_cast<unsigned char>(idat[0]) * 256 + static_cast<unsigned char>(idat[1])) % 31, 0);
    std::string raw;
    size_t at = 2;
    // Each stored block starts with one byte whose bit 0 is BFINAL and whose bits 1-2 are the
    // type, 00 for stored. LEN and its ones' complement follow, both little-endian, and then LEN
    // bytes of data unchanged.
    for (bool last = false; !last;) {
        ASSERT_LE(at + 5, idat.size());
        last = idat[at] & 1;
        EXPECT_EQ(idat[at] & 6, 0);  // stored
        unsigned length = static_cast<unsigned char>(idat[at + 1]) | static_cast<unsigned char>(idat[at + 2]) << 8;
        unsigned check = static_cast<unsigned char>(idat[at + 3]) | static_cast<unsigned char>(idat[at + 4]) << 8;
        EXPECT_EQ(length ^ 0xFFFFu, check);
        ASSERT_LE(at + 5 + length, idat.size());
        raw += idat.substr(at + 5, length);
        at += 5 + length;
    }
    // Exactly the four Adler-32 bytes must remain after the last block.
    ASSERT_EQ(at + 4, idat.size());
    // Adler-32: a is 1 plus the sum of the bytes and b is the sum of the successive a values, both
    // modulo 65521. It is stored big-endian as b then a.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(big(idat, at), b << 16 | a);
    std::string unfiltered;
    for (int y = 0; y < 3; ++y) {
        // Each row is one filter byte followed by 15 pixel bytes, 16 in all, so row y starts at
        // 16y.
        EXPECT_EQ(raw[y * 16], '\0') << "row " << y;  // no filter
        unfiltered += raw.substr(y * 16 + 1, 15);
    }
    EXPECT_TRUE(unfiltered == rows);
}

TEST(Png, RefusesPicturesWithoutPixelsOrWithTheWrongRowSize) {
    const std::string path = tempDirectory() + "mossel-common-refused.png";
    // A zero width, rows three bytes short of the 45 needed, and a rectangle whose left equals its
    // right are all refused, and no attempt may leave a file behind.
    EXPECT_FALSE(writePng(path, 0, 3, ""));
    EXPECT_FALSE(writePng(path, 5, 3, testRows().substr(3)));
    RECT empty = {10, 10, 10, 20};
    EXPECT_FALSE(saveScreenshot(path, empty));
    EXPECT_FALSE(fileExists(path));
}
