// Rollback and the cancelling of pending deletions against the real registry, files and
// "wininit.ini", in the family this run sees.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "actions/findmenu.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "actions/uninstallentry.h"
#include "registry/regkey.h"
#include "tests/actions/actiontest.h"
#include "tests/actions/rebootstate.h"

namespace {

// Holds one subkey per family product; the tests expect the whole key gone when the last product
// rolls back, and only the PhoneMossel subkey gone while a WebMossel subkey remains.
const char kMossels[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";
// The same class identifier appears as a key under HKEY_CLASSES_ROOT here and, through kClsid, as
// a value name under kApproved.
const char kClassKey[] = "CLSID\\{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";
const char kApproved[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kClsid[] = "{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
// Each value name under this key is a path; the FileRenameOperations test expects values naming
// the fresh files to be deleted and others kept.
const char kRenames[] =
    "System\\CurrentControlSet\\Control\\Session Manager\\FileRenameOperations";

// Creates any missing parent keys too; a failure is ignored here, so a later expectation on the
// key reports it instead.
void createKey(HKEY root, const std::string& key) {
    HKEY k;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(k);
}

// NUL-separated pairs of a multi-string, with its final empty string.
std::string pairs(std::initializer_list<std::string> texts) {
    // Each text is appended with its NUL, then one more NUL ends the list, so pairs({"a", ""})
    // gives "a\0\0\0", four bytes: the text's terminator, the empty string's terminator and the
    // list's end.
    std::string data;
    for (const std::string& t : texts) data.append(t).push_back('\0');
    data.push_back('\0');
    return data;
}

class RollbackTest : public ::testing::Test {
protected:
    // The family registry is cleared first so leftovers from an earlier test or run cannot satisfy
    // an expectation that something is gone.
    void SetUp() override {
        removeFamilyRegistry();
        root = scratchDirectory("rollback");
        // Rollback removes emptied parent directories upward; this foreign file keeps the scratch
        // folder non-empty, which is what the test at the root checks.
        writeFile(root + "\\keep.txt", "not ours");  // keeps the scratch folder itself
        installDir = root + "\\Tools\\PhoneMossel";
        extension = systemDirectory() + "\\NetMossel.dll";
        uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
        familyTemp = tempDirectory() + "dodazuvoze";
        qka = tempDirectory() + "mossel-test.qka";
    }
    // Cleans up everything install() may write, including the extension and uninstaller that live
    // outside the scratch folder.
    void TearDown() override {
        removeFamilyRegistry();
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        DeleteFileA(qka.c_str());
        removeDirectoryTree(familyTemp);
        removeDirectoryTree(root);
    }

    // What a completed installation leaves: files, registry entries, family settings.
    void install(SetupContext& context) {
        // The Tools parent is made on its own so that the first test can show rollback removes a
        // parent left empty.
        CreateDirectoryA((root + "\\Tools").c_str(), nullptr);
        CreateDirectoryA(installDir.c_str(), nullptr);
        for (const char* f : {"PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt",
                              "PhoneMossel.gid"})
            writeFile(installDir + "\\" + f, f);
        writeFile(extension, "extension");
        writeFile(uninstaller, "uninstaller");
        CreateDirectoryA(familyTemp.c_str(), nullptr);
        writeFile(familyTemp + "\\cache.dat", "x");
        writeFile(qka, "x");
        // Writes a family setting, so the family's Updates key exists; the test with a second
        // product expects that key to survive.
        RegKey key("Phone");
        key.open(FamilyUpdates, nullptr, false);
        key.writeString("username", "someone");
        key.close();
        registerProductEntries(context);
        registerFindMenuExtension(context);
        writeUninstallEntries(context);
    }

    // Registry entries are removed before files, the same order the restart step uses.
    void rollBack(SetupContext& context) {
        removeRegistryEntries(context);
        removeInstalledFiles(context);
    }

    // Whether the file's deletion is scheduled for the next restart in this family.
    bool deletionScheduled(const std::string& path) {
        // On the 9x family a deletion is a "NUL=" line with the short path and CRLF, matched in
        // that exact case and spacing.
        if (runningAs9x()) {
            std::string ini = fileContent(wininitPath());
            return ini.find("NUL=" + shortPath(path) + "\r\n") != std::string::npos;
        }
        return pendingRenameData().find(pairs({"\\??\\" + path, ""}).substr(
                   0, path.size() + 6)) != std::string::npos;
    }

    RebootStateGuard rebootState;
    std::string root, installDir, extension, uninstaller, familyTemp, qka;
};

}  // namespace

// With only this product in the family, rollback must also remove the shared block.
TEST_F(RollbackTest, LastFamilyProductTakesTheSharedItemsWithIt) {
    TestContext context(installDir);
    install(*context);
    // The install is checked before rolling back, so a failed install cannot pass as a successful
    // rollback.
    ASSERT_TRUE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    // The whole entry was there, down to its numbers.
    for (const char* name : {"DisplayIcon", "DisplayVersion", "Publisher", "InstallLocation"})
        ASSERT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, name).type, DWORD(REG_SZ)) << name;
    for (const char* name : {"EstimatedSize", "NoModify", "NoRepair"})
        ASSERT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, name).type, DWORD(REG_DWORD)) << name;
    rollBack(*context);

    // The product's own entries.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile"));
    // The shared block.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kMossels));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze"));
    // A type of 0 is what these tests read as "no such value".
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kApproved, kClsid).type, 0u);
    // Files: the install directory and its emptied parent go, the scratch folder stays.
    EXPECT_FALSE(fileExists(installDir));
    EXPECT_FALSE(fileExists(root + "\\Tools"));
    EXPECT_TRUE(fileExists(root + "\\keep.txt"));
    EXPECT_FALSE(fileExists(extension));
    EXPECT_FALSE(fileExists(familyTemp));
    EXPECT_FALSE(fileExists(qka));
    // The uninstaller is never deleted at once.
    EXPECT_TRUE(fileExists(uninstaller));
    // The extension, not held open here, is deleted at once, so it must not also be scheduled.
    EXPECT_TRUE(deletionScheduled(uninstaller));
    EXPECT_FALSE(deletionScheduled(extension));
    if (runningAs9x()) {
        EXPECT_EQ(fileContent(wininitPath()).find("QK"), std::string::npos);
    }
}

// The WebMossel subkey and the Web version key mark another installed family product, so the
// shared items must stay.
TEST_F(RollbackTest, AnotherFamilyProductKeepsTheSharedItems) {
    TestContext context(installDir);
    install(*context);
    createKey(HKEY_LOCAL_MACHINE, std::string(kMossels) + "\\WebMossel");
    createKey(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web");
    rollBack(*context);

    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\PhoneMossel").c_str()));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(fileExists(installDir));

    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\WebMossel").c_str()));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\InProcServer32").c_str()));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates"));
    // The Approved value is expected to survive only outside the 9x family; on 9x it is expected
    // to be absent either way.
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kApproved, kClsid).type,
              runningAs9x() ? 0u : static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(fileExists(extension));
    EXPECT_TRUE(fileExists(familyTemp + "\\cache.dat"));
    EXPECT_TRUE(fileExists(qka));
    EXPECT_TRUE(deletionScheduled(uninstaller));
}

TEST_F(RollbackTest, TwoProductsRemoveTheSharedBlockOnce) {
    // With 2 the context covers a second product, whose search class and uninstaller this test
    // also checks.
    TestContext context(installDir, 2);
    install(*context);
    writeFile(windowsDirectory() + "\\NewsMosselUninstall.exe", "u2");
    // A cache file inside the install directory must not stop that directory from being removed.
    writeFile(installDir + "\\a.servercache", "news cache");
    rollBack(*context);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kMossels));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".NewsMosselSearch"));
    EXPECT_FALSE(fileExists(installDir));  // the news product's cache went with it
    EXPECT_TRUE(deletionScheduled(uninstaller));
    EXPECT_TRUE(deletionScheduled(windowsDirectory() + "\\NewsMosselUninstall.exe"));
    if (runningAs9x()) {
        EXPECT_EQ(fileContent(wininitPath()).find("QK"), std::string::npos);
    }
    DeleteFileA((windowsDirectory() + "\\NewsMosselUninstall.exe").c_str());
}

TEST_F(RollbackTest, ShellExtensionInUseIsLeftForTheRestart) {
    TestContext context(installDir);
    install(*context);
    // A share mode of 0 blocks any other open of the file, so the rollback's deletion fails while
    // the handle is held.
    HANDLE held = CreateFileA(extension.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    rollBack(*context);
    // The handle is released only after rollback has scheduled the deletion.
    CloseHandle(held);
    EXPECT_TRUE(fileExists(extension));
    EXPECT_TRUE(deletionScheduled(extension));
    EXPECT_TRUE(deletionScheduled(uninstaller));
}

TEST_F(RollbackTest, RootInstallDirectoryRemovesNoDirectory) {
    // A trailing backslash is given as the install directory; removal must leave the scratch
    // folder and its foreign file in place.
    TestContext context(root + "\\");
    removeInstalledFiles(*context);
    EXPECT_TRUE(fileExists(root + "\\keep.txt"));
    EXPECT_TRUE(fileExists(root));
}

TEST_F(RollbackTest, WebProductClearsItsBrowserSearchPage) {
    struct Case { const char* before; const char* after; };
    // A search page ending in the web product's search extension is cleared to empty, while any
    // other page is left as it was.
    const Case cases[] = {{"c:\\web\\start.webmosselsearch", ""},
                          {"http://example.invalid/search", "http://example.invalid/search"}};
    const char kMain[] = "Software\\Microsoft\\Internet Explorer\\Main";
    // The user's own value is saved and put back at the end; if there was none, the value is
    // deleted instead.
    std::string saved = storedValue(HKEY_CURRENT_USER, kMain, "Search Page").data;
    for (const Case& c : cases) {
        TestContext context(installDir);
        RegKey key("Phone");
        key.open(CurrentUser, kMain, false);
        key.writeString("Search Page", c.before);
        key.close();
        // The web product of the family, named in any letter case.
        char web[] = "wEB";
        // shortName is a writable char pointer, so it is pointed at a local array and restored
        // right after the removal call.
        char* own = context->products[0].shortName;
        context->products[0].shortName = web;
        removeRegistryEntries(*context);
        context->products[0].shortName = own;
        EXPECT_EQ(storedValue(HKEY_CURRENT_USER, kMain, "Search Page").data, sz(c.after));
    }
    RegKey key("Phone");
    key.open(CurrentUser, kMain, false);
    if (saved.empty()) {
        key.deleteValue("Search Page");
    } else {
        key.writeString("Search Page", saved.c_str());
    }
}

// Cancelling: the fresh copies' scheduled deletions go, everything else stays.
class PendingTest : public RollbackTest {};

TEST_F(PendingTest, NamesInstalledFileByShortPrefixOrFullContainment) {
    writeFile(uninstaller, "u");
    writeFile(extension, "e");
    TestContext context(installDir);
    const std::string shortUninstaller = shortPath(uninstaller);
    ASSERT_FALSE(shortUninstaller.empty());
    EXPECT_TRUE(namesInstalledFile(*context, shortUninstaller.c_str(), true));
    EXPECT_TRUE(namesInstalledFile(*context, shortPath(extension).c_str(), true));
    // A drive letter put in front of the short path turns it into a different name, so it must not
    // match.
    EXPECT_FALSE(namesInstalledFile(*context, ("D:" + shortUninstaller).c_str(), true));
    EXPECT_TRUE(namesInstalledFile(*context, ("\\??\\" + uninstaller).c_str(), false));
    EXPECT_FALSE(namesInstalledFile(*context, CharUpperA(&("\\??\\" + uninstaller)[0]), false));
    // Deselecting the first product removes its uninstaller from the candidates, while the
    // extension still matches.
    context->selected[0] = 0;  // an unselected product's uninstaller is no candidate
    EXPECT_FALSE(namesInstalledFile(*context, ("\\??\\" + uninstaller).c_str(), false));
    EXPECT_TRUE(namesInstalledFile(*context, ("\\??\\" + extension).c_str(), false));
}

TEST_F(PendingTest, WininitLinesNamingTheFreshFilesAreBlankedInPlace) {
    if (!runningAs9x()) GTEST_SKIP() << "the 9x family keeps its deletions in wininit.ini";
    writeFile(uninstaller, "u");
    writeFile(extension, "e");
    const std::string u = shortPath(uninstaller), e = shortPath(extension);
    // Lowercase "nul" with spaces around "=" is still expected to match; each line includes its
    // "\r", so blanking replaces it too and leaves only the "\n".
    const std::string uninstallerLine = "nul = " + u + "\r";
    const std::string extensionLine = "NUL=" + e + "\r";
    // A short path behind another drive, a key other than NUL and an unrelated path must all
    // survive untouched.
    const std::string kept = "NUL=D:" + u + "\r\nQK2=" + u + "\r\nNUL=C:\\other.exe\r\n";
    writeFile(wininitPath(), "[Rename]\r\n" + uninstallerLine + "\n" + extensionLine + "\n" + kept);
    TestContext context(installDir);
    cancelPendingDeletions(*context);
    // Each matching line becomes spaces of the same length, so the file keeps its size and the
    // other lines keep their offsets.
    EXPECT_EQ(fileContent(wininitPath()),
              "[Rename]\r\n" + std::string(uninstallerLine.size(), ' ') + "\n" +
                  std::string(extensionLine.size(), ' ') + "\n" + kept);
}

// A missing file must not be created, and a line longer than the reader's buffer must leave the
// file byte for byte as it was.
TEST_F(PendingTest, WininitMissingOrWithoutMatchesIsLeftAlone) {
    if (!runningAs9x()) GTEST_SKIP() << "the 9x family keeps its deletions in wininit.ini";
    DeleteFileA(wininitPath().c_str());
    TestContext context(installDir);
    cancelPendingDeletions(*context);
    EXPECT_FALSE(fileExists(wininitPath()));
    // Lines past the line buffer: cut, never read or written beyond the file.
    std::string ini = "NUL=" + std::string(3000, 'x') + "\r\n" + std::string(2000, ';');
    writeFile(wininitPath(), ini);
    cancelPendingDeletions(*context);
    EXPECT_EQ(fileContent(wininitPath()), ini);
}

TEST_F(PendingTest, SessionManagerPairsNamingTheFreshFilesAreRemoved) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    const std::string u = "\\??\\" + uninstaller;
    std::string upper = u;
    CharUpperA(&upper[0]);
    // In order: a deletion to keep, the uninstaller's deletion, another deletion to keep, the
    // extension moved elsewhere and the uninstaller in upper case.
    setPendingRenameData(pairs({"\\??\\C:\\a.tmp", "", u, "", "\\??\\C:\\c.tmp", "",
                                "\\??\\" + extension, "\\??\\C:\\moved.dll", upper, ""}));
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kRenames);
    TestContext context(installDir);
    cancelPendingDeletions(*context);
    // Both pairs naming a fresh file go, the rename included; the upper-case pair stays because
    // matching is case-sensitive.
    EXPECT_EQ(pendingRenameData(), pairs({"\\??\\C:\\a.tmp", "", "\\??\\C:\\c.tmp", "", upper, ""}));
    // The rename-operations key is made when there was none.
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kRenames));
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kRenames);
}

TEST_F(PendingTest, SessionManagerValueLeftUntouchedWithoutMatchOrWhenOversized) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    TestContext context(installDir);
    const std::string u = "\\??\\" + uninstaller;
    // Longer than the 16,384 bytes examined: left as it is, match included.
    std::string big = pairs({"\\??\\C:\\" + std::string(16400, 'b'), "", u, ""});
    setPendingRenameData(big);
    cancelPendingDeletions(*context);
    EXPECT_EQ(pendingRenameData(), big);
    // Exactly 16,384 bytes, the match at the very end: removed, nothing beyond touched.
    std::string filler = "\\??\\C:\\" + std::string(16384 - 7 - 2 - u.size() - 3, 'f');
    std::string exact = pairs({filler, "", u, ""});
    ASSERT_EQ(exact.size(), 16384u);
    setPendingRenameData(exact);
    cancelPendingDeletions(*context);
    EXPECT_EQ(pendingRenameData(), pairs({filler, ""}));
    // Malformed: an unterminated last string stops the walk; the value stays.
    std::string open = pairs({"\\??\\C:\\a", ""}).substr(0, 11) + u;
    setPendingRenameData(open);
    cancelPendingDeletions(*context);
    EXPECT_EQ(pendingRenameData().substr(0, open.size()), open);
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kRenames);
}

TEST_F(PendingTest, FileRenameOperationsValuesNamingTheFreshFilesAreDeleted) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    // The key is deleted first so that only the three values written below are present.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kRenames);
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRenames, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr), ERROR_SUCCESS);
    for (const std::string& name : {"\\??\\" + uninstaller, std::string("C:\\other"),
                                    "\\??\\" + extension})
        RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(k);
    TestContext context(installDir);
    cancelPendingDeletions(*context);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, ("\\??\\" + uninstaller).c_str()).type, 0u);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, ("\\??\\" + extension).c_str()).type, 0u);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, "C:\\other").type,
              static_cast<DWORD>(REG_SZ));
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kRenames);
}

// Rollback schedules the uninstaller's deletion; the second install writes fresh copies, and
// cancelling must then drop that scheduled deletion.
TEST_F(PendingTest, RollbackThenReinstallCancelsTheScheduledDeletions) {
    TestContext context(installDir);
    install(*context);
    rollBack(*context);
    ASSERT_TRUE(deletionScheduled(uninstaller));
    install(*context);
    cancelPendingDeletions(*context);
    EXPECT_FALSE(deletionScheduled(uninstaller));
}
