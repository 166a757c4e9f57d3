/*
 * Writes the wizard's choices under the product family's Updates key through a RegKey that passes
 * each change to the optional recorder. commitAll chains user details, mailing lists and proxy
 * settings with &&, so a failure skips the later writes while the earlier ones stay written.
 */
#include "actions/settings.h"

#include "model/choices.h"
#include "model/proxy.h"
#include "model/family_keys.h"
#include "registry/regkey.h"

bool saveUserDetails(const SetupChoices& choices, RegChangeRecorder* recorder) {
    RegKey key(recorder);
    return openFamilyKey(key, FamilyUpdates, nullptr, false) &&
           key.writeString("username", choices.fullName) &&
           key.writeString("email", choices.email) &&
           key.writeString("company", choices.company) && key.writeString("zip", choices.zip) &&
           key.writeString("country", choices.country);
}

bool saveMailingLists(const SetupChoices& choices, RegChangeRecorder* recorder) {
    if (choices.mailingLists == 0) return true;
    RegKey key(recorder);
    return openFamilyKey(key, FamilyUpdates, nullptr, false) &&
           key.writeDword("Subscribe", choices.mailingLists);
}

bool commitAll(const SetupChoices& choices, RegChangeRecorder* recorder) {
    return saveUserDetails(choices, recorder) && saveMailingLists(choices, recorder) &&
           saveProxySettings(choices.proxy, recorder);
}
