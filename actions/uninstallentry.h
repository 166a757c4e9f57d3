// The entry in the system's list of removable programs.
#pragma once

class InstallRun;
class SetupContext;

// HKLM ...\Uninstall\<productName> for every selected product: "DisplayName",
// "UninstallString" (the uninstaller and the install directory, each quoted), the same
// with /VERYSILENT as "QuietUninstallString", "DisplayIcon", "DisplayVersion",
// "VersionMajor", "VersionMinor", "Publisher", "InstallLocation" (the run's folder),
// "InstallDate" (the day of this run, YYYYMMDD), "EstimatedSize" and NoModify/NoRepair.
// Every change goes to the run's journal first when it has one. False (the failure
// recorded in the run) when a value could not be written.
bool writeUninstallEntries(const SetupContext& context, InstallRun& run);

// KiB (rounded up) of product `index`'s installed files: program, help, help contents (in
// the run's folder), uninstaller, and the shell extension when this run wrote it. Measured
// on the disk.
unsigned long estimatedSizeKiB(const SetupContext& context, const InstallRun& run,
                               unsigned index);

extern const char kUninstallKey[];  // HKLM SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall
