#include "model/catalogue.h"

#include <windows.h>

#include "model/catalogue_texts.h"
#include "payload/szdd.h"
#include "support/text.h"

// The licence and the country names, SZDD-compressed by the build (catalogue_texts.cpp).
extern const unsigned char kPackedTexts[];
extern const unsigned kPackedTextsSize;

char SetupString::emptyText[1] = {0};

char* narrowed(const wchar_t* wide, unsigned codePage) {
    // Characters the code page lacks become "*". The UTF-8 code page refuses both the flags
    // and a default character (and needs neither): ask again without them.
    const DWORD flags = WC_COMPOSITECHECK | WC_DISCARDNS;
    DWORD used = flags;
    const char* fallback = "*";
    int m = WideCharToMultiByte(codePage, used, wide, -1, nullptr, 0, fallback, nullptr);
    if (m == 0) {
        used = 0;
        fallback = nullptr;
        m = WideCharToMultiByte(codePage, used, wide, -1, nullptr, 0, nullptr, nullptr);
    }
    char* converted = static_cast<char*>(heapAlloc(m + 1));
    if (!converted) return nullptr;
    if (m > 0) WideCharToMultiByte(codePage, used, wide, -1, converted, m + 1, fallback, nullptr);
    converted[m] = '\0';
    return converted;
}

void SetupString::build(const char* literal, unsigned sourceCodePage) {
    release();
    int n = MultiByteToWideChar(sourceCodePage, 0, literal, -1, nullptr, 0);
    if (n != 0) {
        WCHAR* wide = static_cast<WCHAR*>(heapAlloc(2 * n + 2));
        if (!wide) return;
        MultiByteToWideChar(sourceCodePage, 0, literal, -1, wide, n + 1);
        wide[n] = 0;
        char* converted = narrowed(wide, CP_ACP);
        if (converted) text = converted;
        heapFree(wide);
        return;
    }
    // The source code page is missing: keep ASCII, mark everything else.
    size_t length = lstrlenA(literal);
    char* copy = static_cast<char*>(heapAlloc(length + 1));
    if (!copy) return;
    for (size_t i = 0; i < length; ++i)
        copy[i] = (static_cast<unsigned char>(literal[i]) & 0x80) ? '*' : literal[i];
    text = copy;
}

void SetupString::release() {
    if (text != emptyText) heapFree(text);
    text = emptyText;
}

SetupString txtLicence, txtYes, txtNo, txtNoticeOldVersions, txtPathNotAccessible,
    txtLowSpaceContinue, txtProxyTypeNone, txtProxyTypeCern, txtProxyTypeSocks,
    txtProxyTypeUserAtHost, txtProxyDiffers, txtProxyIncomplete, txtUserDetailsHeading,
    txtFullName, txtCompanyName, txtEmail, txtZipCode, txtCountry, txtMailingLists,
    txtListWeekly, txtListBestOf, txtListAnnounce, txtDesktopIcon, txtInstallPath, txtBrowse,
    txtProxyIntro, txtProxyNote, txtAddress, txtPort, txtHttpProxy, txtCountryOther,
    txtPathTooLong;
SetupString txtCountries[kCountryCount];
SetupString txtFindMenu, txtForMenu, txtFindHelp, txtInstallationTitle, txtInstalling,
    txtInsufficientSpace, txtModifyingRegistry, txtAddingFindMenu, txtSetupComplete,
    txtInstallFailed, txtInstallComplete, txtMenuFind, txtMenuSearch, txtUncompressing,
    txtSearchSuffix, txtUnknownError, txtCannotCreateDir, txtCannotCopy, txtCannotCopyInUse,
    txtCannotUpdateRegistry, txtProductName, txtSetupDamaged;
SetupString txtBack, txtNext, txtFinish, txtCancel, txtConfirmCancel;
SetupString txtUninstallTitle, txtUninstallConfirm, txtUninstallNoDirectory,
    txtUninstallNotInstalled, txtUninstallComplete, txtUninstallIncomplete;
SetupString txtBadCommandLine, txtInstallingTo, txtInstallSucceeded, txtLowSpaceStop;

CountryEntry countryTable[kCountryRows];

namespace {

struct CatalogueItem {
    SetupString* entry;
    const char* literal;
};

const CatalogueItem kGroup1[] = {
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
    {&txtPathTooLong,
     "The installation path is too long. Please choose a path of at most %1 characters."},
};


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

const CatalogueItem kGroup3[] = {
    {&txtBack, "< &Back"},
    {&txtNext, "&Next >"},
    {&txtFinish, "Finish"},
    {&txtCancel, "Cancel"},
    {&txtConfirmCancel, "Are you sure you wish to cancel the installation?"},
};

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

const CatalogueItem kGroup5[] = {
    {&txtBadCommandLine,
     "The command line is not valid: %1\r\n\r\nThe switches are /SILENT or /VERYSILENT, "
     "/DIR=\"folder\", /LOG=\"file\", /NOICONS and /SUBSCRIBE=weekly,bestof,announce."},
    {&txtInstallingTo, "Installing %1 into %2"},
    {&txtInstallSucceeded, "Installation complete."},
    {&txtLowSpaceStop,
     "There is not enough free space on the drive of %1. Nothing was installed."},
};

template <size_t N>
void buildGroup(const CatalogueItem (&group)[N]) {
    for (const CatalogueItem& item : group) item.entry->build(item.literal);
}

template <size_t N>
void releaseGroup(const CatalogueItem (&group)[N]) {
    for (size_t i = N; i-- > 0;) group[i].entry->release();
}

// The expanded long texts: the licence, then the country names, each ending in a NUL.
char* expandedTexts = nullptr;
const char* countryNames[kCountryCount];

// Expands them and points countryNames into them; false (every name "") when the packed
// texts are damaged or the memory is short.
bool expandLongTexts(const char** licence) {
    static const char kNone[] = "";
    *licence = kNone;
    for (const char*& name : countryNames) name = kNone;
    uint32_t length = 0;
    if (!parseSzddHeader(kPackedTexts, kPackedTextsSize, &length)) return false;
    expandedTexts = static_cast<char*>(heapAlloc(length + 1));
    if (!expandedTexts) return false;
    uint32_t produced = 0;
    if (!expandSzddBuffer(kPackedTexts, kPackedTextsSize,
                          reinterpret_cast<unsigned char*>(expandedTexts), length, &produced) ||
        produced != length) {
        heapFree(expandedTexts);
        expandedTexts = nullptr;
        return false;
    }
    expandedTexts[length] = '\0';
    const char* end = expandedTexts + length;
    const char* next = expandedTexts;
    *licence = next;
    next += lstrlenA(next) + 1;
    for (int i = 0; i < kCountryCount && next < end; ++i) {
        countryNames[i] = next;
        next += lstrlenA(next) + 1;
    }
    return true;
}

void fillCountryTable() {
    countryTable[0].matchName = "Other";
    countryTable[0].displayName = txtCountryOther.text;
    for (int i = 0; i < kCountryCount; ++i) {
        const char* name = countryNames[i];
        // The locale calls it by its short name.
        countryTable[i + 1].matchName =
            lstrcmpA(name, "United States of America") == 0 ? "United States" : name;
        countryTable[i + 1].displayName = txtCountries[i].text;
    }
}

// Built by the process's static initialisation, before start() runs.
struct CatalogueLifetime {
    CatalogueLifetime() { buildCatalogue(); }
    ~CatalogueLifetime() { releaseCatalogue(); }
} catalogueLifetime;

}  // namespace

void buildCatalogue() {
    const char* licence;
    expandLongTexts(&licence);
    txtLicence.build(licence);
    buildGroup(kGroup1);
    for (int i = 0; i < kCountryCount; ++i) txtCountries[i].build(countryNames[i]);
    fillCountryTable();
    buildGroup(kGroup2);
    buildGroup(kGroup3);
    buildGroup(kGroup4);
    buildGroup(kGroup5);
}

void releaseCatalogue() {
    for (int i = kCountryCount; i-- > 0;) txtCountries[i].release();
    releaseGroup(kGroup1);
    txtLicence.release();
    for (const char*& name : countryNames) name = "";
    heapFree(expandedTexts);
    expandedTexts = nullptr;
    releaseGroup(kGroup2);
    releaseGroup(kGroup3);
    releaseGroup(kGroup4);
    releaseGroup(kGroup5);
}
