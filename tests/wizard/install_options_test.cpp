// The install options page: default path, path test, space question, options and commit.
#include "tests/wizard/environment.h"

#include <commctrl.h>
#include <shlobj.h>

#include <iterator>
#include <set>
#include <string>

#include "support/bytes.h"
#include "model/context.h"
#include "model/install_path.h"
#include "support/text.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "wizard/install_options_page.h"
#include "wizard/proxy_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/wizard.h"

namespace {

class InstallOptions : public PageEnvironment {};

const char kPathMessage[] =
    "The given installation path cannot be accessed.  Please ensure that the path is valid and "
    "that you have write permission to the specified directory.";
const char kSpaceQuestion[] =
    "There does not appear to be enough free space on the drive you are attempting to install "
    "on. Do you want continue the installation anyway? (Not recommended)";

std::string installPathOf(const SetupChoices& choices) {
    char path[260];
    copyText(path, sizeof path, choices.installPath);
    return path;
}

// A fresh directory name under the temporary directory (not created).
std::string scratchPath(const char* leaf) {
    return tempDirectory() + "mossel_options_" + std::to_string(GetCurrentProcessId()) + "\\" + leaf;
}

// A directory path of exactly `length` characters below `base` (which must be shorter by
// at least 7), made of names with blanks: "\\long dir 1 yyy...\\last zzz".
std::string pathOfLength(const std::string& base, size_t length) {
    std::string path = base;
    for (int n = 1; length - path.size() > 70; ++n) {
        std::string component = "\\long dir " + std::to_string(n) + " ";
        path += component + std::string(64 - component.size(), 'y');
    }
    return path + "\\last " + std::string(length - path.size() - 6, 'z');
}

// The message for a path longer than `limit` characters.
std::string tooLongMessage(unsigned limit) {
    return "The installation path is too long. Please choose a path of at most " +
           std::to_string(limit) + " characters.";
}

std::string scratchRoot() {
    return tempDirectory() + "mossel_options_" + std::to_string(GetCurrentProcessId());
}

}  // namespace

TEST_F(InstallOptions, DefaultPathFromProgramFilesDir) {
    struct Case {
        const char* value;  // null: no value
        DWORD type;
        const char* expected;
    } cases[] = {
        {"D:\\Apps", REG_SZ, "D:\\Apps\\DodazuVoze\\PhoneMossel"},
        {"D:\\Apps\\", REG_SZ, "D:\\Apps\\DodazuVoze\\PhoneMossel"},
        {"D:\\Apps", REG_EXPAND_SZ, "C:\\Program Files\\DodazuVoze\\PhoneMossel"},
        {nullptr, REG_SZ, "C:\\Program Files\\DodazuVoze\\PhoneMossel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        deleteValue(HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir");
        if (c.value) {
            ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir", c.type, c.value,
                                 lstrlenA(c.value) + 1));
        }
        InstallOptionsPage page(nullptr, 0xEFD7FF, loadedPlan());
        EXPECT_EQ(installPathOf(choices), c.expected);
        EXPECT_TRUE(choices.desktopIcon);
        EXPECT_EQ(choices.mailingLists, 0x38u);
    }
    // Too long for 260 characters, or too long to hold the product's directories: ignored.
    for (size_t length : {300u, 250u}) {
        std::string value = "D:\\" + std::string(length - 3, 'p');
        setString(HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir", value.c_str());
        InstallOptionsPage page(nullptr, 0xEFD7FF, loadedPlan());
        EXPECT_EQ(installPathOf(choices), "C:\\Program Files\\DodazuVoze\\PhoneMossel") << length;
    }
    // The copy for the driver is cut to its capacity.
    InstallOptionsPage page(nullptr, 0xEFD7FF, loadedPlan());
    char small[6] = "xxxxx";
    copyText(small, sizeof small, choices.installPath);
    EXPECT_STREQ(small, "C:\\Pr");
}

TEST_F(InstallOptions, PathTestLeavesTheDiskAsItFoundIt) {
    const std::string root = scratchRoot();
    ASSERT_FALSE(fileExists(root));
    // Refused without touching the disk.
    for (const char* bad : {"", "relative\\dir", "\\no\\drive", "C:name", "1:\\x", "\\\\server"}) {
        EXPECT_FALSE(installPathAccessible(bad)) << bad;
    }
    // Directories that do not exist yet are accepted when they can be made, and removed again.
    EXPECT_TRUE(installPathAccessible((root + "\\a\\b\\c").c_str()));
    EXPECT_FALSE(fileExists(root));
    EXPECT_TRUE(installPathAccessible((root + "\\a\\b\\c\\").c_str()));
    EXPECT_FALSE(fileExists(root));
    // A test.tmp left by an earlier crash does not make a writable directory unusable, and
    // the user's files there are left as they were: the directory holds exactly them after.
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    const char* const kept[] = {"test.tmp", "mos1.tmp", "user.txt"};
    for (const char* name : kept) {
        HANDLE file = CreateFileA((root + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        DWORD written = 0;
        WriteFile(file, "keep", 4, &written, nullptr);
        CloseHandle(file);
    }
    EXPECT_TRUE(installPathAccessible(root.c_str()));
    EXPECT_TRUE(installPathAccessible((root + "\\").c_str()));
    EXPECT_TRUE(installPathAccessible((root + "\\new\\deeper").c_str()));
    EXPECT_FALSE(fileExists(root + "\\new"));
    EXPECT_EQ(directoryListing(root), std::set<std::string>(std::begin(kept), std::end(kept)));
    for (const char* name : kept) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        const std::string path = root + "\\" + name;
        ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << name;
        EXPECT_EQ(data.nFileSizeLow, 4u) << name;
        DeleteFileA(path.c_str());
    }
    HANDLE file;
    // A directory below a file cannot be made: refused.
    const std::string blocker = root + "\\file";
    file = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(file);
    EXPECT_FALSE(installPathAccessible((blocker + "\\x").c_str()));
    DeleteFileA(blocker.c_str());
    // A name that cannot be made deeper down: refused, and the directories made on the way
    // are removed again.
    EXPECT_FALSE(installPathAccessible((root + "\\made\\more\\bad|name\\x").c_str()));
    EXPECT_FALSE(fileExists(root + "\\made"));
    RemoveDirectoryA(root.c_str());
    EXPECT_FALSE(fileExists(root));
    // A bare drive whose root takes the test file; the root is as it was.
    const std::set<std::string> rootBefore = directoryListing("C:\\");
    EXPECT_TRUE(installPathAccessible("C:"));
    EXPECT_EQ(directoryListing("C:\\"), rootBefore);
    // A path with no room left for a test file name within 260 characters is refused untouched.
    std::string longPath = root + "\\" + std::string(259 - root.size() - 1 - 4, 'l');
    ASSERT_LE(longPath.size(), 259u);
    EXPECT_FALSE(installPathAccessible(longPath.c_str()));
    EXPECT_FALSE(fileExists(root));
    EXPECT_FALSE(installPathAccessible((root + std::string(300, 'x')).c_str()));
    EXPECT_FALSE(fileExists(root));
}

// The longest name installed below the directory is 15 characters ("PhoneMossel.exe", the
// help files and WinHelp's index): 259 - 1 - 15 = 243 characters are left for the directory.
TEST_F(InstallOptions, LengthRuleCountsTheLongestInstalledName) {
    EXPECT_EQ(maximumInstallPathLength(context.get()), 243u);
    const std::string root = scratchRoot();
    struct Case {
        size_t length;
        const char* suffix;
        bool fits;
    } cases[] = {
        {243, "", true},
        {243, "\\", true},  // a closing backslash is not counted
        {244, "", false},
        {244, "\\", false},
    };
    for (const Case& c : cases) {
        std::string path = pathOfLength(root, c.length) + c.suffix;
        EXPECT_EQ(installPathLengthFits(context.get(), path.c_str()), c.fits) << c.length << c.suffix;
    }
    EXPECT_TRUE(installPathLengthFits(context.get(), "C:\\Program Files\\DodazuVoze\\PhoneMossel"));
    EXPECT_TRUE(installPathLengthFits(context.get(), "C:"));
    EXPECT_TRUE(installPathLengthFits(context.get(), ""));
    EXPECT_FALSE(installPathLengthFits(context.get(), std::string(300, 'x').c_str()));

    // At the limit the longest file can be made; two more characters and Wine refuses it
    // too (Wine takes one character more than Windows, whose MAX_PATH counts the terminator).
    for (size_t length : {243u, 245u}) {
        std::string dir = pathOfLength(root, length);
        for (size_t i = root.size(); i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '\\') CreateDirectoryA(dir.substr(0, i).c_str(), nullptr);
        ASSERT_TRUE(fileExists(dir)) << length;
        std::string file = dir + "\\PhoneMossel.exe";
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        EXPECT_EQ(handle != INVALID_HANDLE_VALUE, length == 243u) << length;
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    removeDirectoryTree(root);
    EXPECT_FALSE(fileExists(root));

    // A longer name below the directory leaves less room.
    const char* index = context->products[0].helpIndexFile;
    context->products[0].helpIndexFile = "PhoneMosselIndex.gid";
    EXPECT_EQ(maximumInstallPathLength(context.get()), 238u);
    context->products[0].helpIndexFile = index;
}

TEST_F(InstallOptions, TooLongPathIsRefusedWithItsLimit) {
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    const std::string root = scratchRoot();
    const std::string justAbove = pathOfLength(root, 244);
    const std::string atTheLimit = pathOfLength(root, 243);
    INT_PTR result = runWizard(sheet, [&](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        // Beyond the path buffer the text is refused for its length too, even where its plain
        // form would be short: C:\ and x\..\ 60 times and Target name C:\Target.
        std::string dotted = "C:\\";
        for (int i = 0; i < 60; ++i) dotted += "x\\..\\";
        dotted += "Target";
        for (const std::string& path : {justAbove, justAbove + "\\", root + std::string(300, 'q'),
                                        dotted, pathOfLength(root, 260)}) {
            d.setControlText(InstallOptionsPage::kPathEdit, path.c_str());
            d.press(PSBTN_NEXT);
            HWND box = d.waitForMessageBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(d.messageBoxText(box), tooLongMessage(243));
            EXPECT_TRUE(GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO));
            d.answer(box, IDOK);
            EXPECT_EQ(d.currentPage(), page);
        }
        // At the limit, with blanks in its names: accepted.
        d.setControlText(InstallOptionsPage::kPathEdit, atTheLimit.c_str());
        d.press(PSBTN_NEXT);
        HWND next = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(next);
        EXPECT_FALSE(d.messageBoxShowing());
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(installPathOf(choices), atTheLimit);
    EXPECT_FALSE(fileExists(root));
    EXPECT_FALSE(fileExists("C:\\x"));
    EXPECT_FALSE(fileExists("C:\\Target"));
}

// "." and ".." are resolved before the path test: the path is accepted, and the field
// and the choices hold the plain form, which is what gets installed into.
TEST_F(InstallOptions, DotsInThePathAreShownAndUsedPlain) {
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    const std::string root = scratchRoot();
    const std::string plain = root + "\\old\\x";
    INT_PTR result = runWizard(sheet, [&](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        for (const std::string& typed : {root + "\\new\\..\\old\\x", root + "\\.\\old\\x\\",
                                         root + "/new/../old/./x"}) {
            d.setControlText(InstallOptionsPage::kPathEdit, typed.c_str());
            d.press(PSBTN_NEXT);
            HWND next = d.waitForPage(ProxyPage::kIntroduction, page);
            ASSERT_TRUE(next) << typed;
            EXPECT_FALSE(d.messageBoxShowing()) << typed;
            d.press(PSBTN_BACK);
            page = d.waitForPage(InstallOptionsPage::kPathEdit, next);
            ASSERT_TRUE(page);
            EXPECT_EQ(d.controlText(InstallOptionsPage::kPathEdit), plain) << typed;
        }
        // A relative path stays refused: it would depend on the folder setup started in.
        d.setControlText(InstallOptionsPage::kPathEdit, "..\\x");
        d.press(PSBTN_NEXT);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kPathMessage);
        d.answer(box, IDOK);
        d.setControlText(InstallOptionsPage::kPathEdit, (root + "\\new\\..\\old\\x").c_str());
        d.press(PSBTN_NEXT);
        ASSERT_TRUE(d.waitForPage(ProxyPage::kIntroduction, page));
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(installPathOf(choices), plain);
    EXPECT_FALSE(fileExists(root));  // neither the plain folders nor "new" were left
}

TEST_F(InstallOptions, PageFlowOptionsAndCommit) {
    setDword(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", 8);
    InstallOptionsPage options(picture, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(picture, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    const std::string target = scratchPath("app\\dir");
    INT_PTR result = runWizard(sheet, [&target](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        EXPECT_EQ(d.controlText(InstallOptionsPage::kPathEdit), "C:\\Program Files\\DodazuVoze\\PhoneMossel");
        EXPECT_EQ(d.controlText(InstallOptionsPage::kDesktopIcon), "&Add PhoneMossel to the desktop");
        EXPECT_EQ(d.controlText(InstallOptionsPage::kListsHeading), "Available Orvane mailing lists:");
        EXPECT_EQ(d.controlText(InstallOptionsPage::kPathLabel), "Install &path:");
        EXPECT_EQ(d.controlText(InstallOptionsPage::kBrowse), "Bro&wse...");
        EXPECT_EQ(d.controlText(InstallOptionsPage::kFirstList).substr(0, 12), "&Sandrelle :");
        for (int id : {int(InstallOptionsPage::kDesktopIcon), int(InstallOptionsPage::kFirstList),
                       int(InstallOptionsPage::kSecondList), int(InstallOptionsPage::kThirdList)}) {
            EXPECT_TRUE(d.controlChecked(id)) << id;
        }
        // Browse ends at 275 and is at least 50 wide, beside the label, which ends 7 units
        // before it; the path edit below both spans the page from 92 to its right edge.
        int b = d.textUnits(InstallOptionsPage::kBrowse, "Bro&wse...", true);
        EXPECT_GE(b, 50);
        RECT browse = d.controlPixels(InstallOptionsPage::kBrowse);
        RECT edit = d.controlPixels(InstallOptionsPage::kPathEdit);
        RECT label = d.controlPixels(InstallOptionsPage::kPathLabel);
        RECT icon = d.controlPixels(InstallOptionsPage::kDesktopIcon);
        EXPECT_EQ(browse.left, d.pageLeft(275 - b));
        EXPECT_EQ(browse.right, d.pageLeft(275));
        EXPECT_EQ(label.right - label.left, d.pagePixels(176 - b));
        EXPECT_LE(icon.bottom, browse.top);
        EXPECT_LE(browse.bottom, edit.top);
        EXPECT_LE(browse.top, label.top);
        EXPECT_GE(browse.bottom, label.bottom);
        EXPECT_EQ(edit.left, d.pageLeft(92));
        EXPECT_EQ(edit.right, d.pageLeft(276));
        d.screenshot("install_options");

        d.setControlText(InstallOptionsPage::kPathEdit, "relative\\dir");
        d.press(PSBTN_NEXT);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kPathMessage);
        EXPECT_TRUE(GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO));
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), page);

        d.setControlText(InstallOptionsPage::kPathEdit, target.c_str());
        d.clickControl(InstallOptionsPage::kFirstList);
        d.clickControl(InstallOptionsPage::kThirdList);
        d.clickControl(InstallOptionsPage::kDesktopIcon);
        d.press(PSBTN_NEXT);
        HWND next = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(next);
        // Back leaves the typed path and the boxes as they were.
        d.press(PSBTN_BACK);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, next);
        ASSERT_TRUE(page);
        EXPECT_EQ(d.controlText(InstallOptionsPage::kPathEdit), target);
        EXPECT_FALSE(d.controlChecked(InstallOptionsPage::kFirstList));
        EXPECT_TRUE(d.controlChecked(InstallOptionsPage::kSecondList));
        d.press(PSBTN_NEXT);
        ASSERT_TRUE(d.waitForPage(ProxyPage::kIntroduction, page));
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_FALSE(fileExists(scratchRoot()));  // the path test made nothing that stayed
    EXPECT_EQ(installPathOf(choices), target);
    EXPECT_FALSE(choices.desktopIcon);
    EXPECT_EQ(choices.mailingLists, 16u);
    EXPECT_TRUE(commitAll(choices));
    DWORD subscribe = 0;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", &subscribe));
    EXPECT_EQ(subscribe, 16u);
}

TEST_F(InstallOptions, NoListChosenWritesNoSubscription) {
    setDword(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", 8);
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    INT_PTR result = runWizard(sheet, [](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        d.setControlText(InstallOptionsPage::kPathEdit, tempDirectory().c_str());
        for (int id : {int(InstallOptionsPage::kFirstList), int(InstallOptionsPage::kSecondList),
                       int(InstallOptionsPage::kThirdList)}) {
            d.clickControl(id);
        }
        d.press(PSBTN_NEXT);
        ASSERT_TRUE(d.waitForPage(ProxyPage::kIntroduction, page));
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.mailingLists, 0u);
    saveMailingLists(choices);
    DWORD subscribe = 0;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", &subscribe));
    EXPECT_EQ(subscribe, 8u);  // the earlier value stays
}

// Needs drive T: on a small file system (tests/wizard/small_drive.sh provides one).
TEST_F(InstallOptions, SpaceQuestionOncePerPath) {
    ULARGE_INTEGER available, total, freeBytes;
    if (!GetDiskFreeSpaceExA("T:\\", &available, &total, &freeBytes) ||
        freeBytes.QuadPart >= 1536000) {
        GTEST_SKIP() << "no small drive T:";
    }
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    INT_PTR result = runWizard(sheet, [](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        d.setControlText(InstallOptionsPage::kPathEdit, "T:\\Mossel");
        d.press(PSBTN_NEXT);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kSpaceQuestion);
        d.answer(box, IDNO);
        EXPECT_EQ(d.currentPage(), page);
        d.press(PSBTN_NEXT);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        d.answer(box, IDYES);
        HWND next = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(next);
        // Not asked again for the same path...
        d.press(PSBTN_BACK);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, next);
        d.press(PSBTN_NEXT);
        next = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(next);
        EXPECT_FALSE(d.messageBoxShowing());
        // ...but again once the path text changed.
        d.press(PSBTN_BACK);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, next);
        d.setControlText(InstallOptionsPage::kPathEdit, "T:\\Other");
        d.press(PSBTN_NEXT);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kSpaceQuestion);
        d.answer(box, IDYES);
        ASSERT_TRUE(d.waitForPage(ProxyPage::kIntroduction, page));
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_FALSE(fileExists("T:\\Mossel"));
    EXPECT_FALSE(fileExists("T:\\Other"));
}

// A drive's root is refused, however it is written: the page says why and stays.
TEST_F(InstallOptions, DriveRootIsRefusedAndThePageStays) {
    const char kRootMessage[] =
        "The installation path cannot be the root folder of a drive. Please choose a folder on "
        "the drive, such as the one proposed.";
    const std::set<std::string> rootBefore = directoryListing("C:\\");
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    INT_PTR result = runWizard(sheet, [&](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        for (const char* typed : {"C:", "C:\\", "c:/", "C:\\Windows\\..", "\\\\?\\C:\\"}) {
            SCOPED_TRACE(typed);
            d.setControlText(InstallOptionsPage::kPathEdit, typed);
            d.press(PSBTN_NEXT);
            HWND box = d.waitForMessageBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(d.messageBoxText(box), kRootMessage);
            d.answer(box, IDOK);
            EXPECT_EQ(d.currentPage(), page);
        }
        d.press(PSBTN_CANCEL);
        if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
    });
    EXPECT_LE(result, 0);
    EXPECT_EQ(directoryListing("C:\\"), rootBefore);
}

namespace {

BOOL CALLBACK findFolderBrowser(HWND window, LPARAM parameter) {
    char name[32];
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, "#32770") == 0 && !GetDlgItem(window, kSheetNext) &&
        FindWindowExA(window, nullptr, "SysTreeView32", nullptr)) {
        *reinterpret_cast<HWND*>(parameter) = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitForFolderBrowser(WizardDriver& d, DWORD thread) {
    for (int i = 0; i < 500; ++i) {
        HWND found = nullptr;
        EnumThreadWindows(thread, findFolderBrowser, reinterpret_cast<LPARAM>(&found));
        if (found) {
            d.settle();  // the browser fills its tree after it shows
            return found;
        }
        Sleep(20);
    }
    ADD_FAILURE() << "the folder browser did not appear";
    return nullptr;
}

}  // namespace

TEST_F(InstallOptions, BrowseReplacesThePathWithThePickedFolder) {
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&options);
    sheet.addPage(&proxy);
    const DWORD gui = GetCurrentThreadId();
    std::string picked;
    INT_PTR result = runWizard(sheet, [gui, &picked](WizardDriver& d) {
        HWND page = d.waitForPage(InstallOptionsPage::kPathEdit);
        ASSERT_TRUE(page);
        const std::string before = d.controlText(InstallOptionsPage::kPathEdit);
        // Cancelled: the path stays.
        PostMessageA(GetDlgItem(page, InstallOptionsPage::kBrowse), BM_CLICK, 0, 0);
        HWND browser = waitForFolderBrowser(d, gui);
        ASSERT_TRUE(browser);
        d.screenshot("install_options_browse");
        PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 250 && IsWindow(browser); ++i) Sleep(20);
        ASSERT_FALSE(IsWindow(browser));
        d.settle();
        EXPECT_EQ(d.controlText(InstallOptionsPage::kPathEdit), before);
        // Picked: exactly the folder, nothing added.
        PostMessageA(GetDlgItem(page, InstallOptionsPage::kBrowse), BM_CLICK, 0, 0);
        browser = waitForFolderBrowser(d, gui);
        ASSERT_TRUE(browser);
        HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
        // The namespace root, the desktop, is a directory of the file system.
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        ASSERT_TRUE(item);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        d.settle();
        PostMessageA(browser, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 250 && IsWindow(browser); ++i) Sleep(20);
        ASSERT_FALSE(IsWindow(browser));
        d.settle();
        picked = d.controlText(InstallOptionsPage::kPathEdit);
        d.press(PSBTN_CANCEL);
        if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
    });
    EXPECT_EQ(result, 0);
    char desktop[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
    EXPECT_NE(picked, "C:\\Program Files\\DodazuVoze\\PhoneMossel");
    EXPECT_NE(GetFileAttributesA(picked.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << picked;
    EXPECT_EQ(picked, desktop);
}
