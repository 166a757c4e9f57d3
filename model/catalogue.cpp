#include "model/catalogue.h"

#include <windows.h>

#include "model/catalogue_texts.h"
#include "model/packed_texts.h"
#include "support/owners.h"
#include "support/text.h"

// The catalogue's texts, SZDD-compressed by the build (catalogue_texts.cpp, catalogue_texts.inc).
extern const unsigned char kPackedTexts[];
extern const unsigned kPackedTextsSize;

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

char SetupString::emptyText[1] = {0};

void SetupString::build(const char* literal, unsigned sourceCodePage) {
    release();
    int n = MultiByteToWideChar(sourceCodePage, 0, literal, -1, nullptr, 0);
    if (n != 0) {
        HeapBlock<WCHAR> wide(static_cast<WCHAR*>(heapAlloc(2 * n + 2)));
        if (!wide.get()) return;
        MultiByteToWideChar(sourceCodePage, 0, literal, -1, wide.get(), n + 1);
        wide.get()[n] = 0;
        char* converted = narrowed(wide.get(), CP_ACP);
        if (converted) text_ = converted;
        return;
    }
    // The source code page is missing: keep ASCII, mark everything else.
    size_t length = lstrlenA(literal);
    char* copy = static_cast<char*>(heapAlloc(length + 1));
    if (!copy) return;
    for (size_t i = 0; i < length; ++i)
        copy[i] = (static_cast<unsigned char>(literal[i]) & 0x80) ? '*' : literal[i];
    text_ = copy;
}

void SetupString::release() {
    if (text_ != emptyText) heapFree(text_);
    text_ = emptyText;
}

SetupString txtLicence, txtLicenceLabel, txtYes, txtNo, txtNoticeOldVersions,
    txtPathNotAccessible,
    txtLowSpaceContinue, txtProxyTypeNone, txtProxyTypeCern, txtProxyTypeSocks,
    txtProxyDiffers, txtProxyIncomplete, txtUserDetailsHeading,
    txtFullName, txtCompanyName, txtEmail, txtZipCode, txtCountry, txtMailingLists,
    txtListWeekly, txtListBestOf, txtListAnnounce, txtDesktopIcon, txtInstallPath, txtBrowse,
    txtProxyIntro, txtProxyNote, txtAddress, txtPort, txtHttpProxy, txtCountryOther,
    txtPathTooLong;
SetupString txtCountries[kCountryCount];
SetupString txtFindMenu, txtForMenu, txtFindHelp, txtInstallationTitle, txtInstalling,
    txtInsufficientSpace, txtModifyingRegistry, txtAddingFindMenu, txtSetupComplete,
    txtInstallFailed, txtInstallComplete, txtMenuFind, txtMenuSearch, txtUncompressing,
    txtSearchSuffix, txtUnknownError, txtCannotCreateDir, txtCannotCopy, txtCannotCopyInUse,
    txtCannotUpdateRegistry, txtProductName, txtNotPutBack;
SetupString txtBack, txtNext, txtFinish, txtCancel, txtConfirmCancel;
SetupString txtUninstallTitle, txtUninstallConfirm, txtUninstallNoDirectory,
    txtUninstallNotInstalled, txtUninstallComplete, txtUninstallIncomplete,
    txtUninstallNotRegistered;
SetupString txtBadCommandLine, txtInstallingTo, txtInstallSucceeded, txtLowSpaceStop,
    txtLogNotWritable, txtSystemError;
SetupString txtAnotherSetup, txtDowngradeQuestion, txtDowngradeRefused, txtInUseRetry,
    txtInUseStop, txtAnotherProgram, txtThatProgram, txtAskingToClose;
SetupString txtInterruptedUndone, txtInterruptedDamaged, txtInterruptedNewer,
    txtInterruptedForeign;
SetupString txtPathIsDriveRoot, txtFieldTooLong, txtFieldNotOneLine, txtProxyAddressName,
    txtProxyPortInvalid, txtCopyNoSpace, txtCopyAccessDenied, txtPresetUnreadable,
    txtPresetRefused, txtPresetNotASetting, txtPresetUnknownKey, txtPresetBadValue,
    txtPresetNotSaved, txtPathOutsideCodePage, txtFieldOutsideCodePage;

CountryEntry countryTable[kCountryRows];

namespace {

// The named texts in the order of catalogue_texts.inc, which is also the order of their
// literals in the packed texts.
#define CATALOGUE_TEXT(entry, literal) &entry,
SetupString* const kNamedTexts[] = {
#include "model/catalogue_texts.inc"
};
#undef CATALOGUE_TEXT
enum { kNamedCount = sizeof kNamedTexts / sizeof kNamedTexts[0] };

// The expanded texts: the licence, the country names, then the named texts, each ending in
// a NUL.
char* expandedTexts = nullptr;
const char* countryNames[kCountryCount];
const char* namedSources[kNamedCount];

// Expands them and points the source lists into them; false (every text "") when the packed
// texts are damaged or the memory is short.
bool expandTexts(const char** licence) {
    static const char kNone[] = "";
    *licence = kNone;
    for (const char*& name : countryNames) name = kNone;
    for (const char*& source : namedSources) source = kNone;
    uint32_t length = 0;
    if (!packedTextsLength(kPackedTexts, kPackedTextsSize, &length)) return false;
    expandedTexts = static_cast<char*>(heapAlloc(length + 1));
    if (!expandedTexts) return false;
    if (!expandPackedTexts(kPackedTexts, kPackedTextsSize, expandedTexts, length + 1)) {
        heapFree(expandedTexts);
        expandedTexts = nullptr;
        return false;
    }
    // Each text ends at its NUL; a list cut short leaves the rest "".
    const char* const end = expandedTexts + length;
    const char* next = expandedTexts;
    auto take = [&](const char** text) {
        if (const char* found = nextText(&next, end)) *text = found;
    };
    take(licence);
    for (const char*& name : countryNames) take(&name);
    for (const char*& source : namedSources) take(&source);
    return true;
}

void fillCountryTable() {
    countryTable[0].matchName = "Other";
    countryTable[0].displayName = txtCountryOther.text();
    for (int i = 0; i < kCountryCount; ++i) {
        const char* name = countryNames[i];
        // The locale calls it by its short name.
        countryTable[i + 1].matchName =
            lstrcmpiA(name, "United States of America") == 0 ? "United States" : name;
        countryTable[i + 1].displayName = txtCountries[i].text();
    }
}

// Built by the process's static initialisation, before start() runs, and kept to the end:
// the process's heap goes with it, so releasing it at exit would be work for nothing.
struct CatalogueLifetime {
    CatalogueLifetime() { buildCatalogue(); }
} catalogueLifetime;

}  // namespace

void buildCatalogue() {
    const char* licence;
    expandTexts(&licence);
    txtLicence.build(licence);
    for (int i = 0; i < kNamedCount; ++i) kNamedTexts[i]->build(namedSources[i]);
    for (int i = 0; i < kCountryCount; ++i) txtCountries[i].build(countryNames[i]);
    fillCountryTable();
}

void releaseCatalogue() {
    for (int i = kCountryCount; i-- > 0;) txtCountries[i].release();
    for (int i = kNamedCount; i-- > 0;) kNamedTexts[i]->release();
    txtLicence.release();
    for (const char*& name : countryNames) name = "";
    for (const char*& source : namedSources) source = "";
    heapFree(expandedTexts);
    expandedTexts = nullptr;
}
