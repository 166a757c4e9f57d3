// The installation engine as the driver sees it: a plan is checked, then installed, and
// each gives a result that ends the run with its exit code and message.
#pragma once
#include <stddef.h>

#include "model/plan.h"

class InstallProgress;
struct InstallFailure;

enum { kResultTextCapacity = 1024 };

enum InstallOutcome {
    kInstalled,
    kInstallFailed,            // everything put back
    kInstallFailedNotPutBack,  // failed, and some earlier file could not be put back
};

struct InstallResult {
    int exitCode;                         // ExitCode: kExitSuccess to go on, or the run's end
    PlanProblem problem;                  // what validate found; PlanReady from install
    char logLine[kResultTextCapacity];    // what the log says ("" when nothing)
    char message[kResultTextCapacity];    // what a message box says, where the run shows one
    unsigned long systemError;            // the system's code behind a failure, for the log; 0
};

class Installer {
public:
    // The problem with the plan's install path or the machine, before any change (model
    // checkPlan): a path too long or not accessible ends with kExitBadCommandLine, too
    // little space on its drive with kExitNoSpace; `problem` says which. The plan's install
    // path is made plain unless the path itself is refused. kExitSuccess with empty texts
    // when the plan is ready.
    InstallResult validate(InstallPlan& plan) const;
    // Installs the plan (run), reporting each step to `progress`: kExitSuccess with the
    // success line and message, else kExitFailed, or kExitNotRestored when a file could not
    // be put back, with the reason as both.
    InstallResult install(const InstallPlan& plan, InstallProgress& progress) const;
    // The run itself: makes the run object of the plan (its folder, a journal, `progress`)
    // and installs the plan's choices (installProducts). On failure every change is undone,
    // the last first, and `reason` holds why (failureReason), followed by a sentence for each
    // file that could not be put back (its earlier content is then kept where that sentence
    // says), and `systemError` the system's code behind it (0 when none); "" and 0 after
    // kInstalled.
    InstallOutcome run(const InstallPlan& plan, InstallProgress& progress, char* reason,
                       size_t capacity, unsigned long* systemError = nullptr) const;
};

// The text a failure stands for: its catalogue text with its inserts, cut to the capacity.
void failureReason(const InstallFailure& failure, char* reason, size_t capacity);

// The success message's menu entry: the menu text without its first "&" and its last
// three characters ("..."), cut to the capacity.
void menuEntryText(const char* menuText, char* buffer, size_t capacity);
