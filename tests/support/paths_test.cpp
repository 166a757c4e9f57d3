#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/paths.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/process_state.h"
#include "support/text.h"

namespace {

// A scratch directory under the temporary path, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() : path_(scratchDirectory("paths-test")) {}
    ~ScratchDir() { removeDirectoryTree(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool isDirectory(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TEST(AppendPathComponent, AddsOneBackslash) {
    char a[kPathCapacity] = "C:\\dir";
    char b[kPathCapacity] = "C:\\dir\\";
    ASSERT_TRUE(appendPathComponent(a, sizeof a, "a"));
    ASSERT_TRUE(appendPathComponent(b, sizeof b, "a"));
    EXPECT_STREQ(a, "C:\\dir\\a");
    EXPECT_STREQ(b, "C:\\dir\\a");
}

TEST(AppendPathComponent, RefusesWhatDoesNotFitAndLeavesThePath) {
    char path[12] = "C:\\dir";  // "C:\dir\name" needs 11 bytes with the terminator
    char guard = 'g';
    EXPECT_TRUE(appendPathComponent(path, sizeof path, "abcd"));
    EXPECT_STREQ(path, "C:\\dir\\abcd");
    EXPECT_FALSE(appendPathComponent(path, sizeof path, "e"));
    EXPECT_STREQ(path, "C:\\dir\\abcd");
    EXPECT_EQ(guard, 'g');

    char full[kPathCapacity];
    std::string longName(kPathCapacity - 3, 'n');
    lstrcpyA(full, "C:");
    EXPECT_FALSE(appendPathComponent(full, sizeof full, longName.c_str()));
    EXPECT_STREQ(full, "C:");
}

TEST(CreateDirectoryTree, CreatesEveryLevelAndAcceptsExistingOnes) {
    ScratchDir scratch;
    std::string deep = scratch.path() + "\\a\\b\\c";
    EXPECT_TRUE(createDirectoryTree(deep.c_str()));
    EXPECT_TRUE(isDirectory(scratch.path() + "\\a"));
    EXPECT_TRUE(isDirectory(deep));
    EXPECT_TRUE(createDirectoryTree(deep.c_str()));
    EXPECT_TRUE(createDirectoryTree((deep + "\\").c_str()));
}

TEST(CreateDirectoryTree, RefusesRelativePathWithoutTouchingTheDisk) {
    ScratchDir scratch;
    SavedCurrentDirectory savedDirectory;  // put back before the scratch folder goes
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.path().c_str()));
    EXPECT_FALSE(createDirectoryTree("rel\\sub"));
    EXPECT_FALSE(fileExists(scratch.path() + "\\rel"));
}

TEST(CreateDirectoryTree, DriveAloneSucceeds) {
    EXPECT_TRUE(createDirectoryTree("C:"));
    EXPECT_TRUE(createDirectoryTree("C:\\"));
}

TEST(CreateDirectoryTree, FailsThroughAFile) {
    ScratchDir scratch;
    std::string file = scratch.path() + "\\plain";
    ASSERT_TRUE(writeFile(file, ""));
    EXPECT_FALSE(createDirectoryTree((file + "\\sub").c_str()));
}

TEST(CreateDirectoryTree, RefusesAPathLongerThanItsBuffer) {
    std::string tooLong = "C:\\" + std::string(kPathCapacity, 'x');
    EXPECT_FALSE(createDirectoryTree(tooLong.c_str()));
}

TEST(DeleteMatchingFiles, DeletesOnlyMatchingFiles) {
    ScratchDir scratch;
    ASSERT_TRUE(writeFile(scratch.path() + "\\QK1.tmp", ""));
    ASSERT_TRUE(writeFile(scratch.path() + "\\QK2.tmp", ""));
    ASSERT_TRUE(writeFile(scratch.path() + "\\keep.txt", ""));
    CreateDirectoryA((scratch.path() + "\\QKdir.tmp").c_str(), nullptr);
    deleteMatchingFiles(scratch.path().c_str(), "QK*.tmp");
    EXPECT_FALSE(fileExists(scratch.path() + "\\QK1.tmp"));
    EXPECT_FALSE(fileExists(scratch.path() + "\\QK2.tmp"));
    EXPECT_TRUE(fileExists(scratch.path() + "\\keep.txt"));
    EXPECT_TRUE(isDirectory(scratch.path() + "\\QKdir.tmp"));
    deleteMatchingFiles((scratch.path() + "\\missing").c_str(), "*");
}

TEST(SetupTempDirectory, IsTheTemporaryPathWithDodazuvoze) {
    char expected[MAX_PATH];
    GetTempPathA(sizeof expected, expected);
    lstrcatA(expected, "dodazuvoze");
    char buffer[kPathCapacity];
    ASSERT_TRUE(getSetupTempDirectory(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, expected);
    char small[8];
    EXPECT_FALSE(getSetupTempDirectory(small, sizeof small));
}

TEST(PlainPath, ResolvesDotsSeparatorsAndTheCurrentFolder) {
    ScratchDir scratch;
    const struct {
        std::string path;
        std::string plain;
    } cases[] = {
        {"C:\\a\\new\\..\\old\\x", "C:\\a\\old\\x"},
        {"C:\\a\\.\\b\\", "C:\\a\\b"},
        {"C:/a//b\\\\", "C:\\a\\b"},
        {"C:\\a\\..\\..", "C:\\"},
        {"C:\\", "C:\\"},
        {"\\\\server\\share\\x\\..\\y\\", "\\\\server\\share\\y"},
        {"sub\\..\\.\\file.log", scratch.path() + "\\file.log"},
        {".\\", scratch.path()},
    };
    SavedCurrentDirectory savedDirectory;
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.path().c_str()));
    for (const auto& c : cases) {
        char plain[kPathCapacity];
        EXPECT_TRUE(plainPath(c.path.c_str(), plain, sizeof plain)) << c.path;
        EXPECT_EQ(std::string(plain), c.plain) << c.path;
    }
}

TEST(PlainPath, RefusesWhatDoesNotFitNeverCuts) {
    char plain[7];
    EXPECT_TRUE(plainPath("C:\\abc", plain, sizeof plain));  // six characters and the end
    EXPECT_STREQ(plain, "C:\\abc");
    EXPECT_FALSE(plainPath("C:\\abcd", plain, sizeof plain));
    EXPECT_STREQ(plain, "");
    EXPECT_TRUE(plainPath("C:\\x\\..\\abcd\\..\\ab", plain, sizeof plain));  // the result counts
    EXPECT_STREQ(plain, "C:\\ab");
    char full[kPathCapacity];
    EXPECT_FALSE(plainPath(("C:\\" + std::string(300, 'x')).c_str(), full, sizeof full));
    EXPECT_STREQ(full, "");
    EXPECT_FALSE(plainPath("", full, sizeof full));
}
