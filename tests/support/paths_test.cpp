/*
 * Exercises the path helpers against the real file system: appending a component inside a fixed
 * buffer, creating directory trees, deleting files by wildcard, finding the setup temporary
 * folder, resolving paths to a plain absolute form and getting ANSI forms of UTF-16 paths. Tests
 * that write to disk work inside a ScratchDir, whose destructor removes the whole tree. Objects
 * that change the current directory, TMP and TEMP, or that hold UTF-16 names, are declared after
 * the scratch folder, so C++ destroys them first and they restore state or delete their entries
 * before the tree goes.
 */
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
    // The folder is made once, at construction. Copying is deleted below so the tree is removed by
    // exactly one destructor.
    ScratchDir() : path_(scratchDirectory("paths-test")) {}
    ~ScratchDir() { removeDirectoryTree(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included. It must therefore be
// ruled out before the directory bit is tested, or a missing path would count as a directory.
bool isDirectory(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Whether or not the base already ends in a backslash, exactly one separator is put between it and
// the new component.
TEST(AppendPathComponent, AddsOneBackslash) {
    char a[kPathCapacity] = "C:\\dir";
    char b[kPathCapacity] = "C:\\dir\\";
    ASSERT_TRUE(appendPathComponent(a, sizeof a, "a"));
    ASSERT_TRUE(appendPathComponent(b, sizeof b, "a"));
    EXPECT_STREQ(a, "C:\\dir\\a");
    EXPECT_STREQ(b, "C:\\dir\\a");
}

// After the first append, "C:\dir\abcd" is 11 characters plus its terminator, filling all 12
// bytes. Adding "\e" would need 14 bytes, so the call must fail and leave the path as it was. The
// guard variable shows whether anything was written past the buffer.
TEST(AppendPathComponent, RefusesWhatDoesNotFitAndLeavesThePath) {
    char path[12] = "C:\\dir";  // "C:\dir\name" needs 11 bytes with the terminator
    char guard = 'g';
    EXPECT_TRUE(appendPathComponent(path, sizeof path, "abcd"));
    EXPECT_STREQ(path, "C:\\dir\\abcd");
    EXPECT_FALSE(appendPathComponent(path, sizeof path, "e"));
    EXPECT_STREQ(path, "C:\\dir\\abcd");
    EXPECT_EQ(guard, 'g');

    char full[kPathCapacity];
    // "C:" plus a backslash plus kPathCapacity-3 characters comes to kPathCapacity characters.
    // With the terminator that is one byte more than the buffer holds, so the append is refused
    // and "C:" stays intact.
    std::string longName(kPathCapacity - 3, 'n');
    lstrcpyA(full, "C:");
    EXPECT_FALSE(appendPathComponent(full, sizeof full, longName.c_str()));
    EXPECT_STREQ(full, "C:");
}

// Both intermediate levels are created. Repeating the call on an existing tree, or with a trailing
// backslash, still reports success.
TEST(CreateDirectoryTree, CreatesEveryLevelAndAcceptsExistingOnes) {
    ScratchDir scratch;
    std::string deep = scratch.path() + "\\a\\b\\c";
    EXPECT_TRUE(createDirectoryTree(deep.c_str()));
    EXPECT_TRUE(isDirectory(scratch.path() + "\\a"));
    EXPECT_TRUE(isDirectory(deep));
    EXPECT_TRUE(createDirectoryTree(deep.c_str()));
    EXPECT_TRUE(createDirectoryTree((deep + "\\").c_str()));
}

// The current directory is the scratch folder, so if the relative path had been created anywhere,
// a "rel" folder would appear there.
TEST(CreateDirectoryTree, RefusesRelativePathWithoutTouchingTheDisk) {
    ScratchDir scratch;
    SavedCurrentDirectory savedDirectory;  // put back before the scratch folder goes
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.path().c_str()));
    EXPECT_FALSE(createDirectoryTree("rel\\sub"));
    EXPECT_FALSE(fileExists(scratch.path() + "\\rel"));
}

// A drive with or without its root backslash leaves nothing to create, and both forms succeed.
TEST(CreateDirectoryTree, DriveAloneSucceeds) {
    EXPECT_TRUE(createDirectoryTree("C:"));
    EXPECT_TRUE(createDirectoryTree("C:\\"));
}

// A plain file in a middle position of the path makes the whole creation fail.
TEST(CreateDirectoryTree, FailsThroughAFile) {
    ScratchDir scratch;
    std::string file = scratch.path() + "\\plain";
    ASSERT_TRUE(writeFile(file, ""));
    EXPECT_FALSE(createDirectoryTree((file + "\\sub").c_str()));
}

// The name alone is kPathCapacity characters, so the path cannot fit the function's buffer. It is
// refused rather than cut short.
TEST(CreateDirectoryTree, RefusesAPathLongerThanItsBuffer) {
    std::string tooLong = "C:\\" + std::string(kPathCapacity, 'x');
    EXPECT_FALSE(createDirectoryTree(tooLong.c_str()));
}

// Only files matching the wildcard are deleted. A directory whose name matches survives. The last
// call, on a missing folder, only has to return.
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

// GetTempPathA's answer ends in a backslash, and the folder name is appended straight after it. An
// 8-byte buffer cannot hold the result, so the call must fail.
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

// In these cases ".." drops the previous component, and ".." above the root stays at the root. "."
// is dropped, and forward slashes and doubled separators collapse into one backslash. A trailing
// separator is removed except on a bare root, and a \\server\share prefix is kept. Relative paths
// resolve against the current directory, which is set to the scratch folder.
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

// With 7 bytes, "C:\abc" (6 characters and a terminator) fits, but "C:\abcd" needs 8 and is
// refused with an emptied buffer. The third case is longer than the buffer as written, yet its
// resolved form "C:\ab" fits, so only the result's length is checked.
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

namespace {

// A folder name of non-ASCII letters, given as UTF-16.
const wchar_t kCyrillic[] = L"\u041a\u043e\u0432\u0430\u043b\u044c\u0447\u0443\u043a";

// Widens each char to a wchar_t by value, with no code page conversion.
std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The temporary folder pointed elsewhere for as long as it lives, as a profile would.
class TemporaryFolderAt {
public:
    // Saves up to MAX_PATH characters of each variable, then points both at the folder. The
    // destructor writes the saved values back.
    explicit TemporaryFolderAt(const std::wstring& folder) {
        GetEnvironmentVariableW(L"TMP", tmp_, MAX_PATH);
        GetEnvironmentVariableW(L"TEMP", temp_, MAX_PATH);
        SetEnvironmentVariableW(L"TMP", folder.c_str());
        SetEnvironmentVariableW(L"TEMP", folder.c_str());
    }
    ~TemporaryFolderAt() {
        SetEnvironmentVariableW(L"TMP", tmp_);
        SetEnvironmentVariableW(L"TEMP", temp_);
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    wchar_t tmp_[MAX_PATH] = L"", temp_[MAX_PATH] = L"";
};

// Files then folders named in UTF-16, deleted in that order however the test ends: the
// scratch folder's clean-up takes ANSI names only.
struct WideGone {
    // Up to two of each are held, and empty entries are skipped. Files are deleted first because a
    // folder that still holds files cannot be removed.
    std::wstring files[2], folders[2];
    ~WideGone() {
        for (const std::wstring& file : files)
            if (!file.empty()) DeleteFileW(file.c_str());
        for (const std::wstring& folder : folders)
            if (!folder.empty()) RemoveDirectoryW(folder.c_str());
    }
};

}  // namespace

// The ASCII scratch path comes back unchanged. The non-ASCII folder comes back without any '?'
// replacement, and a file written through that ANSI form appears under the UTF-16 name.
TEST(AnsiFormOfPath, KeepsWhatTheCodePageHoldsAndShortensTheRest) {
    ScratchDir scratch;
    const std::wstring cyrillic = widened(scratch.path()) + L"\\" + kCyrillic;
    // Declared after scratch, so the file and folder are deleted before the scratch tree is
    // removed.
    WideGone gone{{cyrillic + L"\\reached.txt"}, {cyrillic}};
    ASSERT_TRUE(CreateDirectoryW(cyrillic.c_str(), nullptr));
    char buffer[kPathCapacity];

    ASSERT_TRUE(ansiFormOfPath(widened(scratch.path()).c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), scratch.path());

    ASSERT_TRUE(ansiFormOfPath(cyrillic.c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer).find('?'), std::string::npos) << buffer;
    const std::string inside = std::string(buffer) + "\\reached.txt";
    ASSERT_TRUE(writeFile(inside, "x"));
    EXPECT_NE(GetFileAttributesW((cyrillic + L"\\reached.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    // Nothing there has no short form; a buffer too small takes nothing.
    EXPECT_FALSE(ansiFormOfPath((cyrillic + L"\\" + kCyrillic).c_str(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    char small[8];
    EXPECT_FALSE(ansiFormOfPath(cyrillic.c_str(), small, sizeof small));
}

// TMP and TEMP name a folder that does not exist yet. temporaryFolder must create it and return it
// with a trailing backslash. A file made there with GetTempFileNameA is looked up through the
// UTF-16 path, and the setup folder is derived from the moved location.
TEST(TemporaryFolder, InAProfileOutsideTheCodePageIsMadeAndUsable) {
    ScratchDir scratch;
    const std::wstring profile = widened(scratch.path()) + L"\\" + kCyrillic;
    const std::wstring temp = profile + L"\\Temp\\";
    // The inner Temp folder is listed first so that it is removed before its parent.
    WideGone gone{{}, {temp, profile}};
    TemporaryFolderAt moved(temp);
    char folder[kPathCapacity];
    ASSERT_TRUE(temporaryFolder(folder, sizeof folder));  // made: a fresh profile lacks it
    EXPECT_EQ(folder[lstrlenA(folder) - 1], '\\');
    char file[kPathCapacity];
    ASSERT_TRUE(GetTempFileNameA(folder, "QK", 0, file)) << folder;
    // Keeps only the part after the last backslash, so the file can be found under the UTF-16
    // folder name.
    const std::wstring name = widened(file).substr(widened(file).rfind(L'\\') + 1);
    EXPECT_NE(GetFileAttributesW((temp + name).c_str()), INVALID_FILE_ATTRIBUTES) << file;
    DeleteFileW((temp + name).c_str());
    char setupTemp[kPathCapacity];
    ASSERT_TRUE(getSetupTempDirectory(setupTemp, sizeof setupTemp));
    EXPECT_EQ(std::string(setupTemp), std::string(folder) + "dodazuvoze");
}
