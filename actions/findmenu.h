// Registration of the family's Find-menu shell extension and of each product's entry in it.
#pragma once

class RegChangeRecorder;
class SetupContext;

// The extension's class and in-process server, the shared FindExtensions\Mossels node, one
// subkey per selected product, and on the NT family the shell's approval. Every change goes
// to `recorder` first when there is one. False when an entry could not be written.
bool registerFindMenuExtension(SetupContext& context, RegChangeRecorder* recorder = nullptr);
enum { kTaskbarTimeout = 5000 };  // milliseconds a hung taskbar may keep us waiting
// Asks the taskbar to refresh its menus; nothing without a taskbar.
void notifyTaskbar();

extern const char kFindMenuClassId[];      // "{7b2e51a4-...}"
extern const char kFindExtensionsKey[];    // HKLM ...\explorer\FindExtensions\Mossels
extern const char kApprovedExtensionsKey[];  // HKLM ...\Shell Extensions\Approved
extern const char kFindMenuClassKey[];     // HKCR CLSID\{...}
extern const char kFindMenuServerKey[];    // HKCR CLSID\{...}\InProcServer32
