// Product registration, Find-menu registration and the uninstall entry, read back from the
// real registry and compared value for value with their tables.
#include <gtest/gtest.h>

#include "actions/findmenu.h"
#include "actions/registration.h"
#include "actions/uninstallentry.h"
#include "tests/actions/actiontest.h"

namespace {

// One row of a registry table: the root, key and value name to read back, and the type and raw
// bytes the value must hold. An empty value name addresses the key's default value.
struct Expected {
    HKEY root;
    const char* key;
    const char* value;
    DWORD type;
    std::string data;
};

// Reads each of the count rows with storedValue and checks type and data separately, labelling
// each failure with key and value name; EXPECT rather than ASSERT lets the loop report every wrong
// row, not just the first.
void expectTable(const Expected* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Expected& e = rows[i];
        StoredValue v = storedValue(e.root, e.key, e.value);
        EXPECT_EQ(v.type, e.type) << e.key << " : " << e.value;
        EXPECT_EQ(v.data, e.data) << e.key << " : " << e.value;
    }
}

// The family's Find-menu key under HKEY_LOCAL_MACHINE; per the Find-menu table its default value
// holds the class identifier and each product has a subkey below it.
const char kMossels[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";
// Lists the extension's class identifier as a value name; the Find-menu table expects that value
// only outside the 9x family.
const char kApproved[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// The product's uninstall entry, written, rewritten and read back by the uninstall tests below.
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";

// The local date as YYYYMMDD.
std::string today() {
    // GetLocalTime rather than UTC, so the text agrees with a date taken from the local clock:
    // four-digit year, then two-digit month and day, eight characters in all, which the 16-byte
    // buffer holds with its terminator.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

// Every test starts and ends with the family's registry entries removed, so a failed test leaves
// nothing behind for the next. installDir holds a blank, which the quoted command rows depend on.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { removeFamilyRegistry(); }
    void TearDown() override { removeFamilyRegistry(); }
    const std::string installDir = "C:\\Program Files\\PhoneMossel";
    const std::string program = installDir + "\\PhoneMossel.exe";
};

}  // namespace

// One registration, then every value the product writes, in HKEY_CLASSES_ROOT and in the per-user
// family key, compared with the table.
TEST_F(RegistrationTest, ProductEntriesMatchTheirTable) {
    TestContext context(installDir);
    InstallRun run = context.run();
    registerProductEntries(*context, run);
    const Expected rows[] = {
        {HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "", REG_SZ, sz("PhoneMosselSearchFile")},
        {HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "", REG_SZ, sz("PhoneMossel Search")},
        {HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "NeverShowExt", REG_SZ, sz("")},
        {HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "EditFlags", REG_BINARY,
         std::string("\x00\x00\x01\x00", 4)},
        {HKEY_CLASSES_ROOT, "PhoneMosselSearchFile\\DefaultIcon", "", REG_SZ,
         sz(program + ",-10000")},
        // Quoted: the path holds a blank, and C:\\Program.exe must never be the one started.
        {HKEY_CLASSES_ROOT, "PhoneMosselSearchFile\\shell\\open\\command", "", REG_SZ,
         sz("\"" + program + "\" /load:%1")},
        {HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone",
         "Distributor", REG_SZ, sz("DodazuVoze")},
    };
    // sizeof rows / sizeof rows[0] counts the rows, seven here.
    expectTable(rows, sizeof rows / sizeof rows[0]);
}

// Registers over an EditFlags value already there. Per the table, binary data of three bytes or
// more is kept with only its third byte's low bit set (0x02 becomes 0x03, 0x00 becomes 0x01);
// shorter binary data, even empty, stays unchanged; a DWORD, or binary data too long to read, is
// replaced by the four bytes a fresh registration writes.
TEST_F(RegistrationTest, EditFlagsKeepOrReplaceWhatWasThere) {
    struct Case {
        const char* name;
        DWORD type;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"binary, four bytes", REG_BINARY, std::string("\x01\x00\x00\x00", 4),
         std::string("\x01\x00\x01\x00", 4)},
        {"binary, eight bytes", REG_BINARY, std::string("\x10\x20\x02\x40\x50\x60\x70\x80", 8),
         std::string("\x10\x20\x03\x40\x50\x60\x70\x80", 8)},
        {"binary, three bytes", REG_BINARY, std::string("\x05\x06\x00", 3),
         std::string("\x05\x06\x01", 3)},
        {"binary, two bytes", REG_BINARY, std::string("\x05\x06", 2), std::string("\x05\x06", 2)},
        {"binary, empty", REG_BINARY, std::string(), std::string()},
        {"dword", REG_DWORD, std::string("\xff\xff\xff\xff", 4),
         std::string("\x00\x00\x01\x00", 4)},
        {"binary, too long to read", REG_BINARY, std::string(65, '\x07'),
         std::string("\x00\x00\x01\x00", 4)},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean registry, so no case sees the previous case's value.
        removeFamilyRegistry();
        ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "EditFlags", c.type,
                             c.before.data(), static_cast<DWORD>(c.before.size())));
        TestContext context(installDir);
        // Only the extension name decides which EditFlags value is touched; the other arguments do
        // not reach what this case reads.
        registerFileType("PhoneMosselSearch", "d", "i", "o");
        StoredValue v = storedValue(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "EditFlags");
        // The stored type is REG_BINARY in every case, whatever type the case started with.
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY)) << c.name;
        EXPECT_EQ(v.data, c.after) << c.name;
    }
}

// Two registrations in one run leave what one leaves: the extension taken from another type points
// back to ours, the other type's key is untouched, and EditFlags keeps its default bytes although
// the second run finds it there.
TEST_F(RegistrationTest, ReinstallRepointsTheExtensionAndLeavesOtherKeys) {
    // Each length counts the terminator: "OtherFile" is nine characters plus one.
    ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "", REG_SZ, "OtherFile", 10));
    ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, "OtherFile", "", REG_SZ, "other", 6));
    // Machine-wide keys of earlier versions: this product's goes, another product's stays.
    ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone", "x",
                         REG_SZ, "1", 2));
    ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web", "x",
                         REG_SZ, "1", 2));
    {
        TestContext context(installDir);
        InstallRun run = context.run();
        registerProductEntries(*context, run);
        registerProductEntries(*context, run);
    }
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "").data,
              sz("PhoneMosselSearchFile"));
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, "OtherFile", "").data, sz("other"));
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", "EditFlags").data,
              std::string("\x00\x00\x01\x00", 4));
    // Registration deletes this product's machine-wide legacy key and only that one; the sibling
    // Web key shows the choice is by product name.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE,
                           "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web"));
    // Removed here by the test that created it.
    deleteKeyTree(HKEY_CLASSES_ROOT, "OtherFile");
}

// With Phone the only key under the vendor key, removeLegacyMachineKey also takes its emptied
// parents, up to and including Software\DodazuVoze.
TEST_F(RegistrationTest, LegacyMachineKeysGoWhenNoProductIsLeft) {
    ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone", "x",
                         REG_SZ, "1", 2));
    TestContext context(installDir);
    removeLegacyMachineKey("Phone");
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze"));
}

// unregisterFileType deletes the extension key only while it points to our own type; our type's
// key goes either way, and a call with nothing registered changes nothing and does not fail.
TEST_F(RegistrationTest, UnregisterLeavesAnotherProgramsFileType) {
    TestContext context(installDir);
    registerFileType("PhoneMosselSearch", "d", "i", "o");
    // The user gave the extension to another file type: that type and the association stay
    // exactly as they are; our own type goes.
    ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "", REG_SZ, "OtherFile", 10));
    // Lengths again include the terminator: "i" is one character plus one.
    ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, "OtherFile\\DefaultIcon", "", REG_SZ, "i", 2));
    ASSERT_TRUE(setValue(HKEY_CLASSES_ROOT, "OtherFile\\shell\\open\\command", "", REG_SZ, "x", 2));
    unregisterFileType("PhoneMosselSearch");
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "").data, sz("OtherFile"));
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, "OtherFile\\DefaultIcon", "").data, sz("i"));
    EXPECT_EQ(storedValue(HKEY_CLASSES_ROOT, "OtherFile\\shell\\open\\command", "").data, sz("x"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile"));
    deleteKeyTree(HKEY_CLASSES_ROOT, "OtherFile");
    deleteKeyTree(HKEY_CLASSES_ROOT, ".PhoneMosselSearch");
    // Ours again: both keys go.
    registerFileType("PhoneMosselSearch", "d", "i", "o");
    unregisterFileType("PhoneMosselSearch");
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile"));
    // Nothing registered: nothing changes, nothing fails.
    unregisterFileType("PhoneMosselSearch");
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
}

// Registers twice and compares with the table. Two rows depend on the platform family: the 9x menu
// text is shorter, and there the Approved value is absent, which the table writes as type 0 with
// empty data.
TEST_F(RegistrationTest, FindMenuEntriesMatchTheirTableInThisFamily) {
    // Another family product already registered keeps its subkey.
    ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\WebMossel").c_str(), "Path",
                         REG_SZ, "w", 2));
    TestContext context(installDir);
    InstallRun run = context.run();
    registerFindMenuExtension(*context, run);
    registerFindMenuExtension(*context, run);  // a reinstall writes the same
    // Read once so every platform-dependent row uses the same answer.
    const bool nineX = runningAs9x();
    const std::string productKey = std::string(kMossels) + "\\PhoneMossel";
    const std::string classKey = std::string("CLSID\\") + kClsid;
    const std::string serverKey = classKey + "\\InProcServer32";
    // The WebMossel row shows that registering this product leaves a sibling product's subkey
    // untouched.
    const std::string otherKey = std::string(kMossels) + "\\WebMossel";
    const Expected rows[] = {
        {HKEY_CLASSES_ROOT, classKey.c_str(), "", REG_SZ, sz("NetMossel Find Menu Extension")},
        {HKEY_CLASSES_ROOT, serverKey.c_str(), "ThreadingModel", REG_SZ,
         sz("Apartment")},
        {HKEY_CLASSES_ROOT, serverKey.c_str(), "", REG_SZ,
         sz(systemDirectory() + "\\NetMossel.dll")},
        {HKEY_LOCAL_MACHINE, kMossels, "", REG_SZ, sz(kClsid)},
        {HKEY_LOCAL_MACHINE, productKey.c_str(), "Path", REG_SZ, sz(program)},
        {HKEY_LOCAL_MACHINE, productKey.c_str(), "MenuText", REG_SZ,
         sz(nineX ? "&Phone Numbers..." : "For &Phone Numbers...")},
        {HKEY_LOCAL_MACHINE, productKey.c_str(), "HelpText", REG_SZ, sz("Find telephone numbers")},
        {HKEY_LOCAL_MACHINE, kApproved, kClsid, nineX ? 0u : static_cast<DWORD>(REG_SZ),
         nineX ? "" : sz("NetMossel")},
        {HKEY_LOCAL_MACHINE, otherKey.c_str(), "Path", REG_SZ, sz("w")},
    };
    expectTable(rows, sizeof rows / sizeof rows[0]);
    notifyTaskbar();  // no taskbar under a bare display: returns without effect
}

// Writes the entry, checks its commands, then writes again from another folder: the commands
// follow the new folder while a value the installer never writes survives, so a rewrite changes
// values without recreating the key.
TEST_F(RegistrationTest, UninstallEntryMatchesItsTableAndFollowsAReinstall) {
    {
        TestContext context(installDir);
        InstallRun run = context.run();
        writeUninstallEntries(*context, run);
    }
    // The uninstaller's path comes from the Windows directory, not from the install folder, so
    // between the two writes only the quoted folder argument changes.
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    const Expected rows[] = {
        {HKEY_LOCAL_MACHINE, kUninstall, "DisplayName", REG_SZ, sz("PhoneMossel")},
        // Each path quoted, so that a switch appended to the command stays a switch.
        {HKEY_LOCAL_MACHINE, kUninstall, "UninstallString", REG_SZ,
         sz("\"" + uninstaller + "\" \"" + installDir + "\"")},
        {HKEY_LOCAL_MACHINE, kUninstall, "QuietUninstallString", REG_SZ,
         sz("\"" + uninstaller + "\" /VERYSILENT \"" + installDir + "\"")},
    };
    expectTable(rows, sizeof rows / sizeof rows[0]);
    // A value the installer does not write; it must still be there after the second write.
    ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, kUninstall, "Other", REG_SZ, "o", 2));
    {
        // Another install folder; UninstallString must now carry this path.
        TestContext context("D:\\Tools\\PhoneMossel");
        InstallRun run = context.run();
        writeUninstallEntries(*context, run);
    }
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, "UninstallString").data,
              sz("\"" + uninstaller + "\" \"D:\\Tools\\PhoneMossel\""));
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, "Other").data, sz("o"));
}

// For each case, files of known sizes are written into the install folder and the shared
// locations, then estimatedSizeKiB and writeUninstallEntries run and the whole entry is compared
// with its table.
TEST_F(RegistrationTest, UninstallEntryIsCompleteAndMeasuresTheInstalledFiles) {
    const std::string dir = scratchDirectory("entry test") + "\\Phone Mossel";  // blanks
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    const std::string extension = systemDirectory() + "\\NetMossel.dll";
    // Remembered so cleanup deletes the extension only if this test created it.
    const bool extensionWasThere = fileExists(extension);
    // Taken before the cases run, so an install date written on either side of midnight still
    // matches one of the two.
    const std::string dateAtStart = today();
    // Sizes in bytes of program, help, help contents, uninstaller and extension; whether this
    // run wrote the extension; the KiB expected.
    struct Case {
        // Bytes are summed and rounded up to whole KiB: 3000 + 2000 + 100 + 5000 = 10100 bytes is
        // 9.86 KiB, so 10; adding the written 4000-byte extension gives 14100 bytes, 13.77 KiB, so
        // 14.
        size_t program, help, contents, uninstall, shared;
        bool written;
        DWORD kib;
    } cases[] = {
        {0, 0, 0, 0, 0, false, 0},
        {1000, 24, 0, 0, 0, false, 1},            // exactly 1024 bytes
        {1000, 24, 1, 0, 0, false, 2},            // one byte more rounds up
        {3000, 2000, 100, 5000, 4000, false, 10}, // an extension already there does not count
        {3000, 2000, 100, 5000, 4000, true, 14},  // 14100 bytes
        {0, 0, 0, 2048, 0, true, 2},              // the uninstaller in the Windows directory
    };
    // Every case rewrites every file, so no size carries over from the previous case.
    for (const Case& c : cases) {
        // The trace prints the case's sizes, since the failing lines alone do not say which case
        // failed.
        SCOPED_TRACE(testing::Message() << c.program << " " << c.help << " " << c.contents << " "
                                        << c.uninstall << " " << c.shared << " " << c.written);
        writeFile(dir + "\\PhoneMossel.exe", std::string(c.program, 'p'));
        writeFile(dir + "\\PhoneMossel.hlp", std::string(c.help, 'h'));
        writeFile(dir + "\\PhoneMossel.cnt", std::string(c.contents, 'c'));
        // Written in every case yet never counted: the all-zero case still expects 0 KiB.
        writeFile(dir + "\\PhoneMossel.gid", std::string(5000, 'g'));  // WinHelp's, not ours
        writeFile(uninstaller, std::string(c.uninstall, 'u'));
        writeFile(extension, std::string(c.shared, 'e'));
        {
            TestContext context(dir);
            InstallRun run = context.run();
            // The extension counts only when the run noted writing it; the fourth and fifth cases
            // differ in nothing else.
            if (c.written) run.noteShellExtensionWritten();
            // Index 0, the only product in this context.
            EXPECT_EQ(estimatedSizeKiB(*context, run, 0), c.kib);
            writeUninstallEntries(*context, run);
        }
        // The EstimatedSize row compares the four bytes of c.kib as they lie in memory, the layout
        // a REG_DWORD is stored in.
        const Expected rows[] = {
            {HKEY_LOCAL_MACHINE, kUninstall, "DisplayName", REG_SZ, sz("PhoneMossel")},
            {HKEY_LOCAL_MACHINE, kUninstall, "DisplayIcon", REG_SZ,
             sz(dir + "\\PhoneMossel.exe,0")},
            {HKEY_LOCAL_MACHINE, kUninstall, "DisplayVersion", REG_SZ, sz("1.0.0.0")},
            {HKEY_LOCAL_MACHINE, kUninstall, "Publisher", REG_SZ, sz("DodazuVoze")},
            {HKEY_LOCAL_MACHINE, kUninstall, "InstallLocation", REG_SZ, sz(dir)},
            {HKEY_LOCAL_MACHINE, kUninstall, "EstimatedSize", REG_DWORD,
             std::string(reinterpret_cast<const char*>(&c.kib), 4)},
            {HKEY_LOCAL_MACHINE, kUninstall, "NoModify", REG_DWORD, std::string("\1\0\0\0", 4)},
            {HKEY_LOCAL_MACHINE, kUninstall, "NoRepair", REG_DWORD, std::string("\1\0\0\0", 4)},
            {HKEY_LOCAL_MACHINE, kUninstall, "VersionMajor", REG_DWORD, std::string("\1\0\0\0", 4)},
            {HKEY_LOCAL_MACHINE, kUninstall, "VersionMinor", REG_DWORD, std::string("\0\0\0\0", 4)},
        };
        expectTable(rows, sizeof rows / sizeof rows[0]);
    }
    // The day of the installation as inventory tools read it; either side of a midnight.
    const StoredValue date = storedValue(HKEY_LOCAL_MACHINE, kUninstall, "InstallDate");
    EXPECT_EQ(date.type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(date.data == sz(today()) || date.data == sz(dateAtStart)) << date.data;
    // The version shown is the product table's, which the version resources also carry.
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, kUninstall, "DisplayVersion").data,
              sz(productTable[0].version));
    // Removes the files this test wrote outside the scratch directory.
    DeleteFileA(uninstaller.c_str());
    if (!extensionWasThere) DeleteFileA(extension.c_str());
    removeDirectoryTree(scratchDirectory("entry test"));
}

// Two products: the extension this run wrote counts once, with the first selected product.
TEST_F(RegistrationTest, SharedExtensionCountsOnceInTheEstimatedSizes) {
    const std::string dir = scratchDirectory("entry two");
    const std::string extension = systemDirectory() + "\\NetMossel.dll";
    const bool extensionWasThere = fileExists(extension);
    const std::string dateAtStart = today();
    // A 3000-byte extension and two 1024-byte programs: the product counting the extension shows
    // 1024 + 3000 = 4024 bytes, rounded up to 4 KiB, the other only 1.
    writeFile(extension, std::string(3000, 'e'));
    for (const char* name : {"PhoneMossel.exe", "NewsMossel.exe"})
        writeFile(dir + "\\" + name, std::string(1024, 'x'));
    {
        // Two products, both selected at the start; the extension goes to the first, index 0.
        TestContext context(dir, 2);
        InstallRun run = context.run();
        run.noteShellExtensionWritten();
        EXPECT_EQ(estimatedSizeKiB(*context, run, 0), 4u);
        EXPECT_EQ(estimatedSizeKiB(*context, run, 1), 1u);
        // With the first product deselected, the extension moves to the next selected one, index
        // 1, which now reports 4 KiB.
        context->selected[0] = 0;
        EXPECT_EQ(estimatedSizeKiB(*context, run, 1), 4u);
    }
    if (!extensionWasThere) DeleteFileA(extension.c_str());
    removeDirectoryTree(dir);
}

// With the only product deselected, none of the three writers creates its key.
TEST_F(RegistrationTest, UnselectedProductWritesNothing) {
    TestContext context(installDir);
    InstallRun run = context.run();
    context->selected[0] = 0;
    registerProductEntries(*context, run);
    registerFindMenuExtension(*context, run);
    writeUninstallEntries(*context, run);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".PhoneMosselSearch"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\PhoneMossel").c_str()));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstall));
}

namespace {

// A taskbar that never answers: its window belongs to a thread that stops pumping.
struct HungTaskbar {
    // Manual-reset events, created unsignalled: created tells the test the window exists, release
    // lets the thread end.
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    HANDLE thread = nullptr;

    // Thread body: registers a class named like the taskbar's and creates a window of it, then
    // blocks on release with no message loop, so a message sent to that window goes unanswered
    // until the destructor signals release.
    static DWORD WINAPI run(void* self) {
        HungTaskbar& t = *static_cast<HungTaskbar*>(self);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "Shell_TrayWnd";
        RegisterClassA(&wc);
        // window is written before created is signalled, so the test reads it only after its wait
        // succeeds.
        t.window = CreateWindowExA(0, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        SetEvent(t.created);
        WaitForSingleObject(t.release, INFINITE);  // hung: no messages are handled
        DestroyWindow(t.window);
        return 0;
    }
    // The thread gets this as its argument, so the object must stay where it is; copying is
    // deleted to keep it so.
    HungTaskbar() { thread = CreateThread(nullptr, 0, run, this, 0, nullptr); }
    ~HungTaskbar() {
        SetEvent(release);
        // release ends the thread's wait, so DestroyWindow runs on the thread that created the
        // window, as Win32 requires; the join is bounded at 60 seconds.
        WaitForSingleObject(thread, 60000);
        CloseHandle(thread);
        CloseHandle(created);
        CloseHandle(release);
    }
    HungTaskbar(const HungTaskbar&) = delete;
    HungTaskbar& operator=(const HungTaskbar&) = delete;
};

// Runs notifyTaskbar on its own thread so the test can time it instead of blocking on it.
DWORD WINAPI notifyOnce(void*) {
    notifyTaskbar();
    return 0;
}

}  // namespace

// notifyTaskbar must return even though the only window with the taskbar's class name never
// handles a message.
TEST(Taskbar, AHungTaskbarDoesNotHangTheNotification) {
    HungTaskbar taskbar;
    // Waits until the window exists, so the notification has a hung window to find.
    ASSERT_EQ(WaitForSingleObject(taskbar.created, 60000), WAIT_OBJECT_0);
    ASSERT_NE(taskbar.window, nullptr);
    HANDLE notifier = CreateThread(nullptr, 0, notifyOnce, nullptr, 0, nullptr);
    // It gives up after its time-out; a plain send would wait for ever.
    EXPECT_EQ(WaitForSingleObject(notifier, 120000), WAIT_OBJECT_0);
    CloseHandle(notifier);
}
