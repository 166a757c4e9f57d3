/*
 * Converts the setup's fixed texts into strings in the user's ANSI code page at start-up and frees
 * them at exit. Each SetupString global is paired with its source literal in one of four item
 * tables, alongside the country names, and build() converts each literal through UTF-16 into
 * CP_ACP, marking with '*' the characters the code page lacks. buildCatalogue() builds the first
 * group and the country names before fillCountryTable(), which copies their text pointers into
 * countryTable. A static object runs the build during static initialisation and releaseCatalogue()
 * at exit, after which countryTable's display names can point at freed text.
 */
#include "core/catalogue.h"

#include <windows.h>

#include "support/text.h"

// Shared terminator for every released string. release() recognises it by address and never frees
// it, so after release() text is never null.
char SetupString::emptyText[1] = {0};

// Replaces the current text with a CP_ACP copy of literal, read in sourceCodePage. Any earlier
// heap text is freed first, so a failed allocation leaves the string at emptyText rather than at
// stale text. Example: "&Yes" measures n = 5 units including the terminator, gets a 12-byte UTF-16
// block, then measures m = 5 bytes and gets a 6-byte result.
void SetupString::build(const char* literal, unsigned sourceCodePage) {
    release();
    // With -1 the count includes the terminator. A result of 0 means the source code page cannot
    // be used, which sends the literal to the ASCII fallback below.
    int n = MultiByteToWideChar(sourceCodePage, 0, literal, -1, nullptr, 0);
    if (n != 0) {
        // Room for n units plus one spare unit, which the explicit terminator below fills.
        WCHAR* wide = static_cast<WCHAR*>(heapAlloc(2 * n + 2));
        if (!wide) return;
        // The conversion fills n units ending in its own terminator; wide[n] then terminates the
        // spare unit as well.
        MultiByteToWideChar(sourceCodePage, 0, literal, -1, wide, n + 1);
        wide[n] = 0;
        // WC_COMPOSITECHECK folds base-plus-accent pairs into precomposed characters the code page
        // may hold, and WC_DISCARDNS drops accents that cannot be folded. Whatever still has no
        // ANSI form becomes the default character '*'.
        const DWORD flags = WC_COMPOSITECHECK | WC_DISCARDNS;
        // This first call only measures, and m includes the terminator. If it fails, m is 0 and
        // the result below becomes a one-byte empty string.
        int m = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, "*", nullptr);
        // One byte beyond m, matching the m + 1 buffer size given to the second call.
        char* converted = static_cast<char*>(heapAlloc(m + 1));
        if (converted) {
            WideCharToMultiByte(CP_ACP, flags, wide, -1, converted, m + 1, "*", nullptr);
            converted[m] = '\0';
            // text takes ownership of the heap block, and release() frees it. When this allocation
            // fails, text stays at emptyText.
            text = converted;
        }
        // The UTF-16 copy is scratch only and is freed whether or not the ANSI copy was made.
        heapFree(wide);
        return;
    }
    // The source code page is missing: keep ASCII, mark everything else.
    size_t length = lstrlenA(literal);
    // One byte per source byte. Each byte with the high bit set becomes '*', so a two-byte
    // character of a multibyte literal shows as "**", while ASCII passes through unchanged.
    char* copy = static_cast<char*>(heapAlloc(length + 1));
    if (!copy) return;
    for (size_t i = 0; i < length; ++i)
        copy[i] = (static_cast<unsigned char>(literal[i]) & 0x80) ? '*' : literal[i];
    text = copy;
}

// Frees heap text and points back at emptyText. A second release(), or the release() at the start
// of the next build(), therefore frees nothing twice.
void SetupString::release() {
    if (text != emptyText) heapFree(text);
    text = emptyText;
}

// The texts the installer's pages, buttons and messages read. buildCatalogue() fills each from the
// item table that names it.
SetupString txtLicence, txtYes, txtNo, txtNoticeOldVersions, txtPathNotAccessible,
    txtLowSpaceContinue, txtProxyTypeNone, txtProxyTypeCern, txtProxyTypeSocks,
    txtProxyTypeUserAtHost, txtProxyDiffers, txtProxyIncomplete, txtUserDetailsHeading,
    txtFullName, txtCompanyName, txtEmail, txtZipCode, txtCountry, txtMailingLists,
    txtListWeekly, txtListBestOf, txtListAnnounce, txtDesktopIcon, txtInstallPath, txtBrowse,
    txtProxyIntro, txtProxyNote, txtAddress, txtPort, txtHttpProxy, txtCountryOther;
// One converted string per entry of kCountryNames, in the same order. Index i here becomes row i +
// 1 of countryTable.
SetupString txtCountries[kCountryCount];
SetupString txtFindMenu, txtForMenu, txtFindHelp, txtInstallationTitle, txtInstalling,
    txtInsufficientSpace, txtModifyingRegistry, txtAddingFindMenu, txtSetupComplete,
    txtInstallFailed, txtInstallComplete, txtMenuFind, txtMenuSearch, txtUncompressing,
    txtSearchSuffix, txtUnknownError, txtCannotCreateDir, txtCannotCopy, txtCannotCopyInUse,
    txtCannotUpdateRegistry, txtProductName, txtSetupDamaged;
SetupString txtBack, txtNext, txtFinish, txtCancel, txtConfirmCancel;
SetupString txtUninstallTitle, txtUninstallConfirm, txtUninstallNoDirectory,
    txtUninstallNotInstalled, txtUninstallComplete, txtUninstallIncomplete;

// Row 0 is "Other" and rows 1 to kCountryCount are the countries, so fillCountryTable() needs
// kCountryRows to be at least kCountryCount + 1.
CountryEntry countryTable[kCountryRows];

namespace {

// Links a global string to the literal it is built from. Adding a text means declaring a global
// above and adding a row to one group.
struct CatalogueItem {
    SetupString* entry;
    const char* literal;
};

// Built into txtLicence. Its \r\n pairs survive conversion as line breaks, since build() changes
// only characters the code page lacks.
const char kLicence[] =
    "PHONEMOSSEL END-USER LICENCE AGREEMENT\r\n"
    "\r\n"
    "Please read this agreement carefully before you install PhoneMossel. By choosing \"Yes\" "
    "below you accept every term of this agreement on behalf of yourself and of any "
    "organisation for which you install the software. If you do not accept these terms, "
    "choose \"No\"; the installation will then end and nothing will be copied to your computer.\r\n"
    "\r\n"
    "1. DEFINITIONS. \"Software\" means the PhoneMossel telephone-number finder, its help file,"
    " its help contents, its uninstaller, the shared NetMossel search extension and any "
    "updates that DodazuVoze supplies for them. \"Publisher\" means DodazuVoze, the maker of "
    "the Mossels family of search tools. \"You\" means the person or organisation that installs"
    " or uses the Software.\r\n"
    "\r\n"
    "2. GRANT OF LICENCE. The Publisher grants you a personal, non-exclusive and non-"
    "transferable licence to install the Software on computers that you own or control and to"
    " use it to look up telephone numbers, addresses and related listings for your own "
    "private or internal business purposes. You may make one copy of the installer for backup"
    " purposes, provided that the copy carries every notice found in the original.\r\n"
    "\r\n"
    "3. RESTRICTIONS. You may not rent, lease, lend, sell, sublicense or otherwise distribute"
    " the Software, nor offer it as a hosted service to others. You may not modify, "
    "translate, decompile, disassemble or reverse engineer the Software, except to the extent"
    " that the law applicable to you expressly permits such activity notwithstanding this "
    "limitation. You may not remove or alter any notice of ownership, trademark or copyright "
    "that appears in the Software or in its documentation.\r\n"
    "\r\n"
    "4. DIRECTORY DATA. The Software retrieves listings from public directories and from "
    "services operated by third parties. The Publisher does not own, compile or check these "
    "listings and cannot promise that any number, name or address is current, complete or "
    "correct. Listings may be withdrawn, changed or restricted by their owners at any time "
    "and without notice. You agree to use directory data only for lawful purposes, to respect"
    " the wishes of people who have asked not to be contacted, and to obey every law on "
    "privacy, marketing calls and unsolicited messages that applies to you. You may not use "
    "the Software to build, copy or resell a directory, to harvest listings in bulk, or to "
    "harass any person.\r\n"
    "\r\n"
    "5. INTERNET CONNECTION. The Software connects to the Internet to answer your searches "
    "and to look for updates. It uses the proxy settings that you enter during installation "
    "or that your web browser already holds. Charges made by your telephone company or "
    "Internet provider for these connections are your own responsibility. The Software sends "
    "the text of each search to the directory service that answers it; it does not send the "
    "contents of your files or of your address book.\r\n"
    "\r\n"
    "6. REGISTRATION AND MAILING LISTS. The installer asks for your name, company, e-mail "
    "address, zip code and country so that the Publisher can register your copy and offer "
    "support. Subscribing to a mailing list is optional; you may leave every list unticked "
    "and the Software will work in exactly the same way. You may unsubscribe at any time by "
    "following the instructions at the end of each message. The Publisher will not sell your "
    "registration details to anyone.\r\n"
    "\r\n"
    "7. UPDATES. The Publisher may from time to time offer updates that correct faults, add "
    "directories or change features. Updates are covered by this agreement unless they come "
    "with an agreement of their own, in which case that agreement applies to them. The "
    "Publisher is not obliged to provide updates or support of any kind.\r\n"
    "\r\n"
    "8. OWNERSHIP. The Software is licensed, not sold. The Publisher and its suppliers keep "
    "all title, copyright and other intellectual property rights in the Software and in every"
    " copy of it. The Software is protected by copyright laws and international treaties. All"
    " rights that this agreement does not expressly grant to you are reserved by the "
    "Publisher.\r\n"
    "\r\n"
    "9. NO WARRANTY. THE SOFTWARE AND ALL DIRECTORY DATA ARE PROVIDED \"AS IS\" AND \"AS "
    "AVAILABLE\", WITHOUT WARRANTY OF ANY KIND. TO THE FULLEST EXTENT PERMITTED BY LAW, THE "
    "PUBLISHER AND ITS SUPPLIERS DISCLAIM ALL WARRANTIES, WHETHER EXPRESS OR IMPLIED, "
    "INCLUDING ANY IMPLIED WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE, "
    "ACCURACY, QUIET ENJOYMENT AND NON-INFRINGEMENT. THE PUBLISHER DOES NOT WARRANT THAT THE "
    "SOFTWARE WILL MEET YOUR REQUIREMENTS, THAT IT WILL RUN WITHOUT INTERRUPTION OR ERROR, OR"
    " THAT ANY DIRECTORY SERVICE WILL REMAIN AVAILABLE. THE WHOLE RISK AS TO THE QUALITY AND "
    "PERFORMANCE OF THE SOFTWARE AND OF THE RESULTS IT GIVES LIES WITH YOU.\r\n"
    "\r\n"
    "10. LIMITATION OF LIABILITY. TO THE FULLEST EXTENT PERMITTED BY LAW, IN NO EVENT SHALL "
    "THE PUBLISHER OR ITS SUPPLIERS BE LIABLE FOR ANY SPECIAL, INCIDENTAL, INDIRECT OR "
    "CONSEQUENTIAL DAMAGES WHATSOEVER, INCLUDING DAMAGES FOR LOSS OF PROFITS, LOSS OF DATA, "
    "BUSINESS INTERRUPTION OR ANY OTHER PECUNIARY LOSS, ARISING OUT OF THE USE OF OR "
    "INABILITY TO USE THE SOFTWARE, EVEN IF THE PUBLISHER HAS BEEN ADVISED OF THE POSSIBILITY"
    " OF SUCH DAMAGES. IN ANY CASE THE PUBLISHER'S ENTIRE LIABILITY SHALL BE LIMITED TO THE "
    "AMOUNT THAT YOU ACTUALLY PAID FOR THE SOFTWARE.\r\n"
    "\r\n"
    "11. TERMINATION. This licence lasts until it is terminated. It ends automatically if you"
    " fail to comply with any of its terms. You may end it at any time by removing the "
    "Software with its uninstaller and destroying every copy of the installer in your "
    "possession. The sections on ownership, warranty and liability survive termination.\r\n"
    "\r\n"
    "12. EXPORT. You agree not to export or re-export the Software in breach of the export "
    "laws and regulations that apply to you or to the Publisher.\r\n"
    "\r\n"
    "13. GENERAL. This agreement is the entire agreement between you and the Publisher about "
    "the Software and replaces every earlier statement, proposal or understanding about it. "
    "If a court holds any part of this agreement to be unenforceable, that part shall be "
    "enforced to the greatest extent permitted and the rest of the agreement shall remain in "
    "full force. A failure to enforce any term is not a waiver of that term.\r\n"
    "\r\n"
    "14. SUPPORT. Help with installing and using the Software is available from the help file"
    " that the Software installs and from the Publisher's support service. The Publisher will"
    " make reasonable efforts to answer questions about the current version of the Software, "
    "but does not promise any particular response time.\r\n"
    "\r\n"
    "15. THIRD-PARTY SERVICES. Some directory services that the Software consults are run by "
    "other companies under terms of their own. Where such a service asks you to accept its "
    "terms before it answers, your use of that service is governed by those terms and not by "
    "this agreement.\r\n"
    "\r\n"
    "16. CHILDREN. The Software is not intended for use by children under the age of thirteen"
    " without the supervision of a parent or guardian.\r\n"
    "\r\n"
    "17. GOVERNING LAW. This agreement is governed by the laws of the country in which you "
    "acquired the Software, without regard to its rules on conflicts of law.\r\n"
    "\r\n"
    "Should you have any question about this agreement, please write to DodazuVoze Customer "
    "Support. Choose \"Yes\" to accept the agreement and continue, or \"No\" to cancel the "
    "installation.\r\n"
    "PhoneMossel is a trademark of DodazuVoze. All rights reserved.";

// This group must hold txtCountryOther, because fillCountryTable() reads it right after this group
// and the country names are built. An & in a label marks the next letter as its keyboard access
// key. The %1 and %2 markers pass through build() unchanged for the code that shows them.
const CatalogueItem kGroup1[] = {
    {&txtLicence, kLicence},
    {&txtYes, "&Yes"},
    {&txtNo, "&No"},
    {&txtNoticeOldVersions,
     "Note: You must remove all previous versions of the Mossels from your system before "
     "continuing with this installation.\r\n\r\n"},
    {&txtPathNotAccessible,
     "The given installation path cannot be accessed.  Please ensure that the path is valid "
     "and that you have write permission to the specified directory."},
    {&txtLowSpaceContinue,
     "There does not appear to be enough free space on the drive you are attempting to "
     "install on. Do you want continue the installation anyway? (Not recommended)"},
    {&txtProxyTypeNone, "None"},
    {&txtProxyTypeCern, "CERN"},
    {&txtProxyTypeSocks, "SOCKS"},
    {&txtProxyTypeUserAtHost, "User@Host"},
    {&txtProxyDiffers,
     "The proxy settings you have selected appear to be different from the settings used by "
     "your web browser.\r\n\r\nDo you want to continue anyway?"},
    {&txtProxyIncomplete,
     "The %1 proxy settings are incomplete. If you choose any selection other than \"None\" "
     "then you must provide both a host and a port."},
    {&txtUserDetailsHeading, "Please register your copy of %1."},
    {&txtFullName, "&Full name:"},
    {&txtCompanyName, "Com&pany name:"},
    {&txtEmail, "&Email address:"},
    {&txtZipCode, "&Zip code:"},
    {&txtCountry, "&Country:"},
    {&txtMailingLists, "Available Orvane mailing lists:"},
    {&txtListWeekly,
     "&Sandrelle : Weekly hotlist of free software and shareware additions to the Orvane "
     "download library"},
    {&txtListBestOf,
     "Best of &Orvane : Zero in on the most useful, entertaining, and important tech stories "
     "every week"},
    {&txtListAnnounce,
     "O&rvane Announce : Receive notice of new product launches, discounts, online events, "
     "and more"},
    {&txtDesktopIcon, "&Add %1 to the desktop"},
    {&txtInstallPath, "Install &path:"},
    {&txtBrowse, "B&rowse..."},
    {&txtProxyIntro,
     "Check whether your LAN or ISP use a proxy/firewall for security purposes when "
     "connecting to the Internet. If so, enter the address and port number of the HTTP proxy "
     "below."},
    {&txtProxyNote,
     "Note: If you haven't set up a proxy for your browser, you shouldn't need to do so here."},
    {&txtAddress, "Address:"},
    {&txtPort, "Port:"},
    {&txtHttpProxy, "&HTTP proxy:"},
    {&txtCountryOther, "Other"},
};

// These ASCII names serve twice. They are converted into txtCountries for display, and used as
// they are as countryTable's match names, whose static storage outlives the catalogue.
const char* const kCountryNames[kCountryCount] = {
    "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antigua", "Argentina", "Armenia", "Aruba", "Ascension Island", "Australia",
    "Australian Antarctic Territory", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados", "Barbuda", "Belarus", "Belgium", "Belize", "Benin", "Bermuda",
    "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil",
    "British Virgin Islands", "Brunei", "Bulgaria", "Burkina Faso", "Burundi", "Cambodia",
    "Cameroon", "Canada", "Cape Verde Islands", "Cayman Islands", "Central African Republic",
    "Chad", "Chile", "China", "Christmas Island", "Cocos-Keeling Islands", "Colombia",
    "Comoros", "Congo", "Cook Islands", "Costa Rica", "Croatia", "Cuba", "Cyprus",
    "Czech Republic", "Denmark", "Diego Garcia", "Djibouti", "Dominica", "Dominican Republic",
    "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia",
    "Faeroe Islands", "Falkland Islands", "Fiji Islands", "Finland", "France",
    "French Antilles", "French Guiana", "French Polynesia", "Gabon", "Gambia", "Georgia",
    "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam",
    "Guantanamo Bay", "Guatemala", "Guinea-Bissau", "Guinea", "Guyana", "Haiti", "Honduras",
    "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland",
    "Israel", "Italy", "Ivory Coast", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya",
    "Kiribati Republic", "Korea (North)", "Korea (Republic of)", "Kuwait", "Kyrgyz Republic",
    "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali",
    "Malta", "Marshall Islands", "Martinique", "Mauritania", "Mauritius", "Mayotte Island",
    "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco",
    "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands", "Netherlands Antilles",
    "Nevis", "New Caledonia", "New Zealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "Norfolk Island", "Norway", "Oman", "Pakistan", "Palau", "Panama", "Papua New Guinea",
    "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Puerto Rico", "Qatar",
    "Reunion Island", "Romania", "Rota Island", "Russia", "Rwanda", "Saint Lucia",
    "Saipan Island", "San Marino", "Sao Tome and Principe", "Saudi Arabia", "Senegal Republic",
    "Seychelle Islands", "Sierra Leone", "Singapore", "Slovakia", "Slovenia", "Solomon Islands",
    "Somalia", "South Africa", "Spain", "Sri Lanka", "St. Helena", "St. Kitts",
    "St. Pierre and Miquelon", "St. Vincent and the Grenadines", "Sudan", "Suriname",
    "Swaziland", "Sweden", "Switzerland", "Syria", "Taiwan, Republic of China", "Tajikistan",
    "Tanzania", "Thailand", "Tinian Island", "Togo", "Tokelau", "Tonga", "Trinidad and Tobago",
    "Tunisia", "Turkey", "Turkmenistan", "Turks and Caicos Islands", "Tuvalu", "Uganda",
    "Ukraine", "United Arab Emirates", "United Kingdom", "United States of America",
    "United States Virgin Islands", "Uruguay", "Uzbekistan", "Vanuatu", "Vatican City",
    "Venezuela", "Vietnam", "Wallis and Futuna Islands", "Western Samoa", "Yemen", "Yugoslavia",
    "Zaire", "Zambia", "Zimbabwe",
};

// Progress, completion, error and menu texts. fillCountryTable() reads none of them, so this group
// can be built after it.
const CatalogueItem kGroup2[] = {
    {&txtFindMenu, "&Phone Numbers..."},
    {&txtForMenu, "For &Phone Numbers..."},
    {&txtFindHelp, "Find telephone numbers"},
    {&txtInstallationTitle, "%1 Installation"},
    {&txtInstalling, "Installing..."},
    {&txtInsufficientSpace, "Insufficient free drive space to complete installation."},
    {&txtModifyingRegistry, "Modifying registry..."},
    {&txtAddingFindMenu, "Adding to find menu..."},
    {&txtSetupComplete, "Setup complete..."},
    {&txtInstallFailed, "Installation failed - %1."},
    {&txtInstallComplete,
     "Installation complete. To start %1, go to the\r\nStart | %2 menu and select %3."},
    {&txtMenuFind, "Find"},
    {&txtMenuSearch, "Search"},
    {&txtUncompressing, "Uncompressing %1..."},
    {&txtSearchSuffix, "%1 Search"},
    {&txtUnknownError, "Unknown error"},
    {&txtCannotCreateDir, "Unable to create destination directory"},
    {&txtCannotCopy, "Unable to copy %1"},
    {&txtCannotCopyInUse,
     "Unable to copy %1. Ensure that all instances of %2 are closed. If %2 isn't running, we "
     "recommend a reboot before installing"},
    {&txtCannotUpdateRegistry, "Unable to update registry"},
    {&txtProductName, "PhoneMossel"},
    {&txtSetupDamaged, "The setup file is damaged. Please download %1 setup again."},
};

// Wizard button labels and the question asked before cancelling.
const CatalogueItem kGroup3[] = {
    {&txtBack, "< &Back"},
    {&txtNext, "&Next >"},
    {&txtFinish, "Finish"},
    {&txtCancel, "Cancel"},
    {&txtConfirmCancel, "Are you sure you wish to cancel the installation?"},
};

// The uninstaller's texts. Their %1 and %2 markers are filled in by the code that shows them.
const CatalogueItem kGroup4[] = {
    {&txtUninstallTitle, "%1 Uninstall"},
    {&txtUninstallConfirm,
     "Are you sure you want to completely remove %1 from %2 and all of its components?"},
    {&txtUninstallNoDirectory,
     "No installation directory was given, so %1 cannot be removed. Please remove it from "
     "Add/Remove Programs in the Control Panel."},
    {&txtUninstallNotInstalled, "%1 is not installed in %2. Nothing was removed."},
    {&txtUninstallComplete,
     "%1 was removed from your computer. The remaining files will be deleted when you next "
     "restart Windows."},
    {&txtUninstallIncomplete,
     "%1 was removed, but some of its files could not be deleted. Please delete %2 by hand."},
};

// Builds every item of a group in table order. N comes from the array's type, so a row added to a
// table needs no hand-kept count.
template <size_t N>
void buildGroup(const CatalogueItem (&group)[N]) {
    for (const CatalogueItem& item : group) item.entry->build(item.literal);
}

template <size_t N>
void releaseGroup(const CatalogueItem (&group)[N]) {
    // i-- > 0 tests before it decrements, so the loop visits N-1 down to 0 and stops there without
    // using the wrapped value. An empty group does nothing.
    for (size_t i = N; i-- > 0;) group[i].entry->release();
}

// Points every countryTable row at texts built earlier. It copies pointers, not characters, so it
// must follow the build of txtCountryOther and txtCountries, and each row stays valid only as long
// as those strings do.
void fillCountryTable() {
    // Row 0 matches the plain word "Other" and shows its converted form.
    countryTable[0].matchName = "Other";
    countryTable[0].displayName = txtCountryOther.text;
    // Example: kCountryNames[0] fills row 1. The entry "United States of America" keeps its long
    // converted name for display but is matched as "United States".
    for (int i = 0; i < kCountryCount; ++i) {
        const char* name = kCountryNames[i];
        // The locale calls it by its short name.
        countryTable[i + 1].matchName =
            lstrcmpA(name, "United States of America") == 0 ? "United States" : name;
        countryTable[i + 1].displayName = txtCountries[i].text;
    }
}

// Built by the process's static initialisation, before start() runs.
struct CatalogueLifetime {
    // The strings above are defined earlier in this file, so their own initialisation has finished
    // before this constructor runs. Destruction runs in reverse order, so releaseCatalogue() runs
    // while they still exist.
    CatalogueLifetime() { buildCatalogue(); }
    ~CatalogueLifetime() { releaseCatalogue(); }
} catalogueLifetime;

}  // namespace

// Order matters: group 1 and the country names come before fillCountryTable(), which copies their
// pointers, and groups 2 to 4 come after it. Calling this again rebuilds every string, freeing the
// old buffers, and then refills countryTable with the new pointers.
void buildCatalogue() {
    buildGroup(kGroup1);
    for (int i = 0; i < kCountryCount; ++i) txtCountries[i].build(kCountryNames[i]);
    fillCountryTable();
    buildGroup(kGroup2);
    buildGroup(kGroup3);
    buildGroup(kGroup4);
}

// Frees every built string and leaves each at emptyText. countryTable is not cleared, so its
// display names are stale afterwards. A second call frees nothing, because release() skips
// emptyText.
void releaseCatalogue() {
    for (int i = kCountryCount; i-- > 0;) txtCountries[i].release();
    releaseGroup(kGroup1);
    releaseGroup(kGroup2);
    releaseGroup(kGroup3);
    releaseGroup(kGroup4);
}
