// The user's settings from the wizard, stored for the product family: what the pages used
// to write when the installation committed them.
#pragma once

struct SetupChoices;

// The user details under the family's Updates key.
void saveUserDetails(const SetupChoices& choices);
// "Subscribe" with the chosen mailing lists; nothing when none was chosen.
void saveMailingLists(const SetupChoices& choices);
// All three, in the order the pages stand in the wizard (what committing every page of the
// wizard used to do); false when they could not be saved.
bool commitAll(const SetupChoices& choices);
