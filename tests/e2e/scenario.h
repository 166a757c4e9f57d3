// Shared set-up of the end-to-end scenarios: the installer under test, the clean state
// every scenario starts from, and what a complete installation writes.
#pragma once
#include <windows.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/family.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/registry.h"
#include "tests/common/windows_family.h"
#include "tests/common/regsnap.h"

// The installer under test as a Windows path, copied so that Wine reports the same Windows
// family to it as to this test program (a win98 copy gets its own program name).
std::string installerUnderTest();

std::string desktopDirectory();
std::string defaultInstallDir();  // ProgramFilesDir\DodazuVoze\PhoneMossel
std::string localDate();          // today as YYYYMMDD, as the Uninstall entry records it
// A built stand-in payload file, or "" when the build did not say where they are.
std::string standInFile(const std::string& name);

// A restart of the Wine prefix: pending renames and wininit.ini are carried out.
void restartWindows();

// The undo journal's files in the Windows folder, where a run keeps them ("PhoneMossel.jnl",
// its copies aside "PhoneMossel.jnl.<n>", its recovery program "PhoneMossel.jnl.exe"): none
// outlives a run that ended by itself.
std::set<std::string> journalFiles();

// The entries under Uninstall whose DisplayName is PhoneMossel.
int uninstallEntriesShowingTheProduct();

// Removes everything an installation of PhoneMossel or an earlier run may have left.
void removeInstallation();

typedef std::vector<std::pair<std::string, std::string>> ExpectedValues;
// Every change must be one of the expected values (with its data), an expected new key
// (a keyEntry with data ""), or a key on the path to one; every expected entry must be there. Failures are reported through gtest.
void expectChangesExactly(const std::vector<RegistryChange>& changes,
                          const ExpectedValues& expected);
