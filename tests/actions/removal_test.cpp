// Removal and the cancelling of pending deletions against the real registry, files and
// "wininit.ini", in the family this run sees.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "actions/findmenu.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "actions/uninstallentry.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "tests/actions/actiontest.h"
#include "tests/actions/rebootstate.h"
#include "tests/common/regsnap.h"

namespace {

// Same family key as in the registration tests; its absence after removal shows the shared block
// went.
const char kMossels[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";
// The extension's class key; whether it exists after removal tells whether the shared block was
// removed.
const char kClassKey[] = "CLSID\\{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";
const char kApproved[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
// A key whose value names are scanned by the rename tests; those tests delete it before and after
// use.
const char kRenames[] =
    "System\\CurrentControlSet\\Control\\Session Manager\\FileRenameOperations";

// NUL-separated pairs of a multi-string, with its final empty string.
std::string pairs(std::initializer_list<std::string> texts) {
    // Each text is followed by a NUL, and one more NUL ends the list: pairs({"a", ""}) gives a,
    // NUL, NUL, NUL, four bytes.
    std::string data;
    for (const std::string& t : texts) data.append(t).push_back('\0');
    data.push_back('\0');
    return data;
}

// Every test gets a scratch root with the install folder two levels below it, plus shared paths in
// the system, Windows and temp directories; TearDown deletes all of these and the family's
// registry whatever the test left, and rebootState restores the reboot operations around each
// test.
class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        removeFamilyRegistry();
        root = scratchDirectory("removal");
        writeFile(root + "\\keep.txt", "not ours");  // keeps the scratch folder itself
        installDir = root + "\\Tools\\PhoneMossel";
        extension = systemDirectory() + "\\NetMossel.dll";
        uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
        familyTemp = tempDirectory() + "dodazuvoze";
        // A temp file that removal deletes; the last test checks a user file whose short name
        // looks alike is kept.
        qka = tempDirectory() + "mossel-test.qka";
    }
    void TearDown() override {
        removeFamilyRegistry();
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        DeleteFileA(qka.c_str());
        removeDirectoryTree(familyTemp);
        removeDirectoryTree(root);
    }

    // What a completed installation leaves: files, registry entries, family settings.
    void install(TestContext& context) {
        // CreateDirectoryA makes one level at a time, so the parent comes first; the removal test
        // expects this emptied parent to go as well.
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
        // Writes a value into the family's Updates key; the shared-items tests check whether that
        // key survives.
        RegKey key;
        openFamilyKey(key, FamilyUpdates, nullptr, false);
        key.writeString("username", "someone");
        key.close();
        // Registers product, Find-menu and uninstall entries in that order, the state every
        // removal test starts from.
        InstallRun run = context.run();
        registerProductEntries(*context, run);
        registerFindMenuExtension(*context, run);
        writeUninstallEntries(*context, run);
    }

    void removeAll(TestContext& context) {
        // Runs the three removal steps in a fixed order: registry entries, then the files under
        // the context's folder, then the uninstall entry.
        removeRegistryEntries(*context);
        removeInstalledFiles(*context, context.folder());
        removeUninstallEntries(*context);
    }

    // Whether the file's deletion is scheduled for the next restart in this family.
    bool deletionScheduled(const std::string& path) {
        // On 9x a deletion is a "NUL=<short path>" line in wininit.ini, so the line is searched
        // with its CRLF.
        if (runningAs9x()) {
            std::string ini = fileContent(wininitPath());
            return ini.find("NUL=" + shortPath(path) + "\r\n") != std::string::npos;
        }
        // On NT the pair is the path, its NUL and an empty target's NUL; substr keeps path.size()
        // + 6 bytes, the four-character prefix, the path and both NULs, dropping the list's final
        // NUL so the pair is found mid-list. For C:\a that is 10 bytes.
        return pendingRenameData().find(pairs({"\\??\\" + path, ""}).substr(
                   0, path.size() + 6)) != std::string::npos;
    }

    // Saves the reboot operations when the fixture is built and puts them back when it is
    // destroyed, so deletions a test schedules never reach a restart.
    RebootStateGuard rebootState;
    std::string root, installDir, extension, uninstaller, familyTemp, qka;
};

}  // namespace

// A lone installed product: its removal also takes the shared block, the family keys and the
// shared files, leaving only the uninstaller, scheduled for deletion at restart.
TEST_F(RemovalTest, LastFamilyProductTakesTheSharedItemsWithIt) {
    TestContext context(installDir);
    install(context);
    // Checks first that installation left the whole entry, so the checks after removal test the
    // removal, not a failed install.
    ASSERT_TRUE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    // The whole entry was there, down to its numbers.
    for (const char* name : {"DisplayIcon", "DisplayVersion", "Publisher", "InstallLocation"})
        ASSERT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, name).type, DWORD(REG_SZ)) << name;
    for (const char* name : {"EstimatedSize", "NoModify", "NoRepair"})
        ASSERT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, name).type, DWORD(REG_DWORD)) << name;
    removeAll(context);

    // The product's own entries.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile"));
    // The shared block.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kMossels));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze"));
    // Type 0 is what the tests read for a value that is absent.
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
    EXPECT_TRUE(deletionScheduled(uninstaller));
    // The free extension was deleted at once, so no deletion is scheduled for it.
    EXPECT_FALSE(deletionScheduled(extension));
    // On 9x, wininit.ini also must hold no "QK" text at all after the removal.
    if (runningAs9x()) {
        EXPECT_EQ(fileContent(wininitPath()).find("QK"), std::string::npos);
    }
}

// A second product's Find-menu subkey and user key mean this product is not the last: only its own
// entries and folder go, while the class key, the Approved value, the extension, the temp files
// and the Updates key stay.
TEST_F(RemovalTest, AnotherFamilyProductKeepsTheSharedItems) {
    TestContext context(installDir);
    install(context);
    ASSERT_TRUE(createKey(HKEY_LOCAL_MACHINE, std::string(kMossels) + "\\WebMossel"));
    ASSERT_TRUE(createKey(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web"));
    removeAll(context);

    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\PhoneMossel").c_str()));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(fileExists(installDir));

    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\WebMossel").c_str()));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\InProcServer32").c_str()));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates"));
    // The Approved value exists only outside 9x, as registration writes it.
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kApproved, kClsid).type,
              runningAs9x() ? 0u : static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(fileExists(extension));
    EXPECT_TRUE(fileExists(familyTemp + "\\cache.dat"));
    EXPECT_TRUE(fileExists(qka));
    // The uninstaller belongs to this product alone, so it is scheduled even while the shared
    // items stay.
    EXPECT_TRUE(deletionScheduled(uninstaller));
}

// Two products removed together: the shared block goes once, both uninstallers are scheduled and
// the second product's extension key is gone.
TEST_F(RemovalTest, TwoProductsRemoveTheSharedBlockOnce) {
    TestContext context(installDir, 2);
    install(context);
    // Written by hand, since install writes only the first product's uninstaller.
    writeFile(windowsDirectory() + "\\NewsMosselUninstall.exe", "u2");
    removeAll(context);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kMossels));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".NewsMosselSearch"));
    EXPECT_FALSE(fileExists(installDir));
    EXPECT_TRUE(deletionScheduled(uninstaller));
    EXPECT_TRUE(deletionScheduled(windowsDirectory() + "\\NewsMosselUninstall.exe"));
    if (runningAs9x()) {
        EXPECT_EQ(fileContent(wininitPath()).find("QK"), std::string::npos);
    }
    DeleteFileA((windowsDirectory() + "\\NewsMosselUninstall.exe").c_str());
}

// An open handle on the extension keeps removal from deleting it, so the file stays and its
// deletion is scheduled for the restart instead.
TEST_F(RemovalTest, ShellExtensionInUseIsLeftForTheRestart) {
    TestContext context(installDir);
    install(context);
    HeldFile held(extension);
    // Without the handle this test would not reach the busy case.
    ASSERT_TRUE(held.held());
    removeAll(context);
    // Released before the checks so the file is free again when TearDown deletes it.
    held.release();
    EXPECT_TRUE(fileExists(extension));
    EXPECT_TRUE(deletionScheduled(extension));
    EXPECT_TRUE(deletionScheduled(uninstaller));
}

// A removal run again, as after one stopped midway, finds everything gone and leaves the
// restart's deletions as one run leaves them: each file named once.
TEST_F(RemovalTest, ARemovalRunAgainSchedulesEachDeletionOnce) {
    // Two runs: the extension free and deleted at once, or held and scheduled; in the free run an
    // unrelated file is held so both runs hold one handle.
    for (bool extensionHeld : {false, true}) {
        SCOPED_TRACE(extensionHeld ? "the extension held" : "the extension free");
        TestContext context(installDir);
        install(context);
        HeldFile held(extensionHeld ? extension : root + "\\keep.txt");
        ASSERT_TRUE(held.held());
        removeAll(context);
        // The reboot list after the first removal; the second removal must leave it byte for byte
        // the same, so no entry is added twice.
        const std::string once = runningAs9x() ? fileContent(wininitPath()) : pendingRenameData();
        const RegistrySnapshot registryOnce = takeSnapshot();
        removeAll(context);
        held.release();
        EXPECT_EQ(runningAs9x() ? fileContent(wininitPath()) : pendingRenameData(), once);
        // An empty comparison means the second removal changed nothing in the registry.
        EXPECT_TRUE(compareSnapshots(registryOnce, takeSnapshot()).empty());
        EXPECT_TRUE(deletionScheduled(uninstaller));
        EXPECT_EQ(deletionScheduled(extension), extensionHeld);
    }
}

// The install folder is the scratch root itself with a trailing backslash: removal must delete no
// directory, not even the root, and must leave the foreign file.
TEST_F(RemovalTest, RootInstallDirectoryRemovesNoDirectory) {
    TestContext context(root + "\\");
    removeInstalledFiles(*context, context.folder());
    EXPECT_TRUE(fileExists(root + "\\keep.txt"));
    EXPECT_TRUE(fileExists(root));
}

// Cancelling: the fresh copies' scheduled deletions go, everything else stays.
class PendingTest : public RemovalTest {};

// namesInstalledFile accepts a whole path naming a selected product's uninstaller or the
// extension, in short or long form and any case, with blanks allowed after it; text before or
// after the path, or the NT prefix, makes it another name.
TEST_F(PendingTest, NamesInstalledFileWholeInShortOrLongFormIgnoringCase) {
    writeFile(uninstaller, "u");
    writeFile(extension, "e");
    TestContext context(installDir);
    const std::string shortUninstaller = shortPath(uninstaller);
    ASSERT_FALSE(shortUninstaller.empty());
    std::string upper = uninstaller;
    // CharUpperA converts the string's buffer in place.
    CharUpperA(&upper[0]);
    struct Case { std::string text; bool named; };
    const Case cases[] = {
        {shortUninstaller, true},
        {shortPath(extension), true},
        {uninstaller, true},
        {upper, true},
        {shortUninstaller + "  ", true},           // blanks before the line end
        {"D:" + shortUninstaller, false},          // our path inside another
        {shortUninstaller + ".new", false},        // our path as a prefix
        {extension + ".old", false},
        {"\\??\\" + uninstaller, false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesInstalledFile(*context, c.text.c_str()), c.named) << c.text;
    context->selected[0] = 0;  // an unselected product's uninstaller is no candidate
    EXPECT_FALSE(namesInstalledFile(*context, uninstaller.c_str()));
    // The extension still counts with no product selected.
    EXPECT_TRUE(namesInstalledFile(*context, extension.c_str()));
}

// On 9x each line naming a fresh file is overwritten by blanks of the same length, so the file
// keeps its size and every other line its place; blanks around "=" and the case of NUL do not
// matter, while a longer path or another key name is kept.
TEST_F(PendingTest, WininitLinesNamingTheFreshFilesAreBlankedInPlace) {
    if (!runningAs9x()) GTEST_SKIP() << "the 9x family keeps its deletions in wininit.ini";
    writeFile(uninstaller, "u");
    writeFile(extension, "e");
    const std::string u = shortPath(uninstaller), e = shortPath(extension);
    // The CR lies inside the blanked part and the LF after it, so each expected run of blanks has
    // the line's length including its CR.
    const std::string uninstallerLine = "nul = " + u + "\r";
    const std::string extensionLine = "NUL=" + e + "\r";
    // Lines that must stay: our path after a drive letter, our path under another key name, and
    // another program's file.
    const std::string kept = "NUL=D:" + u + "\r\nQK2=" + u + "\r\nNUL=C:\\other.exe\r\n";
    writeFile(wininitPath(), "[Rename]\r\n" + uninstallerLine + "\n" + extensionLine + "\n" + kept);
    TestContext context(installDir);
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    EXPECT_EQ(fileContent(wininitPath()),
              "[Rename]\r\n" + std::string(uninstallerLine.size(), ' ') + "\n" +
                  std::string(extensionLine.size(), ' ') + "\n" + kept);
}

// A missing wininit.ini is not created, and a file with an overlong line and no match stays byte
// for byte as it was.
TEST_F(PendingTest, WininitMissingOrWithoutMatchesIsLeftAlone) {
    if (!runningAs9x()) GTEST_SKIP() << "the 9x family keeps its deletions in wininit.ini";
    DeleteFileA(wininitPath().c_str());
    TestContext context(installDir);
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    EXPECT_FALSE(fileExists(wininitPath()));
    // Lines past the line buffer: cut, never read or written beyond the file.
    std::string ini = "NUL=" + std::string(3000, 'x') + "\r\n" + std::string(2000, ';');
    writeFile(wininitPath(), ini);
    cancelPendingDeletions(*context, run);
    EXPECT_EQ(fileContent(wininitPath()), ini);
}

// On NT the value is walked pair by pair; a pair goes only when its source names a fresh file, in
// any case or short form, and its target is empty. Renames onto or from our files stay, as do
// other drives and suffixed names.
TEST_F(PendingTest, OnlyOurOwnDeletionsAreRemovedEachMatchedExactly) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    writeFile(uninstaller, "u");
    writeFile(extension, "e");
    const std::string u = "\\??\\" + uninstaller;
    const std::string e = "\\??\\" + extension;
    std::string upper = u;
    CharUpperA(&upper[0]);
    const std::string shortExtension = "\\??\\" + shortPath(extension);
    // Another program's update of the shared extension: its new file renamed onto ours.
    const std::string update = e + ".new";
    setPendingRenameData(pairs({"\\??\\C:\\a.tmp", "", u, "", update, e, "\\??\\D:" + uninstaller,
                                "", e, "\\??\\C:\\moved.dll", upper, "", u + ".old", "",
                                shortExtension, ""}));
    // Deleted before the run so the last check shows cancelling never creates this key.
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
    TestContext context(installDir);
    InstallRun run = context.run();
    EXPECT_TRUE(cancelPendingDeletions(*context, run));
    EXPECT_EQ(pendingRenameData(),
              pairs({"\\??\\C:\\a.tmp", "", update, e, "\\??\\D:" + uninstaller, "", e,
                     "\\??\\C:\\moved.dll", u + ".old", ""}));
    // Looking for rename operations does not make their key.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kRenames));
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
}

// The value is read whole whatever its length: 400 entries put ours well past 32 KiB of UTF-16,
// and the three entries after it must survive.
TEST_F(PendingTest, SessionManagerValueIsReadWholeWhateverItsSize) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    TestContext context(installDir);
    const std::string u = "\\??\\" + uninstaller;
    // 400 other programs' deletions ahead of ours, over 32 KiB, and some after it.
    std::string others, after;
    for (int i = 0; i < 400; ++i) {
        std::string entry = "\\??\\C:\\Program Files\\Vendor" + std::to_string(i) +
                            "\\Updates\\pending-" + std::to_string(i) + ".tmp";
        // Each entry is a source with an empty target: the source, its NUL, then the target's NUL.
        others.append(entry).push_back('\0');
        others.push_back('\0');
    }
    // append(2, '\0') ends the source and writes the empty target.
    for (int i = 0; i < 3; ++i) after.append("\\??\\C:\\z" + std::to_string(i) + ".tmp").append(2, '\0');
    // Ours sits between, with an empty target; the final NUL ends the list.
    const std::string big = others + u + std::string(2, '\0') + after + std::string(1, '\0');
    ASSERT_GT(big.size() * sizeof(wchar_t), 32768u);  // stored in UTF-16
    setPendingRenameData(big);
    InstallRun run = context.run();
    EXPECT_TRUE(cancelPendingDeletions(*context, run));
    // Only our pair is gone: others, then after, then the list's NUL.
    EXPECT_EQ(pendingRenameData(), others + after + std::string(1, '\0'));
    // Malformed: an unterminated last string stops the walk; the value stays.
    std::string open = pairs({"\\??\\C:\\a", ""}).substr(0, 11) + u;
    setPendingRenameData(open);
    EXPECT_TRUE(cancelPendingDeletions(*context, run));
    // The value still begins with the whole unterminated text, so the walk stopped without
    // removing ours.
    EXPECT_EQ(pendingRenameData().substr(0, open.size()), open);
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
}

// Each value name under kRenames that names a fresh file is deleted; other names stay.
TEST_F(PendingTest, FileRenameOperationsValuesNamingTheFreshFilesAreDeleted) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRenames, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr), ERROR_SUCCESS);
    for (const std::string& name : {"\\??\\" + uninstaller, std::string("C:\\other"),
                                    "\\??\\" + extension})
        RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(k);
    TestContext context(installDir);
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, ("\\??\\" + uninstaller).c_str()).type, 0u);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, ("\\??\\" + extension).c_str()).type, 0u);
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kRenames, "C:\\other").type,
              static_cast<DWORD>(REG_SZ));
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
}

// Removal schedules the uninstaller's deletion; installing again and cancelling drops it, so the
// fresh file survives the restart.
TEST_F(PendingTest, RemovalThenReinstallCancelsTheScheduledDeletions) {
    TestContext context(installDir);
    install(context);
    removeAll(context);
    ASSERT_TRUE(deletionScheduled(uninstaller));
    install(context);
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    EXPECT_FALSE(deletionScheduled(uninstaller));
}

namespace {

// The UTF-16 form of pairs: each text with its NUL, then one NUL ending the list.
std::wstring widePairs(std::initializer_list<std::wstring> texts) {
    std::wstring data;
    for (const std::wstring& t : texts) data.append(t).push_back(L'\0');
    data.push_back(L'\0');
    return data;
}

// Opened with wide calls so names outside the ANSI code page reach the registry unchanged.
const wchar_t kSessionManagerW[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// Writes the value through the wide API so characters outside the ANSI code page are stored as
// they are; the size passed is in bytes.
void setPendingWide(const std::wstring& data) {
    HKEY k;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerW, 0, KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    RegSetValueExW(k, L"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    RegCloseKey(k);
}

std::wstring pendingWide() {
    // Reads into a 100000-character buffer; the returned byte count is turned back into
    // characters, and a failed read sets it to 0, giving an empty result.
    std::wstring data(100000, L'\0');
    HKEY k;
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerW, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return L"";
    if (RegQueryValueExW(k, L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
        size = 0;
    RegCloseKey(k);
    data.resize(size / sizeof(wchar_t));
    return data;
}

// Converts through the ANSI code page; the buffer holds each byte plus the NUL, and length -1
// makes the returned count include that NUL, which resize drops: "C:\a" returns 5 and leaves 4
// characters.
std::wstring widen(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0],
                                    static_cast<int>(wide.size())) - 1);
    return wide;
}

// Runs cancelPendingDeletions on its own thread with an InstallRun built from nullptr, so the test
// can stop waiting on a scan that never ends.
struct CancelRun {
    SetupContext* context;
    static DWORD WINAPI run(void* self) {
        InstallRun installRun(nullptr);
        cancelPendingDeletions(*static_cast<CancelRun*>(self)->context, installRun);
        return 0;
    }
};

}  // namespace

// Our pair goes from a value whose other entries hold characters no single ANSI code page has;
// reading back through the wide API shows whether those entries come back exactly.
TEST_F(PendingTest, OtherProgramsPendingOperationsSurviveExactly) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    // Paths in characters that no ANSI code page holds all of.
    const std::wstring polish = L"\\??\\C:\\\u0141\u00f3d\u017a\\stary.tmp";
    const std::wstring japanese = L"\\??\\D:\\\u65e5\u672c\\\u30d5\u30a1\u30a4\u30eb";
    setPendingWide(widePairs({polish, L"", L"\\??\\" + widen(uninstaller), L"", japanese,
                              japanese + L".new"}));
    TestContext context(installDir);
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    EXPECT_TRUE(pendingWide() == widePairs({polish, L"", japanese, japanese + L".new"}));
}

// Value names the ANSI code page cannot hold must not make the scan start over for ever: ours is
// still deleted, and both wide-only names stay.
TEST_F(PendingTest, RenameOperationNamesOutsideTheCodePageEndTheScan) {
    if (runningAs9x()) GTEST_SKIP() << "the NT family keeps its deletions in the registry";
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRenames, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr), ERROR_SUCCESS);
    // Our uninstaller's deletion beside names with characters the ANSI code page lacks:
    // another program's, and one that holds our uninstaller's path and more.
    const std::wstring ours = L"\\??\\" + widen(uninstaller);
    const std::wstring longer = ours + L"\u4e2d";
    const std::wstring theirs = L"\\??\\C:\\\u4e2d\u6587.tmp";
    for (const std::wstring& name : {theirs, longer, ours})
        RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), 2);
    RegCloseKey(k);
    TestContext context(installDir);
    // *context is the setup context the calls take by reference; its address goes to the thread.
    CancelRun run = {&*context};
    HANDLE thread = CreateThread(nullptr, 0, CancelRun::run, &run, 0, nullptr);
    // A scan that starts over for ever never ends: it must within a generous deadline.
    ASSERT_EQ(WaitForSingleObject(thread, 120000), WAIT_OBJECT_0);
    CloseHandle(thread);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\"
                            L"Session Manager\\FileRenameOperations", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    // Ours is gone, while the two wide-only names remain.
    EXPECT_EQ(RegQueryValueExW(k, ours.c_str(), nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    for (const std::wstring& name : {theirs, longer})
        EXPECT_EQ(RegQueryValueExW(k, name.c_str(), nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    RegCloseKey(k);
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
}

namespace {

// The 9x family's key deletion, which takes every subkey along.
LONG WINAPI recursiveDelete(HKEY root, const char* path) {
    // Deletes a key and every subkey through SHDeleteKeyA, with the signature the RegKey delete
    // call takes.
    return static_cast<LONG>(SHDeleteKeyA(root, path));
}

struct NineXDeletion {
    // Saved when built and put back when destroyed, so the recursive call is in place only while
    // the object lives.
    RegKey::DeleteKeyCall saved = RegKey::platformDeleteKey;
    NineXDeletion() { RegKey::platformDeleteKey = recursiveDelete; }
    ~NineXDeletion() { RegKey::platformDeleteKey = saved; }
    NineXDeletion(const NineXDeletion&) = delete;
    NineXDeletion& operator=(const NineXDeletion&) = delete;
};

}  // namespace

// With recursive deletion in place, removal still leaves every key that has subkeys, another
// vendor's, a sibling product's and our own; our keys without subkeys still go.
TEST_F(RemovalTest, KeysWithSubkeysSurviveEvenWhereDeletionIsRecursive) {
    // Another vendor's product below the family's keys, machine-wide and per user, and a
    // key the product made below its own settings.
    const char kOtherMachine[] = "Software\\DodazuVoze\\OtherVendorProduct\\Settings";
    const char kOtherUser[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web\\Options";
    TestContext context(installDir);
    install(context);
    ASSERT_TRUE(createKey(HKEY_LOCAL_MACHINE, kOtherMachine));
    ASSERT_TRUE(createKey(HKEY_CURRENT_USER, kOtherUser));
    ASSERT_TRUE(createKey(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone\\History"));
    NineXDeletion recursive;
    removeAll(context);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kOtherMachine));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kOtherUser));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER,
                          "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone\\History"));
    // Ours without subkeys still go.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile"));
    RegKey key;
    // The vendor key has subkeys, so deleteKey refuses even with recursive deletion, and the user
    // key below it stays.
    EXPECT_FALSE(key.deleteKey(HKEY_CURRENT_USER, "Software\\DodazuVoze"));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kOtherUser));
}

TEST_F(RemovalTest, UserFilesMatchedOnlyByTheirShortNameStay) {
    // "notes.qkaz" has an 8.3 alias ending in ".QKA" that "*.qka" also matches.
    const std::string notes = tempDirectory() + "mossel notes.qkaz";
    writeFile(notes, "the user's");
    TestContext context(installDir);
    install(context);
    removeAll(context);
    // The user's file stays although its short name fits the pattern, while the installed .qka
    // file goes.
    EXPECT_TRUE(fileExists(notes));
    EXPECT_FALSE(fileExists(qka));
    DeleteFileA(notes.c_str());
}
