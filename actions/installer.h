// The installation engine as the driver sees it: a plan is checked, then installed, and
// each gives a result that ends the run with its exit code and message.
#pragma once
#include <stddef.h>

#include "model/plan.h"

class InstallProgress;

enum { kResultTextCapacity = 1024 };

struct InstallResult {
    int exitCode;                         // ExitCode: kExitSuccess to go on, or the run's end
    PlanProblem problem;                  // what validate found; PlanReady from install
    char logLine[kResultTextCapacity];    // what the log says ("" when nothing)
    char message[kResultTextCapacity];    // what a message box says, where the run shows one
};

class Installer {
public:
    // The problem with the plan's install path or the machine, before any change (model
    // checkPlan): a path too long or not accessible ends with kExitBadCommandLine, too
    // little space on its drive with kExitNoSpace; `problem` says which. The plan's install
    // path is made plain unless the path itself is refused. kExitSuccess with empty texts
    // when the plan is ready.
    InstallResult validate(InstallPlan& plan) const;
    // Installs the plan (installProducts), reporting each step to `progress`: kExitSuccess
    // with the success line and message, else kExitFailed, or kExitNotRestored when a file
    // could not be put back, with the reason as both.
    InstallResult install(const InstallPlan& plan, InstallProgress& progress) const;
};

// The success message's menu entry: the menu text without its first "&" and its last
// three characters ("..."), cut to the capacity.
void menuEntryText(const char* menuText, char* buffer, size_t capacity);
