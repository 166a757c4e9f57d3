// One step of a restart proof, run in the test prefix between restarts of Wine:
//   rollback       install, then roll back with the shell extension in use: the uninstaller
//                  and the extension stay and are scheduled for deletion at the restart
//   reinstall      write fresh copies of both and cancel their pending deletions
//   expect-gone    both files are gone
//   expect-fresh   both files are there with the fresh content
//   cleanup        removes every file and key of the proof
// Exit code 0 when the step's expectations hold.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "actions/findmenu.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "actions/uninstallentry.h"
#include "tests/actions/actiontest.h"

namespace {

const std::string installDir() { return tempDirectory() + "mossel-restart\\PhoneMossel"; }
const std::string extension() { return systemDirectory() + "\\NetMossel.dll"; }
const std::string uninstaller() { return windowsDirectory() + "\\PhoneMosselUninstall.exe"; }

int fail(const char* what) {
    fprintf(stderr, "restart step: %s\n", what);
    return 1;
}

int rollback() {
    removeFamilyRegistry();
    CreateDirectoryA((tempDirectory() + "mossel-restart").c_str(), nullptr);
    // Keeps the rollback's upward directory removal from reaching the temporary directory.
    writeFile(tempDirectory() + "mossel-restart\\keep.txt", "not ours");
    CreateDirectoryA(installDir().c_str(), nullptr);
    writeFile(installDir() + "\\PhoneMossel.exe", "program");
    writeFile(extension(), "old extension");
    writeFile(uninstaller(), "old uninstaller");
    TestContext context(installDir());
    InstallRun run = context.run();
    registerProductEntries(*context, run);
    registerFindMenuExtension(*context, run);
    writeUninstallEntries(*context, run);

    HANDLE held = CreateFileA(extension().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (held == INVALID_HANDLE_VALUE) return fail("cannot hold the shell extension");
    removeRegistryEntries(*context);
    removeInstalledFiles(*context, context.folder());
    removeUninstallEntries(*context);
    CloseHandle(held);
    if (!fileExists(uninstaller())) return fail("the uninstaller was deleted at once");
    if (!fileExists(extension())) return fail("the extension in use was deleted");
    if (fileExists(installDir())) return fail("the install directory stayed");
    return 0;
}

int reinstall() {
    writeFile(extension(), "fresh extension");
    writeFile(uninstaller(), "fresh uninstaller");
    TestContext context(installDir());
    InstallRun run = context.run();
    cancelPendingDeletions(*context, run);
    return 0;
}

int expectGone() {
    if (fileExists(uninstaller())) return fail("the uninstaller survived the restart");
    if (fileExists(extension())) return fail("the extension survived the restart");
    return 0;
}

int expectFresh() {
    if (fileContent(uninstaller()) != "fresh uninstaller") return fail("uninstaller lost");
    if (fileContent(extension()) != "fresh extension") return fail("extension lost");
    return 0;
}

int cleanup() {
    DeleteFileA(uninstaller().c_str());
    DeleteFileA(extension().c_str());
    removeDirectoryTree(tempDirectory() + "mossel-restart");
    removeFamilyRegistry();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("which step?");
    struct Step { const char* name; int (*run)(); };
    const Step steps[] = {{"rollback", rollback}, {"reinstall", reinstall},
                          {"expect-gone", expectGone}, {"expect-fresh", expectFresh},
                          {"cleanup", cleanup}};
    for (const Step& s : steps)
        if (strcmp(argv[1], s.name) == 0) return s.run();
    return fail("unknown step");
}
