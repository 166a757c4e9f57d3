// The product's registry entries: its search file type, the "Distributor" mark on its own
// key, and the removal of the machine-wide key of earlier versions.
#pragma once

class InstallRun;
class RegChangeRecorder;
class SetupContext;

// For every selected product: legacy machine key removed, file type (opening the program in
// the run's folder) and "Distributor" written. Every change goes to the run's journal first
// when it has one. False (the failure recorded in the run) when an entry could not be
// written. Touches nothing but the registry, so that its changes can be recorded ahead.
bool registerProductEntries(const SetupContext& context, InstallRun& run);
// The shell notification that associations changed, once the file types are written.
void notifyAssociationsChanged();
// Deletes HKLM ...\CurrentVersion\<shortName>, and the family keys when no product is left.
void removeLegacyMachineKey(const char* shortName, RegChangeRecorder* recorder = nullptr);
// HKCR ".<typeName>" -> "<typeName>File" with description, "NeverShowExt", "EditFlags",
// icon and open command. False when a key or value could not be written.
bool registerFileType(const char* typeName, const char* description, const char* iconLocation,
                      const char* openCommand, RegChangeRecorder* recorder = nullptr);
// Deletes the product's own file-type key (leaves first), and the extension key unless it
// now names another file type, which is left alone with its association.
void unregisterFileType(const char* typeName);
