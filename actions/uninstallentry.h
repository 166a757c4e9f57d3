// The entry in the system's list of removable programs.
#pragma once

class SetupContext;

// HKLM ...\Uninstall\<productName>: "DisplayName" and the unquoted "UninstallString"
// (uninstaller path, a blank, the install directory) for every selected product.
void writeUninstallEntries(SetupContext& context);

extern const char kUninstallKey[];  // HKLM SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall
