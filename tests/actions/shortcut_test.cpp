// Desktop shortcuts saved through the shell's link object and loaded back through it.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include "actions/shortcut.h"
#include "tests/actions/actiontest.h"

namespace {

struct LinkContents {
    bool loaded;
    std::string path;
    std::string description;
};

LinkContents loadLink(const std::string& file) {
    LinkContents contents = {false, "", ""};
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
            if (SUCCEEDED(persist->Load(wide, STGM_READ))) {
                char text[MAX_PATH] = "";
                WIN32_FIND_DATAA found;
                contents.loaded = true;
                if (SUCCEEDED(link->GetPath(text, sizeof text, &found, SLGP_RAWPATH)))
                    contents.path = text;
                text[0] = '\0';
                if (SUCCEEDED(link->GetDescription(text, sizeof text))) contents.description = text;
            }
            persist->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return contents;
}

const char kProductKey[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone";

std::string desktop() {
    char path[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOP, FALSE);
    return path;
}

}  // namespace

TEST(Shortcut, DesktopLinkPointsAtTheInstalledProgram) {
    std::string dir = scratchDirectory("shortcut");
    writeFile(dir + "\\PhoneMossel.exe", "program");
    std::string link = desktop() + "\\PhoneMossel.LNK";
    DeleteFileA(link.c_str());
    ScratchKey productKey(HKEY_CURRENT_USER, kProductKey);
    {
        TestContext context(dir);
        InstallRun run = context.run();
        createDesktopShortcuts(*context, run);
        createDesktopShortcuts(*context, run);  // an existing link is overwritten
    }
    ASSERT_TRUE(fileExists(link)) << link;
    // The record that lets the uninstaller tell this link from the user's own.
    DWORD made = 0;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kProductKey, "DesktopShortcut", &made));
    EXPECT_EQ(made, 1u);
    LinkContents contents = loadLink(link);
    EXPECT_TRUE(contents.loaded);
    EXPECT_EQ(contents.path, dir + "\\PhoneMossel.exe");
    EXPECT_EQ(contents.description, "PhoneMossel");
    DeleteFileA(link.c_str());
    removeDirectoryTree(dir);
}

TEST(Shortcut, UnselectedProductGetsNoLink) {
    std::string link = desktop() + "\\PhoneMossel.LNK";
    DeleteFileA(link.c_str());
    ScratchKey productKey(HKEY_CURRENT_USER, kProductKey);
    TestContext context("C:\\PhoneMossel");
    InstallRun run = context.run();
    context->selected[0] = 0;
    createDesktopShortcuts(*context, run);
    EXPECT_FALSE(fileExists(link));
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, kProductKey, "DesktopShortcut"));
}

// A link that cannot be saved is not recorded: the user's own file of that name stays theirs.
TEST(Shortcut, UnsavedLinkIsNotRecorded) {
    std::string link = desktop() + "\\PhoneMossel.LNK";
    DeleteFileA(link.c_str());
    ASSERT_TRUE(CreateDirectoryA(link.c_str(), nullptr));  // a folder in the link's place
    ScratchKey productKey(HKEY_CURRENT_USER, kProductKey);
    {
        std::string dir = scratchDirectory("shortcut unsaved");
        TestContext context(dir);
        InstallRun run = context.run();
        createDesktopShortcuts(*context, run);
        removeDirectoryTree(dir);
    }
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, kProductKey, "DesktopShortcut"));
    RemoveDirectoryA(link.c_str());
}

TEST(Shortcut, CreateShellLinkReportsTheSave) {
    std::string dir = scratchDirectory("shelllink");
    EXPECT_TRUE(createShellLink("C:\\x\\target.exe", (dir + "\\a.LNK").c_str(), "d"));
    EXPECT_EQ(loadLink(dir + "\\a.LNK").path, "C:\\x\\target.exe");
    // A folder that does not exist cannot hold the link.
    EXPECT_FALSE(createShellLink("C:\\x\\target.exe", (dir + "\\missing\\a.LNK").c_str(), "d"));
    removeDirectoryTree(dir);
}

TEST(Shortcut, CreateShellLinkLeavesTheCallersComAsItWas) {
    // The thread is already in the multithreaded apartment: CoInitialize fails there, and
    // the link must not undo an initialisation that is not its own.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    std::string dir = scratchDirectory("shelllinkcom");
    createShellLink("C:\\x\\target.exe", (dir + "\\a.LNK").c_str(), "d");
    // Still initialised by this test: a second initialisation only counts up (S_FALSE).
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    removeDirectoryTree(dir);
}

// A run as the system account puts the link on the all-users desktop and records so; the
// removal takes it from there, and neither touches the other desktop.
TEST(Shortcut, AllUsersDesktopForTheSystemAccount) {
    auto folder = [](int csidl) {
        char path[MAX_PATH] = "";
        SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE);
        return std::string(path);
    };
    const std::string userLink = folder(CSIDL_DESKTOP) + "\\PhoneMossel.LNK";
    const std::string commonLink = folder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\PhoneMossel.LNK";
    ASSERT_NE(userLink, commonLink);
    const struct {
        bool allUsers;
        const std::string& made;
        const std::string& other;
        DWORD record;
    } cases[] = {{false, userLink, commonLink, 1}, {true, commonLink, userLink, 2}};
    std::string dir = scratchDirectory("shortcut all users");
    writeFile(dir + "\\PhoneMossel.exe", "program");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allUsers ? "all users" : "the user");
        DeleteFileA(userLink.c_str());
        DeleteFileA(commonLink.c_str());
        ScratchKey productKey(HKEY_CURRENT_USER, kProductKey);
        TestContext context(dir);
        InstallRun run = context.run();
        context->allUsersDesktop = c.allUsers;
        createDesktopShortcuts(*context, run);
        EXPECT_TRUE(fileExists(c.made));
        EXPECT_FALSE(fileExists(c.other));
        EXPECT_EQ(loadLink(c.made).path, dir + "\\PhoneMossel.exe");
        DWORD made = 0;
        EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kProductKey, "DesktopShortcut", &made));
        EXPECT_EQ(made, c.record);
        ASSERT_TRUE(writeFile(c.other, "the user's own file"));
        removeDesktopShortcuts(*context);
        EXPECT_FALSE(fileExists(c.made));
        EXPECT_TRUE(fileExists(c.other));
        DeleteFileA(c.other.c_str());
    }
    removeDirectoryTree(dir);
}
