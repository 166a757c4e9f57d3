/*
 * Turns the chosen install path into a checked plain path, and maps path verdicts onto plan
 * problems and their messages. checkPlan overwrites choices.installPath only once the path is
 * usable and writable. Only then does it compare the required space with the drive's free bytes.
 */
#include "model/plan.h"

#include "model/context.h"
#include "model/install_path.h"
#include "support/text.h"

PlanProblem checkPlan(InstallPlan& plan) {
    char plain[kPathCapacity];
    InstallPathVerdict verdict = plainInstallPath(plan.context, plan.choices.installPath, plain, sizeof plain);
    if (verdict == InstallPathTooLong) return PlanPathTooLong;
    if (verdict == InstallPathDriveRoot) return PlanPathDriveRoot;
    if (verdict != InstallPathUsable || !installPathAccessible(plain)) return PlanPathNotAccessible;
    copyText(plan.choices.installPath, sizeof plan.choices.installPath, plain);
    if (requiredSpace(*plan.context, false) > installPathFreeSpace(plain)) return PlanShortOfSpace;
    return PlanReady;
}

bool isPathProblem(PlanProblem problem) {
    return problem == PlanPathNotAccessible || problem == PlanPathTooLong ||
           problem == PlanPathDriveRoot;
}

void planPathMessage(const InstallPlan& plan, PlanProblem problem, char* message,
                     size_t capacity) {
    // Any problem other than the two named ones gets the not-accessible message.
    InstallPathVerdict verdict = problem == PlanPathTooLong     ? InstallPathTooLong
                                 : problem == PlanPathDriveRoot ? InstallPathDriveRoot
                                                                : InstallPathNotAccessible;
    installPathMessage(plan.context, verdict, message, capacity);
}
