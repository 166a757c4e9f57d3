// One installation run's state, apart from the constant product table: the folder it
// installs into, the journal its changes go through, whom it tells of each step, what it
// wrote, and why it failed. Installer::install makes one from the plan; each action of the
// installation takes it beside the context and says by its signature what it changes.
#pragma once
#include "support/paths.h"

class InstallProgress;
class Journal;
class SetupString;

// Why a run failed: a catalogue text and its inserts (the installer alone makes the message
// of them), and the system's error code for the log (0 when the system gave none).
struct InstallFailure {
    const SetupString* text;
    char inserts[2][kPathCapacity];  // "" for one not given
    unsigned long systemError;
};

class InstallRun {
public:
    // `folder` is copied; a folder longer than a path is none (no file is installed then).
    // Without a journal the changes are not recorded; without a progress no step is told.
    explicit InstallRun(const char* folder, InstallProgress* progress = nullptr,
                        Journal* journal = nullptr);
    InstallRun(const InstallRun&) = delete;
    InstallRun& operator=(const InstallRun&) = delete;

    // The install folder, or null when there is none.
    const char* folder() const { return folder_[0] ? folder_ : nullptr; }
    // The folder joined with `fileName`, written into `path` (a path buffer) and returned.
    // Null (and "" in `path`) without a folder or when the joined path would not fit: a cut
    // path would name another file.
    const char* filePath(const char* fileName, char* path) const;
    Journal* journal() const { return journal_; }
    InstallProgress* progress() const { return progress_; }

    // Whether this run expanded the shared shell extension (it was not there or not
    // readable): only then does its size count for the product.
    bool shellExtensionWritten() const { return shellExtensionWritten_; }
    void noteShellExtensionWritten() { shellExtensionWritten_ = true; }

    // Records why the run fails, replacing an earlier reason (inserts cut to a path's
    // length); returns false, so that an action can end with `return run.fail(...)`.
    bool fail(const SetupString& text, const char* insert1 = nullptr,
              const char* insert2 = nullptr, unsigned long systemError = 0);
    // fail() with the registry's text: a key or value could not be written, or the journal
    // could not record a change.
    bool registryFailed();
    // The reason recorded last; "unknown error" until one is.
    const InstallFailure& failure() const { return failure_; }

private:
    char folder_[kPathCapacity];
    InstallProgress* progress_;
    Journal* journal_;
    bool shellExtensionWritten_;
    InstallFailure failure_;
};
