// The installation itself, apart from any window: what happens after the user (or a
// command line) has made the choices.
#pragma once

class InstallRun;
class SetupContext;
struct SetupChoices;

// Steps the installation reports for the selected products (the progress bar's range).
unsigned installationSteps(const SetupContext& context);
// Keeps the run's journal on disk, so that a run stopped from outside is undone at the next
// start. False (the failure recorded in the run) when it cannot be: nothing has changed then.
bool keepRunJournal(const SetupContext& context, InstallRun& run);
// Installs every selected product into the run's folder: files, settings, file type,
// desktop shortcut when chosen, Find-menu entry, uninstall entry; reports each step to the
// run's progress; every change goes through the run's journal (the run has both), committed
// at the end. False
// at the first failure, the reason recorded in the run and the changes left for the
// journal's rollback. `earlierFolder`, when not null, is an earlier installation's folder
// that this one leaves for another: once the new copy is there, the products' files in it
// go, and it with its emptied parents, all of it back on a rollback.
bool installProducts(const SetupContext& context, const SetupChoices& choices, InstallRun& run,
                     const char* earlierFolder = nullptr);
