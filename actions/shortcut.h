// Desktop shortcuts: one shell link per selected product.
#pragma once

class SetupContext;

// Puts "<displayName>.LNK" on the current user's desktop for every selected product,
// pointing at its installed program. Failures are skipped.
void createDesktopShortcuts(SetupContext& context);
// Saves a shell link at `linkPath` to `target` with a description; true when it was saved.
bool createShellLink(const char* target, const char* linkPath, const char* description);
