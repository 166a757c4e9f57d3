// The user's choices for one installation, in one plain struct: the wizard's pages move
// them between their controls and this struct, a command line sets them without pages, and
// the installation reads them.
#pragma once
#include "model/proxy_rules.h"
#include "support/paths.h"

class SetupContext;

enum {
    kDetailCapacity = 1024,  // each user detail
    kZipCapacity = 512,
};

// The mailing lists, as bits of SetupChoices::mailingLists and of the stored "Subscribe".
enum MailingList : unsigned {
    kListWeekly = 8,
    kListBestOf = 16,
    kListAnnounce = 32,
    kAllLists = kListWeekly | kListBestOf | kListAnnounce,
};

struct SetupChoices {
    char installPath[kPathCapacity];
    bool desktopIcon;
    unsigned mailingLists;
    char fullName[kDetailCapacity];
    char company[kDetailCapacity];
    char email[kDetailCapacity];
    char zip[kZipCapacity];
    char country[kDetailCapacity];  // the locale's or stored name; the page's match name later
    ProxySetting proxy;             // the HTTP proxy
    BrowserProxySnapshot browser;   // what the browser reported for HTTP, when it was asked
};

// The message refusing the field `label` ("Com&pany name:" or "HTTP proxy address") for
// holding characters that the ANSI code page cannot keep; `characters` names them.
void fieldOutsideCodePageMessage(const char* label, const char* characters, char* message,
                                 size_t capacity);

// The check of each field the user types, one function per field, called by the wizard's
// pages and for the preset answers alike: the text of `length` bytes must fit what is
// stored and be one line; a proxy port must be a number from 1 to 65535 (the empty port is
// the row's own check, model/proxy_rules.h). False, with the message that says why in
// `message`, when the text is refused.
bool checkFullName(const char* text, size_t length, char* message, size_t capacity);
bool checkCompany(const char* text, size_t length, char* message, size_t capacity);
bool checkEmail(const char* text, size_t length, char* message, size_t capacity);
bool checkZip(const char* text, size_t length, char* message, size_t capacity);
bool checkCountry(const char* text, size_t length, char* message, size_t capacity);
bool checkProxyAddress(const char* protocol, const char* text, size_t length, char* message,
                       size_t capacity);
// *port becomes -1 for an empty port.
bool checkProxyPort(const char* protocol, const char* text, size_t length, int* port,
                    char* message, size_t capacity);

// The choices a user who changes nothing makes, as the pages propose them: the install
// path of an earlier installation, else under the program-files folder, the desktop icon and every mailing list, the user
// details stored by an earlier installation or else Windows' registration and the locale's
// country, the proxy stored by an earlier installation or else the browser's.
void loadDefaultChoices(const SetupContext& context, SetupChoices& choices);
// The install path the options page proposes: <program files>\DodazuVoze\<product>; "" when
// it does not fit.
void defaultInstallPath(const SetupContext& context, char* path);
