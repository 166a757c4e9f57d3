/*
 * Looks for the first thing that would stop the new copy from replacing files, product by product
 * in table order, skipping unselected ones. For each product it checks the program running from
 * the target path first, then program, help and help-contents files held by another program, then
 * the uninstaller. The first hit ends the search.
 */
#include "model/files_in_use.h"

#include "model/context.h"
#include "support/bytes.h"

namespace {

// False when the joined path exceeds kPathCapacity. The caller then skips that name instead of
// testing a cut path.
bool joined(char* path, const char* dir, const char* name) {
    return copyText(path, kPathCapacity, dir) && appendPathComponent(path, kPathCapacity, name);
}

}  // namespace

bool findFilesInUse(const SetupContext& context, const char* installPath, FilesInUse* found) {
    found->file[0] = '\0';
    found->program.clear();
    char path[kPathCapacity];
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        if (joined(path, installPath, product.exeFile) && found->program.find(path)) {
            copyText(found->file, sizeof found->file, path);
            return true;
        }
        // The files the copy step writes; the shared extension is kept while it can be
        // read, so it is never in the way.
        const char* const names[] = {product.exeFile, product.helpFile, product.helpContentsFile};
        for (const char* name : names) {
            if (joined(path, installPath, name) && fileHeldByAnother(path)) {
                copyText(found->file, sizeof found->file, path);
                return true;
            }
        }
        if (product.uninstallerPath[0] && fileHeldByAnother(product.uninstallerPath)) {
            copyText(found->file, sizeof found->file, product.uninstallerPath);
            return true;
        }
    }
    return false;
}
