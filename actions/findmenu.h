// Registration of the family's Find-menu shell extension and of each product's entry in it.
#pragma once

class InstallRun;
class SetupContext;

// The extension's class and in-process server, the shared FindExtensions\Mossels node, one
// subkey per selected product (naming its program in the run's folder), and on the NT family
// the shell's approval. Every change goes to the run's journal first when it has one. False
// (the failure recorded in the run) when an entry could not be written.
bool registerFindMenuExtension(const SetupContext& context, InstallRun& run);
enum { kTaskbarTimeout = 5000 };  // milliseconds a hung taskbar may keep us waiting
// Asks the taskbar to refresh its menus; nothing without a taskbar.
void notifyTaskbar();

extern const char kFindMenuClassId[];      // "{7b2e51a4-...}"
extern const char kFindExtensionsKey[];    // HKLM ...\explorer\FindExtensions\Mossels
extern const char kApprovedExtensionsKey[];  // HKLM ...\Shell Extensions\Approved
extern const char kFindMenuClassKey[];     // HKCR CLSID\{...}
extern const char kFindMenuServerKey[];    // HKCR CLSID\{...}\InProcServer32
