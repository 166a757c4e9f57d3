#include "actions/copyfiles.h"

#include <windows.h>

#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "payload/payload.h"
#include "support/paths.h"
#include "support/text.h"
#include "model/install_progress.h"

static void announce(InstallProgress& progress, const char* name) {
    progress.step();
    char status[kErrorTextCapacity];
    expandMessageInto(status, sizeof status, txtUncompressing.text(), name);
    progress.setStatus(status);
}

// A file that can be opened for reading is left as it is, whatever its version.
static bool canBeOpened(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Expands one resource to a path, recording the file first.
static bool extractTo(PayloadReader& reader, Journal* journal, int id, const char* path) {
    return path && (!journal || journal->fileChanging(path)) && reader.extractResource(id, path);
}

// Expands one resource into product `index`'s install directory.
static bool extractInstalled(PayloadReader& reader, Journal* journal,
                             const SetupContext& context, unsigned index, int id,
                             const char* fileName) {
    char path[kPathCapacity];
    return extractTo(reader, journal, id, installedFilePath(context, index, fileName, path));
}

// Tells why a file of the install folder could not be written, where the system's reason
// is one the user can act on: a full drive, or a folder or file that refuses the write.
// Otherwise `otherwise` with the file's name (and the product's, for the in-use text).
static void copyFailed(SetupContext& context, const ProductRecord& product, const char* fileName,
                       const char* otherwise) {
    DWORD error = GetLastError();
    char path[kPathCapacity];
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
        context.setError(txtCopyNoSpace.text(), fileName, product.installDir);
    } else if ((error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) &&
               copyText(path, sizeof path, product.installDir) &&
               appendPathComponent(path, sizeof path, fileName)) {
        context.setError(txtCopyAccessDenied.text(), fileName, path);
    } else {
        context.setError(otherwise, fileName, product.displayName);
    }
}

static bool copyProduct(SetupContext& context, InstallProgress& progress, Journal* journal,
                        unsigned index) {
    const ProductRecord& product = context.products[index];
    if (!product.installDir[0] || (journal && !journal->directoryCreating(product.installDir)) ||
        !createDirectoryTree(product.installDir)) {
        context.setError(txtCannotCreateDir.text());
        return false;
    }

    PayloadReader reader;
    const int base = kPayloadProgramBase + 1000 * static_cast<int>(index);

    announce(progress, "NetMossel.dll");
    const char* extension = context.shellExtensionPath;
    if (extension && !canBeOpened(extension)) {
        if (!extractTo(reader, journal, kPayloadShellExtension, extension)) extension = nullptr;
        else context.shellExtensionWritten = true;
    }
    if (!extension) {
        context.setError(txtCannotCopy.text(), "NetMossel.dll");
        return false;
    }

    announce(progress, product.exeFile);
    char path[kPathCapacity];
    if (!installedFilePath(context, index, product.exeFile, path)) {
        context.setError(txtCannotCopy.text(), product.exeFile);
        return false;
    }
    if (!extractInstalled(reader, journal, context, index, base, product.exeFile)) {
        copyFailed(context, product, product.exeFile, txtCannotCopyInUse.text());
        return false;
    }

    announce(progress, product.helpFile);
    if (!extractInstalled(reader, journal, context, index, base + 1, product.helpFile)) {
        copyFailed(context, product, product.helpFile, txtCannotCopy.text());
        return false;
    }

    announce(progress, product.helpContentsFile);
    if (!extractInstalled(reader, journal, context, index, base + 2, product.helpContentsFile)) {
        copyFailed(context, product, product.helpContentsFile, txtCannotCopy.text());
        return false;
    }

    announce(progress, "uninstall");
    if (!extractTo(reader, journal, base + 3, pathOrNull(product.uninstallerPath))) {
        context.setError(txtCannotCopy.text(), product.uninstallerPath[0] ? product.uninstallerPath
                                                                     : "uninstall");
        return false;
    }
    return true;
}

bool copyProductFiles(SetupContext& context, InstallProgress& progress, Journal* journal) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (context.selected[i] && !copyProduct(context, progress, journal, i)) return false;
    }
    return true;
}

bool writeRecoveryProgram(const char* path) {
    PayloadReader reader;
    if (!reader.extractResource(kPayloadProgramBase + 3, path)) return false;
    HANDLE written = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    bool flushed = written != INVALID_HANDLE_VALUE && FlushFileBuffers(written);
    if (written != INVALID_HANDLE_VALUE) CloseHandle(written);
    return flushed;
}
