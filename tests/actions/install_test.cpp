// The whole installation against the real registry and files, made to fail for real at
// different points: what a rollback leaves must be exactly what was there, what other
// programs did meanwhile included, and no copy may stay behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "actions/installer.h"
#include "actions/settings.h"
#include "actions/shortcut.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/install_progress.h"
#include "model/proxy.h"
#include "support/bytes.h"
#include "tests/actions/actiontest.h"
#include "tests/actions/rebootstate.h"
#include "tests/common/regsnap.h"

namespace {

const char kFamily[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion";
const char kUpdates[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";
const char kClassKey[] = "CLSID\\{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";
const char* const kInstalledNames[] = {"PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt"};

// Acts "as another program" when the run reaches a status line.
class ScriptedProgress final : public InstallProgress {
public:
    void step() override {}
    void setStatus(const char* text) override {
        if (action && when == text) {
            action();
            action = nullptr;
        }
    }
    std::string when;
    std::function<void()> action;
};

std::string uncompressing(const char* name) { return std::string("Uncompressing ") + name + "..."; }

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        removeFamilyRegistry();
        root = scratchDirectory("install");
        installDir = root + "\\Tools\\PhoneMossel";
        extension = systemDirectory() + "\\NetMossel.dll";
        uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        copiesBefore = copies();
        choices = SetupChoices();
        copyText(choices.installPath, sizeof choices.installPath, installDir.c_str());
        copyText(choices.fullName, sizeof choices.fullName, "A New Name");
        copyText(choices.country, sizeof choices.country, "Elsewhere");
        choices.mailingLists = kListWeekly;
    }
    void TearDown() override {
        removeFamilyRegistry();
        deleteKeyTree(HKEY_CURRENT_USER, "Software\\DodazuVoze");
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        removeDirectoryTree(root);
        for (const std::string& copy : copies())
            if (!std::binary_search(copiesBefore.begin(), copiesBefore.end(), copy))
                DeleteFileA(copy.c_str());
    }

    // The copies aside wait beside the journal, in the Windows folder.
    static std::vector<std::string> copies() {
        return matchingFiles(windowsDirectory() + "\\PhoneMossel.jnl.*");
    }

    // An earlier installation whose files differ from this payload, as an older version's.
    void installEarlier() {
        TestContext context;
        ScriptedProgress progress;
        SetupChoices earlier = choices;
        copyText(earlier.fullName, sizeof earlier.fullName, "The Earlier Name");
        ASSERT_EQ(install(context, earlier, progress, nullptr), kInstalled);
        for (const char* name : kInstalledNames)
            ASSERT_TRUE(writeFile(installDir + "\\" + name, std::string("earlier ") + name));
        ASSERT_TRUE(writeFile(uninstaller, "earlier uninstaller"));
    }

    // The files an installation writes, with their content ("" when absent).
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const char* name : kInstalledNames)
            all[name] = fileExists(installDir + "\\" + name) ? fileContent(installDir + "\\" + name) : "-";
        all["uninstaller"] = fileExists(uninstaller) ? fileContent(uninstaller) : "-";
        all["extension"] = fileExists(extension) ? fileContent(extension) : "-";
        all["folder"] = fileExists(installDir) ? "there" : "-";
        return all;
    }

    // The installer's run of `installChoices`; the reason of a failure in `reason` when given.
    static InstallOutcome install(TestContext& context, const SetupChoices& installChoices,
                                  ScriptedProgress& progress, std::string* reason) {
        InstallPlan plan;
        plan.context = context.get();
        plan.choices = installChoices;
        plan.earlierFolder[0] = '\0';
        char text[kResultTextCapacity];
        InstallOutcome outcome = Installer().run(plan, progress, text, sizeof text);
        if (reason) *reason = text;
        return outcome;
    }

    InstallOutcome run(ScriptedProgress& progress) {
        TestContext context;
        return install(context, choices, progress, &errorText);
    }

    void expectNoRegistryChange(const RegistrySnapshot& before) {
        for (const RegistryChange& c : compareSnapshots(before, takeSnapshot()))
            ADD_FAILURE() << c.entry << ": " << c.before << " -> " << c.after;
    }

    RebootStateGuard rebootState;
    std::string root, installDir, extension, uninstaller, errorText;
    std::vector<std::string> copiesBefore;
    SetupChoices choices;
};

}  // namespace

TEST_F(InstallTest, AHeldFileFailsTheRunAndLeavesEverythingAsItWas) {
    struct Case {
        const char* file;
        DWORD share;  // how "another program" holds it
    };
    // Held for reading, a file can be copied aside but not replaced; held without sharing,
    // not even copied aside, so it is never touched.
    const Case cases[] = {{"PhoneMossel.exe", FILE_SHARE_READ},
                          {"PhoneMossel.cnt", FILE_SHARE_READ},
                          {"PhoneMossel.hlp", 0}};
    installEarlier();
    // Another product's data below the family key, deeper than any fixed limit.
    std::string deep = "Software\\DodazuVoze\\NetMossel";
    HKEY level = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deep.c_str(), 0, KEY_ALL_ACCESS, &level), ERROR_SUCCESS);
    for (int depth = 1; depth <= 40; ++depth) {
        // One level at a time: the whole path is longer than one call takes.
        HKEY below = nullptr;
        std::string name = "L" + std::to_string(depth);
        ASSERT_EQ(RegCreateKeyExA(level, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &below, nullptr), ERROR_SUCCESS);
        RegCloseKey(level);
        level = below;
        deep += "\\" + name;
    }
    ASSERT_EQ(RegSetValueExA(level, "Data", 0, REG_SZ, reinterpret_cast<const BYTE*>("theirs"), 7),
              ERROR_SUCCESS);
    RegCloseKey(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RegistrySnapshot before = takeSnapshot();
        std::map<std::string, std::string> filesBefore = files();
        HeldFile held(installDir + "\\" + c.file, c.share);
        ASSERT_TRUE(held.held());
        ScriptedProgress progress;
        EXPECT_EQ(run(progress), kInstallFailed);
        EXPECT_NE(errorText.find(c.file), std::string::npos) << errorText;
        held.release();
        EXPECT_EQ(files(), filesBefore);
        EXPECT_EQ(copies(), copiesBefore);
        expectNoRegistryChange(before);
    }
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, deep, "Data").data, sz("theirs"));
}

TEST_F(InstallTest, WhatAnotherProgramChangesDuringTheCopyStepSurvivesTheRollback) {
    installEarlier();
    // The Find-menu class key cannot take its server subkey: the run fails after it wrote
    // the settings and the file type over the earlier installation's.
    deleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
    ASSERT_TRUE(createVolatileKey(HKEY_CLASSES_ROOT, kClassKey));
    RegistrySnapshot expected;
    ScriptedProgress progress;
    progress.when = uncompressing("PhoneMossel.hlp");
    progress.action = [&] {
        // In the very keys the run writes next: a value changed, one added, keys added.
        setString(HKEY_CURRENT_USER, kUpdates, "username", "Changed Meanwhile");
        setString(HKEY_CURRENT_USER, kUpdates, "LastCheck", "today");
        setString(HKEY_CURRENT_USER, std::string(kFamily) + "\\Phone\\Added", "", "new");
        setString(HKEY_CLASSES_ROOT, ".PhoneMosselSearch\\ShellNew", "NullFile", "");
        expected = takeSnapshot();
        // The run's own RunOnce value, its recovery at a restart, goes with the journal.
        const std::string runOnce = valueEntry(
            "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "PhoneMossel.jnl");
        EXPECT_EQ(expected.erase(runOnce), 1u) << "no recovery registered during the run";
    };
    std::map<std::string, std::string> filesBefore = files();
    EXPECT_EQ(run(progress), kInstallFailed);
    EXPECT_EQ(errorText, txtCannotUpdateRegistry.text());
    ASSERT_FALSE(expected.empty()) << "the copy step was never reached";
    expectNoRegistryChange(expected);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(copies(), copiesBefore);
}

TEST_F(InstallTest, AFailedSettingsWriteRollsTheRunBack) {
    // No ordinary key can be made below a volatile family key: the user details fail.
    ASSERT_TRUE(createVolatileKey(HKEY_CURRENT_USER, kFamily));
    RegistrySnapshot before = takeSnapshot();
    std::map<std::string, std::string> filesBefore = files();
    ScriptedProgress progress;
    EXPECT_EQ(run(progress), kInstallFailed);
    EXPECT_EQ(errorText, txtCannotUpdateRegistry.text());
    expectNoRegistryChange(before);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_FALSE(fileExists(root + "\\Tools"));
    EXPECT_EQ(copies(), copiesBefore);
}

TEST_F(InstallTest, AFileThatCannotBePutBackIsNamedWithItsKeptCopy) {
    installEarlier();
    deleteKeyTree(HKEY_CURRENT_USER, kFamily);
    ASSERT_TRUE(createVolatileKey(HKEY_CURRENT_USER, kFamily));
    const std::string program = installDir + "\\PhoneMossel.exe";
    // Once the program is replaced, "another program" holds it without sharing.
    std::unique_ptr<HeldFile> holder;
    ScriptedProgress progress;
    progress.when = txtModifyingRegistry.text();
    progress.action = [&] { holder.reset(new HeldFile(program, 0)); };
    EXPECT_EQ(run(progress), kInstallFailedNotPutBack);
    ASSERT_TRUE(holder && holder->held());
    holder.reset();
    std::vector<std::string> kept;
    for (const std::string& copy : copies())
        if (!std::binary_search(copiesBefore.begin(), copiesBefore.end(), copy)) kept.push_back(copy);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fileContent(kept[0]), "earlier PhoneMossel.exe");
    EXPECT_EQ(errorText, std::string(txtCannotUpdateRegistry.text()) + ". " + program +
                             " could not be put back as it was; its earlier content is kept in " +
                             kept[0]);
    // The others came back.
    EXPECT_EQ(fileContent(installDir + "\\PhoneMossel.hlp"), "earlier PhoneMossel.hlp");
    EXPECT_EQ(fileContent(uninstaller), "earlier uninstaller");
}

TEST_F(InstallTest, TheUsersOwnDesktopLinkComesBackByteForByte) {
    TestContext context;
    char link[MAX_PATH];
    ASSERT_TRUE(desktopShortcutPath(*context, 0, link));
    const std::string own("the user's own link \0\x01\xff", 23);
    ASSERT_TRUE(writeFile(link, own));
    choices.desktopIcon = true;
    ASSERT_TRUE(createVolatileKey(HKEY_CLASSES_ROOT, kClassKey));  // fails after the link
    bool reachedShortcuts = false;
    ScriptedProgress progress;
    progress.when = txtAddingFindMenu.text();
    progress.action = [&] { reachedShortcuts = true; };
    EXPECT_EQ(run(progress), kInstallFailed);
    ASSERT_TRUE(reachedShortcuts);
    EXPECT_EQ(fileContent(link), own);
    EXPECT_EQ(copies(), copiesBefore);
    // Without the failure the same run does replace it.
    deleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
    ScriptedProgress quiet;
    EXPECT_EQ(run(quiet), kInstalled);
    EXPECT_NE(fileContent(link), own);
    EXPECT_EQ(copies(), copiesBefore);
    DeleteFileA(link);
}

TEST_F(InstallTest, EverySettingsWriteReportsWhetherItWasSaved) {
    choices.proxy.type = 1;
    copyText(choices.proxy.server, sizeof choices.proxy.server, "proxy.invalid");
    choices.proxy.port = 8080;
    TestContext context;
    struct Case {
        const char* what;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"user details", [&] { return saveUserDetails(choices); }},
        {"mailing lists", [&] { return saveMailingLists(choices); }},
        {"proxy", [&] { return saveProxySettings(choices.proxy); }},
        {"all", [&] { return commitAll(choices); }},
    };
    for (const Case& c : cases) {
        removeFamilyRegistry();
        EXPECT_TRUE(c.save()) << c.what;
        // Below a volatile family key the Updates key cannot be made.
        removeFamilyRegistry();
        ASSERT_TRUE(createVolatileKey(HKEY_CURRENT_USER, kFamily));
        EXPECT_FALSE(c.save()) << c.what;
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kUpdates)) << c.what;
    }
}
