#include "actions/copyfiles.h"

#include <windows.h>

#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "payload/payload.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/text.h"
#include "model/install_progress.h"

static void announce(const InstallRun& run, const char* name) {
    InstallProgress* progress = run.progress();
    if (!progress) return;
    progress->step();
    char status[1024];
    expandMessageInto(status, sizeof status, txtUncompressing.text(), name);
    progress->setStatus(status);
}

// A file that can be opened for reading is left as it is, whatever its version.
static bool canBeOpened(const char* path) {
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

// Expands one resource to a path, recording the file first.
static bool extractTo(PayloadReader& reader, Journal* journal, int id, const char* path) {
    return path && (!journal || journal->fileChanging(path)) && reader.extractResource(id, path);
}

// Expands one resource into the run's install folder.
static bool extractInstalled(PayloadReader& reader, const InstallRun& run, int id,
                             const char* fileName) {
    char path[kPathCapacity];
    return extractTo(reader, run.journal(), id, run.filePath(fileName, path));
}

// Tells why a file of the install folder could not be written, where the system's reason
// is one the user can act on: a full drive, or a folder or file that refuses the write.
// Otherwise `otherwise` with the file's name (and the product's, for the in-use text).
// Returns false, for the step that failed to end with.
static bool copyFailed(InstallRun& run, const ProductRecord& product, const char* fileName,
                       const SetupString& otherwise) {
    DWORD error = GetLastError();
    char path[kPathCapacity];
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return run.fail(txtCopyNoSpace, fileName, run.folder(), error);
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) &&
        run.filePath(fileName, path))
        return run.fail(txtCopyAccessDenied, fileName, path, error);
    return run.fail(otherwise, fileName, product.displayName, error);
}

static bool writeProductFiles(const SetupContext& context, InstallRun& run, unsigned index,
                              bool writeExtension) {
    const ProductRecord& product = context.products[index];
    const char* folder = run.folder();
    Journal* journal = run.journal();
    if (!folder || (journal && !journal->directoryCreating(folder)) ||
        !createDirectoryTree(folder))
        return run.fail(txtCannotCreateDir, nullptr, nullptr, GetLastError());

    PayloadReader reader;
    const int base = kPayloadProgramBase + 1000 * static_cast<int>(index);

    announce(run, "NetMossel.dll");
    const char* extension = context.shellExtensionPath;
    if (writeExtension) {
        if (!extractTo(reader, journal, kPayloadShellExtension, extension)) extension = nullptr;
        else run.noteShellExtensionWritten();
    }
    if (!extension) return run.fail(txtCannotCopy, "NetMossel.dll", nullptr, GetLastError());

    announce(run, product.exeFile);
    char path[kPathCapacity];
    if (!run.filePath(product.exeFile, path)) return run.fail(txtCannotCopy, product.exeFile);
    if (!extractInstalled(reader, run, base, product.exeFile))
        return copyFailed(run, product, product.exeFile, txtCannotCopyInUse);

    announce(run, product.helpFile);
    if (!extractInstalled(reader, run, base + 1, product.helpFile))
        return copyFailed(run, product, product.helpFile, txtCannotCopy);

    announce(run, product.helpContentsFile);
    if (!extractInstalled(reader, run, base + 2, product.helpContentsFile))
        return copyFailed(run, product, product.helpContentsFile, txtCannotCopy);

    announce(run, "uninstall");
    if (!extractTo(reader, journal, base + 3, pathOrNull(product.uninstallerPath)))
        return run.fail(txtCannotCopy,
                        product.uninstallerPath[0] ? product.uninstallerPath : "uninstall",
                        nullptr, GetLastError());
    return true;
}

// The folder's levels and every file a product writes, recorded ahead in one group (one
// flush) before any is made. A record that cannot be made ahead is asked for again where
// its file is written, which then fails with its own message.
static void recordFilesAhead(Journal* journal, const InstallRun& run,
                             const ProductRecord& product, const char* extension) {
    if (!journal) return;
    journal->beginRecordingAhead();
    const char* const files[] = {product.exeFile, product.helpFile, product.helpContentsFile};
    char path[kPathCapacity];
    bool recorded = journal->directoryCreating(run.folder()) &&
                    (!extension || journal->fileChanging(extension));
    for (const char* file : files)
        recorded = recorded && run.filePath(file, path) && journal->fileChanging(path);
    if (recorded && product.uninstallerPath[0]) journal->fileChanging(product.uninstallerPath);
    journal->endRecordingAhead(false);
}

static bool copyProduct(const SetupContext& context, InstallRun& run, unsigned index) {
    const ProductRecord& product = context.products[index];
    const char* folder = run.folder();
    Journal* journal = run.journal();
    const char* extension = context.shellExtensionPath;
    const bool writeExtension = extension && !canBeOpened(extension);
    if (folder) recordFilesAhead(journal, run, product, writeExtension ? extension : nullptr);
    const bool copied = writeProductFiles(context, run, index, writeExtension);
    if (journal) journal->forgetRecordedAhead();
    return copied;
}

bool copyProductFiles(const SetupContext& context, InstallRun& run) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (context.selected[i] && !copyProduct(context, run, i)) return false;
    }
    return true;
}

bool writeRecoveryProgram(const char* path) {
    PayloadReader reader;
    if (!reader.extractResource(kPayloadProgramBase + 3, path)) return false;
    FileHandle written(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return written.valid() && FlushFileBuffers(written.get());
}
