// Desktop shortcuts: one shell link per selected product.
#pragma once

class InstallRun;
class SetupContext;

// Puts "<displayName>.LNK" on the current user's desktop (the all-users desktop with the
// context's allUsersDesktop) for every selected product, pointing at its program in the
// run's folder, and records each link it saved as kDesktopShortcutValue (which desktop) in
// the product's key. A link that cannot be saved is skipped. With the run's journal, each
// link file is recorded first (a link of that name already there is copied aside) and not
// written when that fails, and the record's write goes through it too; false (the first
// product's link recorded in the run as the file that could not be copied) when the journal
// failed, for a link already there that could not be kept must not be overwritten.
bool createDesktopShortcuts(const SetupContext& context, InstallRun& run);
// The uninstaller's counterpart: deletes those links (a rollback of the installation
// deletes them too: the journal recorded their creation). The uninstaller calls it only
// when the record says the installation made them: without it, a link of that name is the
// user's own.
void removeDesktopShortcuts(const SetupContext& context);
extern const char kDesktopShortcutValue[];  // "DesktopShortcut", a REG_DWORD
// Its data: the link is on the user's own desktop, or on the all-users desktop (made where
// setup ran as the local system account, whose own desktop no user sees).
enum { kShortcutOnUserDesktop = 1, kShortcutOnAllUsersDesktop = 2 };
// "<desktop>\<displayName>.LNK" of product `index` into a path buffer; false when the
// desktop folder is unknown or the path does not fit.
bool desktopShortcutPath(const SetupContext& context, unsigned index, char* link);
// Saves a shell link at `linkPath` to `target` with a description; true when it was saved.
bool createShellLink(const char* target, const char* linkPath, const char* description);
