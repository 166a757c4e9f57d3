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
unsigned installationSteps();
// Installs every selected product into choices.installPath: files, settings, file type,
// desktop shortcut when chosen, Find-menu entry, uninstall entry; reports each step. On
// failure every change is undone, the last first, and errorText holds the reason, followed
// by a sentence for each file that could not be put back (its earlier content is then kept
// where that sentence says).
InstallOutcome installProducts(SetupContext& context, const SetupChoices& choices,
                               InstallProgress& progress);
