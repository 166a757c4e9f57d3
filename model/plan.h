// What one installation is to do, in one plain struct: the products, the user's choices
// and the earlier installation's folder it leaves. The driver fills it (the wizard's pages
// edit its choices), the options page and the unattended run check it the same way, and
// the installer reads it.
#pragma once
#include "model/choices.h"
#include "support/paths.h"

class SetupContext;

struct InstallPlan {
    const SetupContext* context;  // the products
    SetupChoices choices;
    // An earlier installation's folder that this one leaves for another ("" when none): its
    // files of the products go once the new copy is there.
    char earlierFolder[kPathCapacity];
};

enum PlanProblem {
    PlanReady,
    PlanPathNotAccessible,  // relative, no folder the system can name, or cannot be made
                            // and written to
    PlanPathTooLong,        // the plain form leaves no room for the installed names
    PlanPathDriveRoot,      // a drive's or a share's root
    PlanShortOfSpace,       // the install drive seems to have too little free space
};

// The one check of the install path and the machine, before any change, in this order:
// the path made plain (model/install_path.h), its length, whether the folder can be made
// and written to (installPathAccessible), the free space on its drive. With PlanReady or
// PlanShortOfSpace, choices.installPath holds the plain form; with a problem of the path
// it stays as typed.
PlanProblem checkPlan(InstallPlan& plan);
// Whether the problem is one of the path itself: the path is refused, on the page as on the
// command line (bad input there).
bool isPathProblem(PlanProblem problem);
// The message that refuses the path for a path problem (PlanPathTooLong with the limit).
void planPathMessage(const InstallPlan& plan, PlanProblem problem, char* message,
                     size_t capacity);
