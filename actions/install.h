// The installation itself, apart from any window: what happens after the user (or a
// command line) has made the choices.
#pragma once

class InstallProgress;
class SetupContext;
struct SetupChoices;

enum InstallOutcome {
    kInstalled,
    kInstallFailed,            // everything put back
    kInstallFailedNotPutBack,  // failed, and some earlier file could not be put back
};

// Steps the installation reports for the selected products (the progress bar's range).
unsigned installationSteps(const SetupContext& context);
// Installs every selected product into choices.installPath: files, settings, file type,
// desktop shortcut when chosen, Find-menu entry, uninstall entry; reports each step. On
// failure every change is undone, the last first, and errorText holds the reason, followed
// by a sentence for each file that could not be put back (its earlier content is then kept
// where that sentence says). `earlierFolder`, when not null, is an earlier installation's
// folder that this one leaves for another: once the new copy is there, the products' files
// in it go, and it with its emptied parents, all of it back on a rollback.
InstallOutcome installProducts(SetupContext& context, const SetupChoices& choices,
                               InstallProgress& progress, const char* earlierFolder = nullptr);
