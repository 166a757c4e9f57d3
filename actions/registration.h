// The product's registry entries: its search file type, the "Distributor" mark on its own
// key, and the removal of the machine-wide key of earlier versions.
#pragma once

class SetupContext;

// For every selected product: legacy machine key removed, file type and "Distributor"
// written; then one shell notification that associations changed.
void registerProductEntries(SetupContext& context);
// Deletes HKLM ...\CurrentVersion\<shortName>, and the family keys when no product is left.
void removeLegacyMachineKey(SetupContext& context, const char* shortName);
// HKCR ".<typeName>" -> "<typeName>File" with description, "NeverShowExt", "EditFlags",
// icon and open command.
void registerFileType(SetupContext& context, const char* typeName, const char* description,
                      const char* iconLocation, const char* openCommand);
// Deletes the product's own file-type key (leaves first), and the extension key unless it
// now names another file type, which is left alone with its association.
void unregisterFileType(SetupContext& context, const char* typeName);
