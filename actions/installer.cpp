/*
 * Turns a plan into a result that ends the run. validate maps checkPlan's problem to an exit code
 * and message before anything changes. install calls run, which builds the journal and the run
 * object around the plan's folder, keeps the journal on disk, installs, and on failure rolls the
 * journal back. install then turns the outcome into an exit code and message. The success message
 * names the first product's menu entry.
 */
#include "actions/installer.h"

#include "actions/install_steps.h"
#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "model/exit_codes.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/text.h"

void menuEntryText(const char* menuText, char* buffer, size_t capacity) {
    copyText(buffer, capacity, menuText);
    size_t length = boundedLength(buffer, capacity);
    for (size_t i = 0; i < length; ++i) {
        if (buffer[i] == '&') {
            moveBytes(buffer + i, buffer + i + 1, length - i);  // the terminator moves too
            --length;
            break;
        }
    }
    // Cuts the trailing "..." once the first "&" is gone; "&Files..." is "Files..." (8 characters)
    // after the loop and is cut at index 5 to "Files". A text shorter than three characters
    // becomes empty.
    buffer[length >= 3 ? length - 3 : 0] = '\0';
}

namespace {

InstallResult resultOf(int exitCode, PlanProblem problem, const char* logLine,
                       const char* message, unsigned long systemError = 0) {
    InstallResult result;
    result.exitCode = exitCode;
    result.systemError = systemError;
    result.problem = problem;
    copyText(result.logLine, sizeof result.logLine, logLine);
    copyText(result.message, sizeof result.message, message);
    return result;
}

}  // namespace

InstallResult Installer::validate(InstallPlan& plan) const {
    char message[kResultTextCapacity];
    PlanProblem problem = checkPlan(plan);
    // A ready plan gives kExitSuccess with empty texts, so the driver goes on.
    if (problem == PlanReady) return resultOf(kExitSuccess, PlanReady, "", "");
    if (problem == PlanShortOfSpace) {
        expandMessageInto(message, sizeof message, txtLowSpaceStop.text(),
                          plan.choices.installPath);
        return resultOf(kExitNoSpace, PlanShortOfSpace, message, message);
    }
    planPathMessage(plan, problem, message, sizeof message);
    return resultOf(kExitBadCommandLine, problem, message, message);
}

void failureReason(const InstallFailure& failure, char* reason, size_t capacity) {
    expandMessageInto(reason, capacity, failure.text->text(), failure.inserts[0],
                      failure.inserts[1]);
}

InstallOutcome Installer::run(const InstallPlan& plan, InstallProgress& progress, char* reason,
                              size_t capacity, unsigned long* systemError) const {
    const SetupContext& context = *plan.context;
    const char* earlier = plan.earlierFolder[0] ? plan.earlierFolder : nullptr;
    Journal journal;
    InstallRun run(plan.choices.installPath, &progress, &journal);
    // Cleared first, so that kInstalled leaves "" and 0.
    if (capacity) reason[0] = '\0';
    if (systemError) *systemError = 0;
    const bool kept = keepRunJournal(context, run);
    // Short-circuit: installProducts runs only once the journal is kept on disk.
    if (kept && installProducts(context, plan.choices, run, earlier)) return kInstalled;
    failureReason(run.failure(), reason, capacity);
    if (systemError) *systemError = run.failure().systemError;
    // keepRunJournal fails before any change, so there is nothing to roll back.
    if (!kept) return kInstallFailed;
    // rollBack appends a sentence for each file not put back after the reason already written.
    return journal.rollBack(reason, capacity) ? kInstallFailed : kInstallFailedNotPutBack;
}

InstallResult Installer::install(const InstallPlan& plan, InstallProgress& progress) const {
    const SetupContext& context = *plan.context;
    char reason[kResultTextCapacity];
    unsigned long systemError;
    InstallOutcome outcome = run(plan, progress, reason, sizeof reason, &systemError);
    char message[kResultTextCapacity];
    if (outcome != kInstalled) {
        expandMessageInto(message, sizeof message, txtInstallFailed.text(), reason);
        return resultOf(outcome == kInstallFailedNotPutBack ? kExitNotRestored : kExitFailed,
                        PlanReady, message, message, systemError);
    }
    // Windows 5 and later name the menu Search, earlier ones Find, and each product record has a
    // text for each.
    bool search = isWindowsVersion5OrLater();
    char entry[256];
    const ProductRecord& first = context.products[0];
    menuEntryText(search ? first.forMenuText : first.findMenuText, entry, sizeof entry);
    expandMessageInto(message, sizeof message, txtInstallComplete.text(), context.displayName,
                      search ? txtMenuSearch.text() : txtMenuFind.text(), entry);
    return resultOf(kExitSuccess, PlanReady, txtInstallSucceeded.text(), message);
}
