// The user's settings from the wizard, stored for the product family: what the pages used
// to write when the installation committed them.
#pragma once

class RegChangeRecorder;
struct SetupChoices;

// Each is false when a value could not be written; every change goes to `recorder` first
// when there is one.
// The user details under the family's Updates key.
bool saveUserDetails(const SetupChoices& choices, RegChangeRecorder* recorder = nullptr);
// "Subscribe" with the chosen mailing lists; nothing (and true) when none was chosen.
bool saveMailingLists(const SetupChoices& choices, RegChangeRecorder* recorder = nullptr);
// All three, in the order the pages stand in the wizard (what committing every page of the
// wizard used to do), stopping at the first that fails.
bool commitAll(const SetupChoices& choices, RegChangeRecorder* recorder = nullptr);
