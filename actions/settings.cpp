#include "actions/settings.h"

#include "model/choices.h"
#include "model/context.h"
#include "model/proxy.h"
#include "registry/regkey.h"

void saveUserDetails(const SetupChoices& choices) {
    RegKey key(productShortName(0));
    if (!key.open(FamilyUpdates, nullptr, false)) return;
    key.writeString("username", choices.fullName);
    key.writeString("email", choices.email);
    key.writeString("company", choices.company);
    key.writeString("zip", choices.zip);
    key.writeString("country", choices.country);
}

void saveMailingLists(const SetupChoices& choices) {
    if (choices.mailingLists == 0) return;
    RegKey key(productShortName(0));
    if (key.open(FamilyUpdates, nullptr, false)) key.writeDword("Subscribe", choices.mailingLists);
}

bool commitAll(const SetupChoices& choices) {
    saveUserDetails(choices);
    saveMailingLists(choices);
    return saveProxySettings(choices.proxies, kProxyRowCount);
}
