// The installation itself, apart from any window: what happens after the user (or a
// command line) has made the choices.
#pragma once

class InstallProgress;
class SetupContext;
struct SetupChoices;

// Steps the installation reports for the selected products (the progress bar's range).
unsigned installationSteps();
// Installs every selected product into choices.installPath: files, settings, file type,
// desktop shortcut when chosen, Find-menu entry, uninstall entry; reports each step. On
// failure everything is put back as it was and errorText holds the reason.
bool installProducts(SetupContext& context, const SetupChoices& choices, InstallProgress& progress);
