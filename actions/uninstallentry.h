// The entry in the system's list of removable programs.
#pragma once

class RegChangeRecorder;
class SetupContext;

// HKLM ...\Uninstall\<productName> for every selected product: "DisplayName",
// "UninstallString" (the uninstaller and the install directory, each quoted), the same
// with /VERYSILENT as "QuietUninstallString", "DisplayIcon", "DisplayVersion",
// "VersionMajor", "VersionMinor", "Publisher", "InstallLocation", "InstallDate" (the day of
// this run, YYYYMMDD), "EstimatedSize" and NoModify/NoRepair.
// Every change goes to `recorder` first when there is one. False when a value could not be
// written.
bool writeUninstallEntries(SetupContext& context, RegChangeRecorder* recorder = nullptr);

// KiB (rounded up) of product `index`'s installed files: program, help, help contents,
// uninstaller, and the shell extension when this run wrote it. Measured on the disk.
unsigned long estimatedSizeKiB(const SetupContext& context, unsigned index);

extern const char kUninstallKey[];  // HKLM SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall
