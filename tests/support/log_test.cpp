// The log of an unattended run: where a path leads it, and the files it refuses to write.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include <string>

#include "support/log.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"

namespace {

class LogFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratchDirectory("log-test"); }
    void TearDown() override { removeDirectoryTree(dir_); }
    std::string dir_;
};

}  // namespace

TEST(LogFileDecision, OnlyAPlainFileWithOneNameIsWritten) {
    const struct {
        DWORD attributes;
        DWORD links;
        bool usable;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, 1, true},
        {FILE_ATTRIBUTE_ARCHIVE, 1, true},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 1, true},
        {FILE_ATTRIBUTE_ARCHIVE, 2, false},  // a hard link: the other name is someone's file
        {FILE_ATTRIBUTE_NORMAL, 0, false},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, 1, false},
        {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 1, false},
        {FILE_ATTRIBUTE_DIRECTORY, 1, false},
        {FILE_ATTRIBUTE_DEVICE, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logFileUsable(c.attributes, c.links), c.usable)
            << std::hex << c.attributes << " links " << c.links;
}

TEST_F(LogFile, ReplacesTheContentOfAnOrdinaryFile) {
    const std::string path = dir_ + "\\setup.log";
    ASSERT_TRUE(writeFile(path, "an earlier run's much longer log\r\n"));
    {
        SetupLog log(path.c_str());
        ASSERT_TRUE(log.open());
        log.line("first\r\nline");
    }
    EXPECT_EQ(fileContent(path), "first  line\r\n");
    DeleteFileA(path.c_str());
    {
        SetupLog log(path.c_str());
        ASSERT_TRUE(log.open());
        log.line("new");
    }
    EXPECT_EQ(fileContent(path), "new\r\n");
}

TEST_F(LogFile, ARelativePathIsTakenFromTheCurrentFolderAtTheStart) {
    char saved[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(sizeof saved, saved));
    ASSERT_TRUE(CreateDirectoryA((dir_ + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA((dir_ + "\\sub").c_str()));
    {
        SetupLog log("..\\.\\relative.log");
        SetCurrentDirectoryA(saved);  // later moves of the current folder change nothing
        ASSERT_TRUE(log.open());
        log.line("here");
    }
    SetCurrentDirectoryA(saved);
    EXPECT_EQ(fileContent(dir_ + "\\relative.log"), "here\r\n");
}

TEST_F(LogFile, AHardLinkedFileIsLeftAsItIs) {
    const std::string target = dir_ + "\\protected.txt";
    const std::string link = dir_ + "\\setup.log";
    ASSERT_TRUE(writeFile(target, "protected content\r\n"));
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), target.c_str(), nullptr));
    {
        SetupLog log(link.c_str());
        EXPECT_FALSE(log.open());
        log.line("written through the link");
    }
    EXPECT_EQ(fileContent(target), "protected content\r\n");
}

// with-planted-links.sh plants C:\mossel-planted-folder, a folder link to a folder of
// protected files.
TEST_F(LogFile, APlantedFolderLinkIsNotFollowed) {
    const char* planted = getenv("MOSSEL_PLANTED");
    ASSERT_TRUE(planted && *planted) << "run under tests/support/with-planted-links.sh";
    const std::string protectedFile = std::string(planted) + "\\protected.txt";
    ASSERT_EQ(fileContent(protectedFile), "protected content\r\n");
    // The link is there and leads to the protected folder.
    ASSERT_EQ(fileContent("C:\\mossel-planted-folder\\protected.txt"), "protected content\r\n");
    for (const char* path : {"C:\\mossel-planted-folder\\protected.txt",
                             "C:\\mossel-planted-folder\\new.log",
                             "C:\\mossel-planted-folder\\..\\mossel-planted-folder\\protected.txt"}) {
        SetupLog log(path);
        EXPECT_FALSE(log.open()) << path;
        EXPECT_TRUE(log.failed()) << path;
        log.line("written through the link");
    }
    EXPECT_EQ(fileContent(protectedFile), "protected content\r\n");
    EXPECT_FALSE(fileExists(std::string(planted) + "\\new.log"));
}

// A file link that the system follows as if it were the file (Wine shows no reparse point
// and one name for it): only the opened handle's final path tells where it leads.
TEST_F(LogFile, APlantedFileLinkIsNotWrittenThrough) {
    const char* planted = getenv("MOSSEL_PLANTED");
    ASSERT_TRUE(planted && *planted) << "run under tests/support/with-planted-links.sh";
    const std::string protectedFile = std::string(planted) + "\\protected.txt";
    ASSERT_EQ(fileContent("C:\\mossel-planted-file.log"), "protected content\r\n");
    {
        SetupLog log("C:\\mossel-planted-file.log");
        EXPECT_FALSE(log.open());
        EXPECT_TRUE(log.failed());
        log.line("written through the link");
    }
    EXPECT_EQ(fileContent(protectedFile), "protected content\r\n");
}

// A log that cannot be opened for writing says so; no log asked for is no failure.
TEST_F(LogFile, OneThatCannotBeWrittenIsAFailureAndMakesNothing) {
    for (const std::string& path : {dir_ + "\\no such folder\\setup.log", dir_,
                                    dir_ + "\\"}) {
        SetupLog log(path.c_str());
        EXPECT_FALSE(log.open()) << path;
        EXPECT_TRUE(log.failed()) << path;
    }
    EXPECT_FALSE(fileExists(dir_ + "\\no such folder"));
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        SetupLog log(none);
        EXPECT_FALSE(log.open());
        EXPECT_FALSE(log.failed());
    }
    const std::string path = dir_ + "\\fresh.log";
    SetupLog log(path.c_str());
    EXPECT_TRUE(log.open());
    EXPECT_FALSE(log.failed());
}
