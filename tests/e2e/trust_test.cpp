// Trust in what setup.exe runs: no library planted beside it is ever loaded, and a damaged
// setup.exe or uninstaller refuses to run. The real programs, driven by window messages,
// under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/process_state.h"
#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 30000;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


// Removes a folder, waiting while the files of a program ended by force are still in use.
void removeFolder(const std::string& folder) {
    for (int i = 0; i < 200; ++i) {
        removeDirectoryTree(folder);
        if (!fileExists(folder)) return;
        Sleep(50);
    }
}

// Answers the message boxes that end the wizard: Yes to a question, OK to the final message.
void answerUntilTheEnd(SetupProcess& setup) {
    for (int i = 0; i < 3; ++i) {
        HWND box = setup.waitForMessageBox(kWait);
        if (!box) return;
        bool question = GetDlgItem(box, IDYES) != nullptr;
        answerMessageBox(box, question ? IDYES : IDOK);
        waitForClose(box, 60000);
        if (!question) return;
    }
}

// ---- libraries planted beside setup.exe ----

// System libraries a program or the system libraries it uses may load by name: the common
// controls and the ones the themes, the folder browser and shell links bring along.
const char* const kPlantedNames[] = {
    "comctl32", "uxtheme",  "version",  "cryptbase", "propsys", "imm32",
    "msimg32",  "shcore",   "shlwapi",  "oleaut32",  "comdlg32", "lz32",
    "dwmapi",   "userenv",  "profapi",  "apphelp",   "ntmarta", "windowscodecs",
};

class PlantedLibraries : public ::testing::Test {
protected:
    // The setup.exe to plant beside.
    virtual std::string installer() const { return installerUnderTest(); }

    void SetUp() override {
        removeInstallation();
        std::string installer = this->installer();
        ASSERT_FALSE(installer.empty()) << "no installer named (MOSSEL_SETUP...)";
        std::string library = pathFromEnvironment("MOSSEL_PLANTED_DLL");
        ASSERT_FALSE(library.empty()) << "MOSSEL_PLANTED_DLL names no library";
        // A folder of its own: one a failed scenario could not remove does not stop the next.
        folder_ = std::string("C:\\mossel-plant-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        removeFolder(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(markerFolder().c_str(), nullptr));
        setup_ = folder_ + "\\setup.exe";
        ASSERT_TRUE(CopyFileA(installer.c_str(), setup_.c_str(), FALSE));
        for (const char* name : kPlantedNames)
            ASSERT_TRUE(CopyFileA(library.c_str(), (folder_ + "\\" + name + ".dll").c_str(), FALSE));
        before_ = takeSnapshot();
    }
    void TearDown() override {
        for (const std::string& key : overridden_) deleteKeyTree(HKEY_CURRENT_USER, key);
        removeInstallation();
        removeFolder(folder_);
    }

    std::string markerFolder() const { return folder_ + "\\markers"; }
    std::set<std::string> markers() const { return directoryListing(markerFolder()); }

    // Starts a program of the folder with the loader told to take a library of any planted
    // name from a file before its own built-in one (native first, as on Windows), so that a
    // planted file is found wherever the library is searched. Wine reads that from the
    // program's own settings; a child process does not see WINEDLLOVERRIDES set here.
    bool startWithPlantedLibraries(SetupProcess& process, const std::string& program) {
        std::string key = overridesKey(program);
        overridden_.push_back(key);
        for (const char* name : kPlantedNames)
            if (!setString(HKEY_CURRENT_USER, key, name, "native,builtin")) return false;
        // Set for the program started here only.
        SavedEnvironmentVariable markerPath("MOSSEL_PLANT_MARKERS");
        if (!SetEnvironmentVariableA("MOSSEL_PLANT_MARKERS", markerFolder().c_str())) return false;
        return process.start(program);
    }

    static std::string overridesKey(const std::string& program) {
        return "Software\\Wine\\AppDefaults\\" + baseName(program) + "\\DllOverrides";
    }

    // From the licence page to the install options page, filling in the user's details.
    HWND walkToInstallOptions(HWND sheet) {
        if (!waitForPage(sheet, kLicence, kWait)) return nullptr;
        pressSheetButton(sheet, kSheetNext);
        if (!waitForPage(sheet, kUserDetails, kWait)) return nullptr;
        HWND page = currentPage(sheet);
        setControlText(page, UserDetailsPage::kFullNameEdit, "Ada Lovelace");
        setControlText(page, UserDetailsPage::kEmailEdit, "ada@example.org");
        pressSheetButton(sheet, kSheetNext);
        if (!waitForPage(sheet, kInstallOptions, kWait)) return nullptr;
        return currentPage(sheet);
    }

    void walkWizardAndFolderBrowser();
    void walkWholeInstallation();

    std::string folder_;
    std::string setup_;
    std::vector<std::string> overridden_;
    RegistrySnapshot before_;
};

// Without this the other tests could pass because nothing was planted where it counts: a
// program with no guard, whose user32 (under Wine) imports version.dll, loads a planted one.
TEST_F(PlantedLibraries, AreLoadedIntoAnUnguardedProgram) {
    std::string control = pathFromEnvironment("MOSSEL_UNGUARDED_PROGRAM");
    ASSERT_FALSE(control.empty()) << "MOSSEL_UNGUARDED_PROGRAM names no program";
    std::string copy = folder_ + "\\unguarded.exe";
    ASSERT_TRUE(CopyFileA(control.c_str(), copy.c_str(), FALSE));
    SetupProcess program;
    ASSERT_TRUE(startWithPlantedLibraries(program, copy));
    HWND box = program.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDOK);
    EXPECT_TRUE(program.waitForExit(kWait));
    EXPECT_FALSE(markers().empty());
}

// Opens the folder browser on the install options page, closes it and cancels the wizard.
void browseAndCancel(SetupProcess& setup, HWND sheet, HWND page) {
    PostMessageA(GetDlgItem(page, InstallOptionsPage::kBrowse), BM_CLICK, 0, 0);  // Browse...
    HWND browser = setup.waitForFolderBrowser(kWait);
    ASSERT_TRUE(browser) << "the folder browser did not appear";
    PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 600 && IsWindow(browser); ++i) Sleep(50);
    ASSERT_FALSE(IsWindow(browser));
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
}

// Goes through every page and finishes with a desktop shortcut (a shell link).
void installWithShortcut(SetupProcess& setup, HWND sheet, HWND page) {
    setChecked(page, InstallOptionsPage::kDesktopIcon, true);
    pressSheetButton(sheet, kSheetNext);
    ASSERT_TRUE(waitForPage(sheet, kProxy, kWait));
    pressSheetButton(sheet, kSheetFinish);
    answerUntilTheEnd(setup);
}

// Each scenario ends with the process gone (ended, or ended by force after a failure), and
// only then are the markers looked at: a library the loader took from the folder has left
// its marker whether or not the wizard could go on with it.
void PlantedLibraries::walkWizardAndFolderBrowser() {
    SetupProcess setup;
    ASSERT_TRUE(startWithPlantedLibraries(setup, setup_));
    HWND sheet = setup.waitForWizard(kWait);
    HWND page = sheet ? walkToInstallOptions(sheet) : nullptr;
    EXPECT_TRUE(page) << "the wizard did not reach the install options";
    if (page) browseAndCancel(setup, sheet, page);
    EXPECT_TRUE(setup.waitForExit(kWait));
    EXPECT_EQ(markers(), std::set<std::string>());
    EXPECT_TRUE(compareSnapshots(before_, takeSnapshot()).empty());
}

void PlantedLibraries::walkWholeInstallation() {
    SetupProcess setup;
    ASSERT_TRUE(startWithPlantedLibraries(setup, setup_));
    HWND sheet = setup.waitForWizard(kWait);
    HWND page = sheet ? walkToInstallOptions(sheet) : nullptr;
    EXPECT_TRUE(page) << "the wizard did not reach the install options";
    if (page) installWithShortcut(setup, sheet, page);
    EXPECT_TRUE(setup.waitForExit(kWait));
    EXPECT_EQ(markers(), std::set<std::string>());
    EXPECT_TRUE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

TEST_F(PlantedLibraries, NoneIsLoadedThroughTheWizardAndTheFolderBrowser) {
    walkWizardAndFolderBrowser();
}

TEST_F(PlantedLibraries, NoneIsLoadedThroughAWholeInstallation) { walkWholeInstallation(); }

// Where SetDefaultDllDirectories is missing (XP, Vista, 7 without its update), the program's
// folder stays in the search: the same setup.exe built to take that path.
class PlantedLibrariesWithoutDefaultDirectories : public PlantedLibraries {
protected:
    std::string installer() const override { return pathFromEnvironment("MOSSEL_SETUP_SEARCH_FALLBACK"); }
};

TEST_F(PlantedLibrariesWithoutDefaultDirectories, NoneIsLoadedThroughTheWizardAndTheFolderBrowser) {
    walkWizardAndFolderBrowser();
}

TEST_F(PlantedLibrariesWithoutDefaultDirectories, NoneIsLoadedThroughAWholeInstallation) {
    walkWholeInstallation();
}

// ---- a damaged setup.exe ----

uint32_t little(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void putLittle(std::string& bytes, size_t at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The PE file's section headers: (name, file offset of the raw data, its size).
struct Section {
    std::string name;
    size_t offset, size;
};
std::vector<Section> sectionsOf(const std::string& pe) {
    std::vector<Section> sections;
    if (pe.size() < 0x40) return sections;
    size_t header = little(pe, 0x3C, 4);
    if (header + 24 > pe.size()) return sections;
    size_t count = little(pe, header + 6, 2);
    size_t first = header + 24 + little(pe, header + 20, 2);
    for (size_t i = 0; i < count && first + 40 * (i + 1) <= pe.size(); ++i) {
        size_t s = first + 40 * i;
        std::string name = pe.substr(s, 8);
        name.resize(strnlen(name.c_str(), 8));
        sections.push_back({name, little(pe, s + 20, 4), little(pe, s + 16, 4)});
    }
    return sections;
}

// Where the data of a resource lies in the bytes of a PE file: walks the resource
// directory (the type by name, or by number when `typeName` is null; then the id, or the
// first one when `id` is 0; then the first language).
bool findResource(const std::string& pe, const char* typeName, int typeId, int id, size_t* offset,
                  size_t* size) {
    if (pe.size() < 0x40) return false;
    size_t header = little(pe, 0x3C, 4);
    if (header + 24 + 96 + 8 * 3 > pe.size() || pe.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return false;
    size_t sectionCount = little(pe, header + 6, 2);
    size_t optional = header + 24;
    size_t sections = optional + little(pe, header + 20, 2);
    uint32_t resourceRva = little(pe, optional + 96 + 8 * 2, 4);
    auto fileOffset = [&](uint32_t rva, size_t* at) {
        for (size_t i = 0; i < sectionCount; ++i) {
            size_t s = sections + 40 * i;
            if (s + 40 > pe.size()) return false;
            uint32_t start = little(pe, s + 12, 4), length = little(pe, s + 16, 4);
            if (rva >= start && rva < start + length) {
                *at = rva - start + little(pe, s + 20, 4);
                return *at < pe.size();
            }
        }
        return false;
    };
    size_t base;
    if (!fileOffset(resourceRva, &base)) return false;
    // The first entry of a directory that `matches`; its target's offset from `base`.
    auto entry = [&](size_t directory, const std::function<bool(uint32_t)>& matches,
                     uint32_t* target) {
        if (base + directory + 16 > pe.size()) return false;
        size_t count = little(pe, base + directory + 12, 2) + little(pe, base + directory + 14, 2);
        for (size_t i = 0; i < count; ++i) {
            size_t e = base + directory + 16 + 8 * i;
            if (e + 8 > pe.size()) return false;
            if (matches(little(pe, e, 4))) {
                *target = little(pe, e + 4, 4) & 0x7FFFFFFFu;
                return true;
            }
        }
        return false;
    };
    auto isType = [&](uint32_t name) {
        if (!typeName) return name == static_cast<uint32_t>(typeId);
        if (!(name & 0x80000000u)) return false;
        size_t at = base + (name & 0x7FFFFFFFu);
        size_t length = strlen(typeName);
        if (at + 2 + 2 * length > pe.size() || little(pe, at, 2) != length) return false;
        for (size_t i = 0; i < length; ++i)
            if (little(pe, at + 2 + 2 * i, 2) != static_cast<uint32_t>(typeName[i])) return false;
        return true;
    };
    auto isId = [&](uint32_t name) { return id == 0 || name == static_cast<uint32_t>(id); };
    auto any = [](uint32_t) { return true; };
    uint32_t types, names, data;
    if (!entry(0, isType, &types) || !entry(types, isId, &names) || !entry(names, any, &data) ||
        base + data + 8 > pe.size())
        return false;
    *size = little(pe, base + data + 4, 4);
    return fileOffset(little(pe, base + data, 4), offset) && *offset + *size <= pe.size();
}

// Parts of the file that the damage may hit.
enum Part { kPayload, kPackedTexts, kDialogTemplate, kCode };

struct Damage {
    Part part;
    int resourceId;  // the payload's resource
    const char* what;
};

// Where a part lies in the program's bytes.
bool findPart(const std::string& pe, const Damage& damage, size_t* offset, size_t* size) {
    switch (damage.part) {
        case kPayload:
            return findResource(pe, "CUSTOM", 0, damage.resourceId, offset, size);
        case kDialogTemplate:
            return findResource(pe, nullptr, 5, 0, offset, size);  // RT_DIALOG, the first
        case kPackedTexts: {
            // The catalogue's texts as the build packed them, compiled in as they are.
            std::string packed = fileContent(pathFromEnvironment("MOSSEL_PACKED_TEXTS"));
            size_t at = packed.empty() ? std::string::npos : pe.find(packed);
            if (at == std::string::npos || pe.find(packed, at + 1) != std::string::npos) return false;
            *offset = at;
            *size = packed.size();
            return true;
        }
        case kCode:
            for (const Section& section : sectionsOf(pe))
                if (section.name == ".text" && section.offset + section.size <= pe.size()) {
                    *offset = section.offset;
                    *size = section.size;
                    return true;
                }
            return false;
    }
    return false;
}

// Four bytes changed in the middle of the part.
bool damageCopy(const std::string& path, const Damage& damage) {
    std::string bytes = fileContent(path);
    size_t offset = 0, size = 0;
    if (!findPart(bytes, damage, &offset, &size) || size < 64) return false;
    for (size_t i = 0; i < 4; ++i) bytes[offset + size / 2 + i] ^= 0x5A;
    return writeFile(path, bytes);
}

const char kDamagedMessage[] = "The setup file is damaged. Please download PhoneMossel setup again.";

class SetupCopy : public ::testing::Test {
protected:
    void SetUp() override {
        removeInstallation();
        std::string installer = installerUnderTest();
        ASSERT_FALSE(installer.empty()) << "MOSSEL_SETUP names no installer";
        removeFolder(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        copy_ = folder_ + "\\" + baseName(installer);
        ASSERT_TRUE(CopyFileA(installer.c_str(), copy_.c_str(), FALSE));
        temporaryFiles_ = directoryListing(tempDirectory());
        before_ = takeSnapshot();
    }
    void TearDown() override {
        removeInstallation();
        removeFolder(folder_);
    }

    // The copy shows the wizard; cancelled, it leaves the registry as it was.
    void expectWizardThenCancel() {
        SetupProcess setup;
        ASSERT_TRUE(setup.start(copy_));
        HWND sheet = setup.waitForWizard(kWait);
        ASSERT_TRUE(sheet) << "no wizard";
        EXPECT_TRUE(waitForPage(sheet, kLicence, kWait));
        pressSheetButton(sheet, IDCANCEL);
        HWND box = setup.waitForMessageBox(kWait);
        ASSERT_TRUE(box);
        EXPECT_EQ(messageBoxText(box), "Are you sure you wish to cancel the installation?");
        answerMessageBox(box, IDYES);
        ASSERT_TRUE(setup.waitForExit(kWait));
        EXPECT_TRUE(compareSnapshots(before_, takeSnapshot()).empty());
    }

    // Nothing installed, nothing changed, no temporary file left.
    void expectNothingChanged() {
        EXPECT_TRUE(compareSnapshots(before_, takeSnapshot()).empty());
        EXPECT_FALSE(fileExists(defaultInstallDir()));
        EXPECT_FALSE(fileExists(windowsDirectory() + "\\PhoneMosselUninstall.exe"));
        EXPECT_FALSE(fileExists(systemDirectory() + "\\NetMossel.dll"));
        EXPECT_FALSE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
        EXPECT_EQ(directoryListing(tempDirectory()), temporaryFiles_);
        EXPECT_EQ(journalFiles(), std::set<std::string>());
    }

    // The one message, with the program's title and an OK button only, and no other window;
    // answered, the program ends with "damaged".
    void expectDamagedMessage(SetupProcess& program, const char* title) {
        HWND box = program.waitForMessageBox(kWait);
        ASSERT_TRUE(box) << "no message";
        EXPECT_EQ(messageBoxText(box), kDamagedMessage);
        EXPECT_EQ(windowText(box), title);
        EXPECT_TRUE(GetDlgItem(box, IDOK) && !GetDlgItem(box, IDCANCEL) && !GetDlgItem(box, IDYES));
        EXPECT_EQ(program.findBackground(), nullptr);
        EXPECT_EQ(program.waitForWizard(0), nullptr);
        answerMessageBox(box, IDOK);
        DWORD code = 0;
        ASSERT_TRUE(program.waitForExit(kWait, &code));
        EXPECT_EQ(code, 5u);
    }

    // Very silent: the program ends by itself with "damaged"; a message box would hold it
    // until the deadline.
    void expectVerySilentExit(const std::string& commandLine) {
        SetupProcess program;
        ASSERT_TRUE(program.startCommandLine(commandLine));
        DWORD code = 0;
        ASSERT_TRUE(program.waitForExit(kWait, &code)) << "no exit: " << commandLine;
        EXPECT_EQ(code, 5u) << commandLine;
    }

    const std::string folder_ = "C:\\mossel-damaged";
    std::string copy_;
    std::set<std::string> temporaryFiles_;
    RegistrySnapshot before_;
};

TEST_F(SetupCopy, UndamagedShowsTheWizard) { expectWizardThenCancel(); }

// Signing fills the CheckSum field and the security directory, pads the file to eight
// bytes and appends a certificate table: none of it is damage.
TEST_F(SetupCopy, WithACertificateTableAppendedShowsTheWizard) {
    std::string bytes = fileContent(copy_);
    ASSERT_GT(bytes.size(), 0x40u);
    size_t checksum = little(bytes, 0x3C, 4) + 24 + 64;
    size_t security = little(bytes, 0x3C, 4) + 24 + 96 + 8 * 4;  // data directory 4
    ASSERT_LT(security + 8, bytes.size());
    bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
    const uint32_t at = static_cast<uint32_t>(bytes.size()), length = 1024;
    std::string table(length, '\x30');
    putLittle(table, 0, 4, length);  // WIN_CERTIFICATE: length, revision 2.0, PKCS #7 data
    putLittle(table, 4, 2, 0x0200);
    putLittle(table, 6, 2, 2);
    bytes += table;
    putLittle(bytes, security, 4, at);
    putLittle(bytes, security + 4, 4, length);
    putLittle(bytes, checksum, 4, 0x0002A1F3);
    ASSERT_TRUE(writeFile(copy_, bytes));
    expectWizardThenCancel();
}

// Bytes appended without a signature are damage.
TEST_F(SetupCopy, WithBytesAppendedRefusesToInstall) {
    ASSERT_TRUE(writeFile(copy_, fileContent(copy_) + std::string(16, '\0')));
    SetupProcess setup;
    ASSERT_TRUE(setup.start(copy_));
    expectDamagedMessage(setup, "PhoneMossel Installation");
    expectNothingChanged();
}

// A sound file in a folder whose name the ANSI code page cannot hold (a Downloads folder
// under a Cyrillic user name): setup shows its wizard, the uninstaller refuses a folder
// without an installation as usual; neither calls itself damaged.
TEST_F(SetupCopy, UndamagedInAFolderOutsideTheCodePageRuns) {
    const std::wstring folder = L"C:\\mossel-damaged\\\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438";
    const std::wstring setup = folder + L"\\setup.exe";
    const std::wstring uninstaller = folder + L"\\PhoneMosselUninstall.exe";
    // Gone however the test ends: the fixture's clean-up takes ANSI names only.
    struct Gone {
        std::wstring files[2], folder;
        ~Gone() {
            for (const std::wstring& file : files) DeleteFileW(file.c_str());
            RemoveDirectoryW(folder.c_str());
        }
    } gone{{setup, uninstaller}, folder};
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(std::wstring(copy_.begin(), copy_.end()).c_str(), setup.c_str(), FALSE));
    const std::string built = pathFromEnvironment("MOSSEL_UNINSTALLER");
    ASSERT_FALSE(built.empty()) << "MOSSEL_UNINSTALLER names no program";
    ASSERT_TRUE(CopyFileW(std::wstring(built.begin(), built.end()).c_str(), uninstaller.c_str(),
                          FALSE));

    SetupProcess program;
    ASSERT_TRUE(program.startWideCommandLine(L"\"" + setup + L"\""));
    HWND sheet = program.waitForWizard(kWait);
    ASSERT_TRUE(sheet) << "no wizard: " << (program.findMessageBox()
                                                 ? messageBoxText(program.findMessageBox())
                                                 : std::string("no message either"));
    EXPECT_TRUE(waitForPage(sheet, kLicence, kWait));
    pressSheetButton(sheet, IDCANCEL);
    HWND box = program.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    ASSERT_TRUE(program.waitForExit(kWait));

    ASSERT_TRUE(program.startWideCommandLine(L"\"" + uninstaller + L"\" /VERYSILENT C:\\mossel-damaged"));
    DWORD code = 0;
    ASSERT_TRUE(program.waitForExit(kWait, &code));
    EXPECT_NE(code, 5u);  // damaged
    EXPECT_NE(code, 0u);  // removed: there is nothing to remove
    expectNothingChanged();
}

class DamagedSetup : public SetupCopy, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSetup, RefusesToInstallAndSaysSo) {
    ASSERT_TRUE(damageCopy(copy_, GetParam())) << GetParam().what;
    SetupProcess setup;
    ASSERT_TRUE(setup.start(copy_));
    expectDamagedMessage(setup, "PhoneMossel Installation");
    expectNothingChanged();
}

// Silent or very silent, the switch anywhere on the line and in any case, even after a bad
// switch: a run no one watches gets no window.
TEST_P(DamagedSetup, VerySilentlyEndsWithoutAWindow) {
    ASSERT_TRUE(damageCopy(copy_, GetParam())) << GetParam().what;
    expectVerySilentExit("\"" + copy_ + "\" /VERYSILENT");
    expectVerySilentExit("\"" + copy_ + "\" /DIR=C:\\x /Silent");
    expectVerySilentExit("\"" + copy_ + "\" /NOICON /verysilent /LOG=C:\\mossel-damaged\\x.log");
    EXPECT_FALSE(fileExists(folder_ + "\\x.log"));
    expectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedSetup,
                         ::testing::Values(Damage{kPayload, 3000, "Program"},
                                           Damage{kPayload, 998, "SharedExtension"},
                                           Damage{kPackedTexts, 0, "PackedTexts"},
                                           Damage{kDialogTemplate, 0, "DialogTemplate"},
                                           Damage{kCode, 0, "Code"}),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             return std::string(param.param.what);
                         });

// The uninstaller carries the same check, with its own title.
class DamagedUninstaller : public SetupCopy, public ::testing::WithParamInterface<Damage> {
protected:
    void SetUp() override {
        SetupCopy::SetUp();
        std::string uninstaller = pathFromEnvironment("MOSSEL_UNINSTALLER");
        ASSERT_FALSE(uninstaller.empty()) << "MOSSEL_UNINSTALLER names no program";
        uninstaller_ = folder_ + "\\" + baseName(uninstaller);
        ASSERT_TRUE(CopyFileA(uninstaller.c_str(), uninstaller_.c_str(), FALSE));
        ASSERT_TRUE(damageCopy(uninstaller_, GetParam())) << GetParam().what;
    }
    std::string uninstaller_;
};

TEST_P(DamagedUninstaller, RefusesToRunAndSaysSo) {
    SetupProcess uninstall;
    ASSERT_TRUE(uninstall.startCommandLine("\"" + uninstaller_ + "\" \"" + defaultInstallDir() + "\""));
    expectDamagedMessage(uninstall, "PhoneMossel Uninstall");
    expectVerySilentExit("\"" + uninstaller_ + "\" /VERYSILENT \"" + defaultInstallDir() + "\"");
    expectVerySilentExit("\"" + uninstaller_ + "\" \"" + defaultInstallDir() + "\" /SILENT");
    expectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedUninstaller,
                         ::testing::Values(Damage{kPackedTexts, 0, "PackedTexts"},
                                           Damage{kCode, 0, "Code"}),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             return std::string(param.param.what);
                         });

}  // namespace
