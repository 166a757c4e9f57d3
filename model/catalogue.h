// The message catalogue: every text the installer shows or writes for the user, built once
// before start() runs and released after it returns.
#pragma once

// A text in `codePage` on the heap (heapFree), characters it cannot represent given as "*";
// null when the heap is exhausted.
char* narrowed(const wchar_t* wide, unsigned codePage);

// A catalogue text: a Windows-1252 literal converted into the ANSI code page, on the heap. It
// reads "" after it is released or when the heap was exhausted. Before its first build it is
// null: the catalogue is built by the process's static initialisation, before any code that
// reads it runs, and entries that start as zero take no room in the program file.
class SetupString {
public:
    constexpr SetupString() = default;
    SetupString(const SetupString&) = delete;
    SetupString& operator=(const SetupString&) = delete;

    // Converts the literal from `sourceCodePage`; characters the ANSI code page cannot show
    // become "*". Without that code page every byte from 0x80 up becomes "*". When the heap
    // is exhausted the text stays "".
    void build(const char* literal, unsigned sourceCodePage = 1252);
    void release();
    const char* text() const { return text_; }

private:
    char* text_ = nullptr;
    static char emptyText[1];
};

// Group 1: wizard pages and countries.
extern SetupString txtLicence, txtLicenceLabel, txtYes, txtNo, txtNoticeOldVersions,
    txtPathNotAccessible,
    txtLowSpaceContinue, txtProxyTypeNone, txtProxyTypeCern, txtProxyTypeSocks,
    txtProxyDiffers, txtProxyIncomplete, txtUserDetailsHeading,
    txtFullName, txtCompanyName, txtEmail, txtZipCode, txtCountry, txtMailingLists,
    txtListWeekly, txtListBestOf, txtListAnnounce, txtDesktopIcon, txtInstallPath, txtBrowse,
    txtProxyIntro, txtProxyNote, txtAddress, txtPort, txtHttpProxy, txtCountryOther,
    txtPathTooLong;  // %1: the longest install path the installed file names leave room for
enum { kCountryCount = 236, kCountryRows = kCountryCount + 1 };
extern SetupString txtCountries[kCountryCount];

// Group 2: installation and product texts.
extern SetupString txtFindMenu, txtForMenu, txtFindHelp, txtInstallationTitle, txtInstalling,
    txtInsufficientSpace, txtModifyingRegistry, txtAddingFindMenu, txtSetupComplete,
    txtInstallFailed, txtInstallComplete, txtMenuFind, txtMenuSearch, txtUncompressing,
    txtSearchSuffix, txtUnknownError, txtCannotCreateDir, txtCannotCopy, txtCannotCopyInUse,
    txtCannotUpdateRegistry, txtProductName, txtNotPutBack;

// Group 3: wizard buttons.
extern SetupString txtBack, txtNext, txtFinish, txtCancel, txtConfirmCancel;

// Group 4: the uninstaller.
extern SetupString txtUninstallTitle, txtUninstallConfirm, txtUninstallNoDirectory,
    txtUninstallNotInstalled, txtUninstallComplete, txtUninstallIncomplete,
    txtUninstallNotRegistered;
// Group 5: unattended installation and its log.
extern SetupString txtBadCommandLine, txtInstallingTo, txtInstallSucceeded, txtLowSpaceStop,
    txtLogNotWritable, txtSystemError;
// Group 6: a second installation (another setup, an earlier version, a program in use).
extern SetupString txtAnotherSetup, txtDowngradeQuestion, txtDowngradeRefused, txtInUseRetry,
    txtInUseStop, txtAnotherProgram, txtThatProgram, txtAskingToClose;
// Group 7: a run stopped from outside, found at the next start.
extern SetupString txtInterruptedUndone, txtInterruptedDamaged, txtInterruptedNewer,
    txtInterruptedForeign;
// Group 8: what the user typed, refused with the reason.
extern SetupString txtPathIsDriveRoot, txtFieldTooLong, txtFieldNotOneLine, txtProxyAddressName,
    txtProxyPortInvalid, txtCopyNoSpace, txtCopyAccessDenied, txtPresetUnreadable,
    txtPresetRefused, txtPresetNotASetting, txtPresetUnknownKey, txtPresetBadValue,
    txtPresetNotSaved, txtPathOutsideCodePage, txtFieldOutsideCodePage;

struct CountryEntry {
    const char* matchName;    // plain English name, compared with the locale's country
    const char* displayName;  // the catalogue text shown in the country box
};
// Row 0 is "Other"; rows 1..236 the countries in stored order.
extern CountryEntry countryTable[kCountryRows];

// Builds and releases the whole catalogue in its documented order. Called by the process's
// static initialisation and clean-up; exposed for tests.
void buildCatalogue();
void releaseCatalogue();
