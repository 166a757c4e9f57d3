/*
 * Defines the registry paths and panel colour the wizard tests share, and the page fixture's
 * methods. The constructor clears the family and browser keys and the proxy values and registers
 * an Internet Explorer path. runSetupPages builds the five pages over one set of choices, adds
 * them to a sheet in order and runs the sheet under the test's script.
 */
#include "tests/wizard/environment.h"

#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

const char kIeSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char kIeAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
const char kNetscapeProxy[] = "Software\\Netscape\\Netscape Navigator\\Proxy Information";
const char kWindowsNtKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const COLORREF kPanelColour = 0xEFD7FF;

// The body runs only after every SavedKey and SavedValue member is constructed, so those members
// exist before any key is removed or set.
PageEnvironment::PageEnvironment() : picture(makeWizardBitmap()) {
    family.remove();
    netscape.remove();
    netscapeMarkup.remove();
    deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable");
    deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyServer");
    setString(HKEY_LOCAL_MACHINE, kIeAppPath, "", "C:\\Program Files\\Internet Explorer\\iexplore.exe");
}

PageEnvironment::~PageEnvironment() {
    if (picture) DeleteObject(picture);
}

SetupChoices& PageEnvironment::loaded() {
    loadDefaultChoices(*context, choices);
    return choices;
}

// The context is set before loading, and choices refers to plan.choices, so loaded() fills the
// plan's own choices.
InstallPlan& PageEnvironment::loadedPlan() {
    plan.context = context.get();
    loaded();
    return plan;
}

INT_PTR PageEnvironment::runSetupPages(const std::function<void(WizardDriver&)>& script) {
    LicencePage licence(picture, kPanelColour);
    NoticePage notice(*context, picture, kPanelColour);
    // loaded() and loadedPlan() each reload into the same plan.choices, so every page edits one
    // object, last loaded at the proxy page's construction.
    UserDetailsPage details(*context, picture, kPanelColour, loaded());
    InstallOptionsPage options(picture, kPanelColour, loadedPlan());
    ProxyPage proxy(picture, kPanelColour, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    // The array's order is the order the sheet shows the pages.
    WizardPage* pages[] = {&licence, &notice, &details, &options, &proxy};
    for (WizardPage* page : pages) sheet.addPage(page);
    return runWizard(sheet, script);
}

void setIeProxy(DWORD enable, const char* server) {
    setBinary(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable", &enable, sizeof enable);
    setString(HKEY_CURRENT_USER, kIeSettings, "ProxyServer", server);
}
