/*
 * Exercises RegKey against the live registry: where open and deleteKey act or refuse, and how the
 * typed reads and writes store values, check types and keep to their buffers. The location tests
 * open keys under each root directly. The value tests use the RegKeyValues fixture, which opens a
 * writable key below HKEY_CURRENT_USER before each test, and whose setRaw stores bytes of any type
 * and length through the key's handle, past RegKey's own writes. Results are checked both through
 * RegKey and through helpers such as rawString and keyExists, which read the registry without it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "registry/regkey.h"
#include "tests/common/registry.h"

namespace {

// A REG_SZ value as stored, read without RegKey.
std::string rawString(HKEY root, const std::string& path, const char* name) {
    // A failed read yields the marker "<no value>", so a missing value never compares equal to the
    // text a test expects.
    std::string value;
    return readStringValue(root, path, name, &value) ? value : "<no value>";
}

// A key of values for the value tests, opened through RegKey below HKEY_CURRENT_USER.
class RegKeyValues : public ::testing::Test {
protected:
    // scratch_ is declared before key_, so it is constructed first and destroyed after key_, once
    // the key is closed.
    RegKeyValues() : scratch_(HKEY_CURRENT_USER, kPath), key_() {}
    // Opening for writing creates the path if it is missing, as
    // OpenForWritingCreatesEveryMissingLevel shows; a failure here stops the test before any value
    // check.
    void SetUp() override { ASSERT_TRUE(key_.open(HKEY_CURRENT_USER, kPath, false)); }
    // The size is passed exactly as given, so tests can store strings with no terminator or with
    // extra NULs, which RegKey's writes would not produce.
    void setRaw(const char* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetValueExA(key_.handle(), name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
    static constexpr const char* kPath = "Software\\MosselRegKeyTest\\values";
    ScratchKey scratch_;
    RegKey key_;
};

}  // namespace

// Runs the same cycle under each of the three roots: a read-only open of the missing key, a
// writable open that creates it, a write checked raw, a read-only reread, and a delete.
TEST(RegKeyLocations, EachRootOpensItsPath) {
    struct Case {
        HKEY root;
        const char* path;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, "Software\\MosselRegKeyTest\\k"},
        {HKEY_CURRENT_USER, "Software\\MosselRegKeyTest\\k"},
        {HKEY_CLASSES_ROOT, "MosselRegKeyTest\\k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScratchKey scratch(c.root, c.path);
        RegKey key;
        ASSERT_FALSE(key.open(c.root, c.path, true));  // missing: read-only fails
        ASSERT_TRUE(key.open(c.root, c.path, false));
        EXPECT_TRUE(key.writeString("probe", "written"));
        key.close();
        EXPECT_EQ(rawString(c.root, c.path, "probe"), "written");
        char text[32];
        ASSERT_TRUE(key.open(c.root, c.path, true));
        EXPECT_TRUE(key.readString("probe", text, sizeof text));
        EXPECT_STREQ(text, "written");
        // deleteKey on the path the key has open also closes the key, which the next check relies
        // on.
        EXPECT_TRUE(key.deleteKey(c.root, c.path));
        EXPECT_FALSE(key.isOpen());
        EXPECT_FALSE(keyExists(c.root, c.path));
    }
}

// A null root fails both calls, and the failed open still closes the key that was open before it.
TEST(RegKeyLocations, NoRootOpensNothingAndDeletesNothing) {
    ScratchKey scratch(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest");
    RegKey key;
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest", false));
    EXPECT_FALSE(key.open(nullptr, "Software\\MosselRegKeyTest", false));
    EXPECT_FALSE(key.isOpen());  // the open key was closed first
    EXPECT_FALSE(key.deleteKey(nullptr, "Software\\MosselRegKeyTest"));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest"));
}

// A null or empty path would name the root itself, so open and deleteKey refuse both, for every
// root.
TEST(RegKeyLocations, ARootItselfIsNeverHandedOut) {
    RegKey key;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
        EXPECT_FALSE(key.open(root, nullptr, true));
        EXPECT_FALSE(key.open(root, "", false));
        EXPECT_FALSE(key.deleteKey(root, nullptr));
        EXPECT_FALSE(key.deleteKey(root, ""));
        EXPECT_FALSE(key.isOpen());
    }
}

// The read-only open of a three-level path creates nothing, while the writable open creates a, b
// and c in one call.
TEST(RegKeyLocations, OpenForWritingCreatesEveryMissingLevel) {
    const std::string path = "Software\\MosselRegKeyTest\\a\\b\\c";
    ScratchKey scratch(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest");
    RegKey key;
    EXPECT_FALSE(key.open(HKEY_CURRENT_USER, path.c_str(), true));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest"));  // nothing made
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path.c_str(), false));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, path));
}

// The last component alone is 1100 characters; open refuses it before creating even the
// existing-looking parent.
TEST(RegKeyLocations, OverlongPathIsRefusedWithoutTouchingTheRegistry) {
    ScratchKey scratch(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest");
    std::string path = "Software\\MosselRegKeyTest\\" + std::string(1100, 'k');
    RegKey key;
    EXPECT_FALSE(key.open(HKEY_CURRENT_USER, path.c_str(), false));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\MosselRegKeyTest"));
}

// hasSubkeys reports true both after a child is created and whenever the key is not open, as the
// checks on closed and on key_ after close expect.
TEST_F(RegKeyValues, HasSubkeys) {
    EXPECT_FALSE(key_.hasSubkeys());
    RegKey child;
    ASSERT_TRUE(child.open(HKEY_CURRENT_USER, (std::string(kPath) + "\\child").c_str(), false));
    EXPECT_TRUE(key_.hasSubkeys());
    RegKey closed;
    EXPECT_TRUE(closed.hasSubkeys());  // a key that cannot be opened keeps its parent
    key_.close();
    EXPECT_TRUE(key_.hasSubkeys());
}

// Deleting a value that is absent succeeds on an open key; on a closed key every deleteValue
// fails.
TEST_F(RegKeyValues, DeleteValue) {
    EXPECT_TRUE(key_.deleteValue("absent"));
    ASSERT_TRUE(key_.writeDword("present", 7));
    EXPECT_TRUE(key_.deleteValue("present"));
    EXPECT_FALSE(key_.valueExists("present"));
    key_.close();
    EXPECT_FALSE(key_.deleteValue("absent"));  // closed key
}

// valueExists ignores the type, and the empty name stands for the key's default value.
TEST_F(RegKeyValues, ValueExistsForAnyTypeAndTheDefaultValue) {
    EXPECT_FALSE(key_.valueExists("v"));
    EXPECT_FALSE(key_.valueExists(""));
    ASSERT_TRUE(key_.writeBinary("v", "\1\2", 2));
    ASSERT_TRUE(key_.writeString("", "default"));
    EXPECT_TRUE(key_.valueExists("v"));
    EXPECT_TRUE(key_.valueExists(""));
}

// Each typed read accepts only the value type it is for: REG_EXPAND_SZ is not read as a string,
// and a missing value fails every read. Sizes count the literal's NUL, so "%TEMP%" is 7 bytes and
// "a\0b\0" is 5.
TEST_F(RegKeyValues, TypedReadsNeverConvert) {
    DWORD dword = 5;
    setRaw("dword", REG_DWORD, &dword, 4);
    setRaw("expand", REG_EXPAND_SZ, "%TEMP%", 7);
    setRaw("string", REG_SZ, "text", 5);
    setRaw("multi", REG_MULTI_SZ, "a\0b\0", 5);
    setRaw("binary", REG_BINARY, "\1\2\3\4", 4);
    struct Case {
        const char* name;
        const char* read;  // S string, M multi, B binary, D dword
        bool succeeds;
    } cases[] = {
        {"dword", "D", true},  {"dword", "B", false}, {"dword", "S", false},
        {"expand", "S", false}, {"expand", "M", false},
        {"string", "S", true}, {"string", "M", false}, {"string", "D", false},
        {"multi", "M", true},  {"multi", "S", false},
        {"binary", "B", true}, {"binary", "D", false}, {"binary", "S", false},
        {"missing", "S", false}, {"missing", "M", false}, {"missing", "B", false},
        {"missing", "D", false},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // size is an in/out count for readMultiString and readBinary, so it is set again for each
        // case.
        DWORD size = sizeof buffer;
        DWORD value = 0;
        bool ok = false;
        switch (c.read[0]) {
        case 'S': ok = key_.readString(c.name, buffer, sizeof buffer); break;
        case 'M': ok = key_.readMultiString(c.name, buffer, &size); break;
        case 'B': ok = key_.readBinary(c.name, buffer, &size); break;
        case 'D': ok = key_.readDword(c.name, &value); break;
        }
        EXPECT_EQ(ok, c.succeeds) << c.name << " read as " << c.read;
    }
    DWORD value = 0;
    ASSERT_TRUE(key_.readDword("dword", &value));
    EXPECT_EQ(value, 5u);
}

// A 300-character value does not fit a capacity of 256: the read fails yet leaves a NUL within the
// 256 bytes and no write in the 'g' bytes past them.
TEST_F(RegKeyValues, StringLongerThanTheCapacityFailsInsideTheBuffer) {
    std::string text300(300, 's');
    ASSERT_TRUE(key_.writeString("long", text300.c_str()));
    std::vector<char> buffer(256 + 16, 'g');
    EXPECT_FALSE(key_.readString("long", buffer.data(), 256));
    EXPECT_LT(std::string(buffer.data(), 256).find('\0'), 256u);
    for (size_t i = 256; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 'g') << i;

    // 255 characters plus the NUL fill the capacity of 256 exactly, which succeeds.
    std::string text255(255, 't');
    ASSERT_TRUE(key_.writeString("fits", text255.c_str()));
    EXPECT_TRUE(key_.readString("fits", buffer.data(), 256));
    EXPECT_EQ(std::string(buffer.data()), text255);
}

// Stored data may lack a terminator; readString succeeds only if the text and its NUL fit the
// capacity. For "abcd" that needs 5, so capacity 4 fails and 5 succeeds, and an embedded NUL, as
// in "ab\0cd", ends the string at "ab".
TEST_F(RegKeyValues, StoredStringWithoutTerminatorIsTerminatedWithinTheCapacity) {
    struct Case {
        const char* data;
        DWORD dataSize;
        DWORD capacity;
        bool succeeds;
        const char* expected;
    } cases[] = {
        {"abc", 3, 4, true, "abc"},
        {"abcd", 4, 4, false, nullptr},  // fills the buffer exactly, no room for the NUL
        {"abcd", 4, 5, true, "abcd"},
        {"abc\0", 4, 4, true, "abc"},
        {"ab\0cd", 5, 8, true, "ab"},
        {"a", 1, 1, false, nullptr},
        {"", 0, 4, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data, c.dataSize));
        setRaw("raw", REG_SZ, c.data, c.dataSize);
        char buffer[16];
        // The 'x' filler shows any byte written past the capacity.
        FillMemory(buffer, sizeof buffer, 'x');
        EXPECT_EQ(key_.readString("raw", buffer, c.capacity), c.succeeds);
        // On success and on failure alike, a NUL lies within the capacity.
        EXPECT_LT(std::string(buffer, c.capacity).find('\0'), c.capacity);
        for (size_t i = c.capacity; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x');
        if (c.expected) {
            EXPECT_STREQ(buffer, c.expected);
        }
    }
}

// A multi-string read must end in two NULs within the capacity, adding any the stored data lacks.
// For "a\0b" (3 bytes) that needs 5 bytes, so capacity 8 succeeds and capacity 4 fails.
TEST_F(RegKeyValues, StoredMultiStringAlwaysEndsInTwoNuls) {
    struct Case {
        const char* data;
        DWORD dataSize;
        DWORD capacity;
        bool succeeds;
    } cases[] = {
        {"a\0b\0", 5, 8, true},    // stored properly
        {"a\0b", 3, 8, true},      // both NULs missing, room behind
        {"a\0b\0", 4, 5, true},    // one NUL missing, room for it
        {"a\0b\0\0", 5, 5, true},  // fills the buffer with its own NULs
        {"a\0b", 3, 4, false},     // room for one NUL only
        {"abc", 3, 3, false},       // fills the buffer without any
        {"abcdefghijklmnopqrs", 20, 10, false},  // larger than the buffer
        {"", 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data, c.dataSize) + " capacity " + std::to_string(c.capacity));
        setRaw("raw", REG_MULTI_SZ, c.data, c.dataSize);
        char buffer[24];
        FillMemory(buffer, sizeof buffer, 'x');
        // On entry size is the capacity; on success it must cover at least the stored bytes and
        // stay within the capacity, and on failure it is 0.
        DWORD size = c.capacity;
        EXPECT_EQ(key_.readMultiString("raw", buffer, &size), c.succeeds);
        if (c.succeeds) {
            // The ANSI call may count a terminator it added itself.
            EXPECT_GE(size, c.dataSize);
            EXPECT_LE(size, c.capacity);
        } else {
            EXPECT_EQ(size, 0u);
        }
        // Whatever the outcome, a walker of the list stops within the capacity.
        size_t at = 0;
        while (at < c.capacity && buffer[at]) at += std::string(buffer + at, c.capacity - at).find('\0') + 1;
        // The walk ends at the first empty string; stopping below the capacity means the list is
        // terminated inside the buffer.
        EXPECT_LT(at, c.capacity);
        for (size_t i = c.capacity; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x');
        if (c.succeeds) {
            EXPECT_EQ(std::string(buffer, c.dataSize), std::string(c.data, c.dataSize));
        }
    }
}

// writeString stores "abc" with its NUL as 4 bytes, while writeMultiString and writeBinary store
// exactly the size they are given.
TEST_F(RegKeyValues, WritesStoreTheirTypeAndExactSize) {
    ASSERT_TRUE(key_.writeString("s", "abc"));
    ASSERT_TRUE(key_.writeMultiString("m", "x\0yz\0\0", 6));
    ASSERT_TRUE(key_.writeBinary("b", "\0\1\2", 3));
    ASSERT_TRUE(key_.writeDword("d", 0x01020304));
    struct Case {
        const char* name;
        DWORD type, size;
    } cases[] = {{"s", REG_SZ, 4}, {"m", REG_MULTI_SZ, 6}, {"b", REG_BINARY, 3}, {"d", REG_DWORD, 4}};
    for (const Case& c : cases) {
        DWORD type = 0, size = 0;
        // A null data pointer makes the query return only the type and the stored size.
        ASSERT_EQ(RegQueryValueExA(key_.handle(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    unsigned char data[8];
    DWORD size = sizeof data;
    // readBinary replaces the buffer size with the number of bytes stored, 3 here.
    ASSERT_TRUE(key_.readBinary("b", data, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), std::string("\0\1\2", 3));
}

// The order of enumeration is not assumed, so either order of alpha and beta passes, and index 2,
// past the last value, fails.
TEST_F(RegKeyValues, EnumValueNames) {
    ASSERT_TRUE(key_.writeDword("alpha", 1));
    ASSERT_TRUE(key_.writeDword("beta", 2));
    char a[16], b[16], c[16];
    ASSERT_TRUE(key_.enumValueName(0, a, sizeof a));
    ASSERT_TRUE(key_.enumValueName(1, b, sizeof b));
    EXPECT_FALSE(key_.enumValueName(2, c, sizeof c));
    EXPECT_EQ(std::string(a) + "," + b == "alpha,beta" || std::string(b) + "," + a == "alpha,beta", true)
        << a << " " << b;
    char small[8];
    FillMemory(small, sizeof small, 'x');
    // "alpha" needs 6 characters with its NUL and "beta" needs 5, so both fail at capacity 3, yet
    // each leaves a NUL within the 3 bytes and small[3] unwritten.
    int failures = !key_.enumValueName(0, small, 3) + !key_.enumValueName(1, small, 3);
    EXPECT_EQ(failures, 2);  // neither name fits in 3 characters
    EXPECT_LT(std::string(small, 3).find('\0'), 3u);
    EXPECT_EQ(small[3], 'x');
}

// Every read, write, existence check and enumeration returns false once the key is closed.
TEST_F(RegKeyValues, ClosedKeyFailsHarmlessly) {
    key_.close();
    char text[8];
    DWORD size = sizeof text, value = 0;
    EXPECT_FALSE(key_.readString("s", text, sizeof text));
    EXPECT_FALSE(key_.readMultiString("s", text, &size));
    // readMultiString may have changed size, so it is reset before readBinary.
    size = sizeof text;
    EXPECT_FALSE(key_.readBinary("s", text, &size));
    EXPECT_FALSE(key_.readDword("s", &value));
    EXPECT_FALSE(key_.writeString("s", "x"));
    EXPECT_FALSE(key_.writeMultiString("s", "x\0", 3));
    EXPECT_FALSE(key_.writeBinary("s", "x", 1));
    EXPECT_FALSE(key_.writeDword("s", 1));
    EXPECT_FALSE(key_.valueExists("s"));
    EXPECT_FALSE(key_.enumValueName(0, text, sizeof text));
}
