/*
 * Proposes the installation's defaults and checks each field the user types. loadDefaultChoices
 * picks the install path, the desktop icon and the lists, then the user details, then the proxy.
 * Every field check runs through checkText, which turns a refusal into a catalogue message naming
 * the field. All checks read catalogue texts, so they may only run while the catalogue is built.
 */
#include "model/choices.h"

#include <windows.h>

#include "model/context.h"
#include "model/earlier_installation.h"
#include "model/proxy.h"
#include "model/family_keys.h"
#include "model/catalogue.h"
#include "model/input_rules.h"
#include "registry/regkey.h"
#include "support/system.h"
#include "support/text.h"

namespace {

// <base>\DodazuVoze\<product>; false when it does not fit.
bool composeInstallPath(const SetupContext& context, char* path, const char* base) {
    // Stops at the first step that does not fit. "DodazuVoze\\" already ends in a backslash, so
    // the product name is appended as plain text: "C:\Program Files" gives "C:\Program
    // Files\DodazuVoze\PhoneMossel".
    return copyText(path, kPathCapacity, base) &&
           appendPathComponent(path, kPathCapacity, "DodazuVoze\\") &&
           appendText(path, kPathCapacity, contextProductName(context));
}

void loadUserDetails(SetupChoices& c) {
    // Cleared first, so a field that no source supplies stays empty; for example, Windows' keys
    // never supply email or zip.
    c.fullName[0] = c.email[0] = c.company[0] = c.zip[0] = c.country[0] = '\0';
    RegKey stored;
    // Stored details are used only when a "username" value exists; then all five come from there
    // and Windows' registration is not read.
    if (openFamilyKey(stored, FamilyUpdates, nullptr, true) && stored.valueExists("username")) {
        stored.readString("username", c.fullName, sizeof c.fullName);
        stored.readString("email", c.email, sizeof c.email);
        stored.readString("company", c.company, sizeof c.company);
        stored.readString("zip", c.zip, sizeof c.zip);
        stored.readString("country", c.country, sizeof c.country);
        return;
    }
    RegKey windows;
    if (!windows.open(HKEY_LOCAL_MACHINE,
                      isWindows9x() ? "Software\\Microsoft\\Windows\\CurrentVersion"
                                    : "Software\\Microsoft\\Windows NT\\CurrentVersion",
                      true)) {
        // Without that key the country stays empty too, because the locale is asked only after it.
        return;
    }
    windows.readString("RegisteredOwner", c.fullName, sizeof c.fullName);
    windows.readString("RegisteredOrganization", c.company, sizeof c.company);
    // GetLocaleInfoA returns 0 on failure, so the buffer is cleared rather than trusted.
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, c.country, sizeof c.country))
        c.country[0] = '\0';
    c.country[sizeof c.country - 1] = '\0';
}

// The field's label as a name: "Com&pany name:" is "Company name".
void fieldName(const char* label, char* name, size_t capacity) {
    size_t w = 0;
    // Drops every '&' (the mnemonic marker) and ':', and stops one byte short of capacity; a
    // capacity of 0 writes nothing.
    for (const char* p = label; *p && w + 1 < capacity; ++p)
        if (*p != '&' && *p != ':') name[w++] = *p;
    if (capacity) name[w] = '\0';
}

bool checkText(const char* label, const char* text, size_t length, size_t storedCapacity,
               char* message, size_t capacity) {
    TextVerdict verdict = checkOneLineText(text, length, storedCapacity);
    if (verdict == TextAccepted) return true;
    char name[64], limit[12];
    fieldName(label, name, sizeof name);
    // The limit shown is the stored capacity less the terminator: 1024 shows "1023" and zip's 512
    // shows "511". Twelve bytes hold any 32-bit unsigned number.
    wsprintfA(limit, "%u", static_cast<unsigned>(storedCapacity - 1));
    expandMessageInto(message, capacity,
                      verdict == TextTooLong ? txtFieldTooLong.text() : txtFieldNotOneLine.text(),
                      name, limit);
    return false;
}

}  // namespace

void fieldOutsideCodePageMessage(const char* label, const char* characters, char* message,
                                 size_t capacity) {
    char name[64];
    fieldName(label, name, sizeof name);
    expandMessageInto(message, capacity, txtFieldOutsideCodePage.text(), name, characters);
}

bool checkFullName(const char* text, size_t length, char* message, size_t capacity) {
    return checkText(txtFullName.text(), text, length, kDetailCapacity, message, capacity);
}

bool checkCompany(const char* text, size_t length, char* message, size_t capacity) {
    return checkText(txtCompanyName.text(), text, length, kDetailCapacity, message, capacity);
}

bool checkEmail(const char* text, size_t length, char* message, size_t capacity) {
    return checkText(txtEmail.text(), text, length, kDetailCapacity, message, capacity);
}

bool checkZip(const char* text, size_t length, char* message, size_t capacity) {
    return checkText(txtZipCode.text(), text, length, kZipCapacity, message, capacity);
}

bool checkCountry(const char* text, size_t length, char* message, size_t capacity) {
    return checkText(txtCountry.text(), text, length, kDetailCapacity, message, capacity);
}

bool checkProxyAddress(const char* protocol, const char* text, size_t length, char* message,
                       size_t capacity) {
    // The label is built from the protocol, then stripped of '&' and ':' by checkText like the
    // others; a label over 63 bytes is cut short.
    char label[64];
    expandMessageInto(label, sizeof label, txtProxyAddressName.text(), protocol);
    return checkText(label, text, length, kProxyServerCapacity, message, capacity);
}

bool checkProxyPort(const char* protocol, const char* text, size_t length, int* port,
                    char* message, size_t capacity) {
    switch (readProxyPort(text, length, port)) {
    // An empty port is accepted as -1, meaning no port.
    case PortEmpty:
        *port = -1;
        return true;
    case PortNumber:
        return true;
    // An invalid port, or any verdict outside the three cases, falls through to the refusal
    // message.
    case PortInvalid:
        break;
    }
    expandMessageInto(message, capacity, txtProxyPortInvalid.text(), protocol);
    return false;
}

void defaultInstallPath(const SetupContext& context, char* path) {
    char programFiles[kPathCapacity];
    programFiles[0] = '\0';
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", true) &&
        key.valueExists("ProgramFilesDir")) {
        key.readString("ProgramFilesDir", programFiles, sizeof programFiles);
    }
    key.close();
    // A program-files directory too long to hold the product's path counts as none.
    if (programFiles[0] != '\0' && composeInstallPath(context, path, programFiles)) return;
    copyText(programFiles, sizeof programFiles, "C:");
    WIN32_FIND_DATAA found;
    // Without a wildcard this finds that exact name. The attribute check keeps a plain file named
    // "Program Files" from being used, and in that case the path goes directly under "C:".
    HANDLE search = FindFirstFileA("C:\\Program Files", &found);
    if (search != INVALID_HANDLE_VALUE) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            appendPathComponent(programFiles, sizeof programFiles, "Program Files");
        FindClose(search);
    }
    if (!composeInstallPath(context, path, programFiles)) path[0] = '\0';
}

void loadDefaultChoices(const SetupContext& context, SetupChoices& choices) {
    // An upgrade goes where the earlier version is, or its files would stay behind unknown.
    if (!earlierInstallFolder(context, choices.installPath, sizeof choices.installPath))
        defaultInstallPath(context, choices.installPath);
    // An upgrade keeps the earlier installation's shortcut choice; a first one offers the icon.
    EarlierInstallation earlier;
    findEarlierInstallation(context, &earlier);
    // A first installation (nothing found) gets the icon; an upgrade keeps the earlier choice.
    choices.desktopIcon = !earlier.found || earlier.desktopShortcut;
    choices.mailingLists = kAllLists;
    loadUserDetails(choices);
    // Both proxy records are reset first, so whatever loadProxySetting leaves alone reads as no
    // proxy with port -1 and the browser as not asked.
    choices.proxy.type = 0;
    choices.proxy.server[0] = '\0';
    choices.proxy.port = -1;
    choices.browser.known = 0;
    choices.browser.type = 0;
    choices.browser.server[0] = '\0';
    choices.browser.port = -1;
    loadProxySetting(&choices.browser, choices.proxy);
}
