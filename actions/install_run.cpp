/*
 * Holds one run's state. The constructor records the unknown-error text at once, so a run that
 * fails without giving a reason still reports one; fail and registryFailed replace that reason and
 * return false, which an action passes straight on.
 */
#include "actions/install_run.h"

#include "actions/installed_files.h"
#include "model/catalogue.h"
#include "support/bytes.h"

InstallRun::InstallRun(const char* folder, InstallProgress* progress, Journal* journal)
    : folder_(), progress_(progress), journal_(journal), shellExtensionWritten_(false),
      failure_() {
    // An overlong or missing folder becomes none, so filePath then gives null rather than a cut
    // path.
    if (!folder || !copyText(folder_, sizeof folder_, folder)) folder_[0] = '\0';
    fail(txtUnknownError);
}

const char* InstallRun::filePath(const char* fileName, char* path) const {
    return folderFilePath(folder(), fileName, path);
}

bool InstallRun::registryFailed() { return fail(txtCannotUpdateRegistry); }

bool InstallRun::fail(const SetupString& text, const char* insert1, const char* insert2,
                      unsigned long systemError) {
    failure_.text = &text;
    // A missing insert inserts nothing, as "" does.
    copyText(failure_.inserts[0], sizeof failure_.inserts[0], insert1 ? insert1 : "");
    copyText(failure_.inserts[1], sizeof failure_.inserts[1], insert2 ? insert2 : "");
    failure_.systemError = systemError;
    return false;
}
