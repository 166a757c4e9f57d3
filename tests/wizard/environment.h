// The registry state the pages read and write, saved before each test and put back after
// it, and set to a known starting point: no family keys, no browser proxy, Internet
// Explorer installed.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <functional>

#include "actions/settings.h"
#include "model/choices.h"
#include "model/plan.h"
#include "model/proxy.h"
#include "support/system.h"
#include "tests/wizard/harness.h"

extern const char kIeSettings[];
extern const char kIeAppPath[];
extern const char kNetscapeProxy[];
extern const char kWindowsNtKey[];
extern const char kWindowsKey[];
// The pages' panel colour in the setup's five pages (runSetupPages).
extern const COLORREF kPanelColour;

class PageEnvironment : public ::testing::Test {
protected:
    PageEnvironment();
    ~PageEnvironment() override;

    // The choices the pages edit, loaded from the registry as it is at that moment.
    SetupChoices& loaded();
    // The same, in the plan the options page edits and checks.
    InstallPlan& loadedPlan();
    // Runs the setup's five real pages in their order (licence, notice, user details, install
    // options, proxy) with the wizard picture, the pages loading the choices from the registry
    // as it is now, while `script` drives them; returns the sheet's result.
    INT_PTR runSetupPages(const std::function<void(WizardDriver&)>& script);

    TestContext context;
    InstallPlan plan{};
    SetupChoices& choices = plan.choices;
    SavedKey family{HKEY_CURRENT_USER, "Software\\DodazuVoze"};
    SavedKey netscape{HKEY_CURRENT_USER, "Software\\Netscape"};
    SavedKey ieAppPath{HKEY_LOCAL_MACHINE, kIeAppPath};
    SavedKey netscapeMarkup{HKEY_CLASSES_ROOT, "NetscapeMarkup"};
    SavedValue proxyEnable{HKEY_CURRENT_USER, kIeSettings, "ProxyEnable"};
    SavedValue proxyServer{HKEY_CURRENT_USER, kIeSettings, "ProxyServer"};
    SavedValue ntOwner{HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOwner"};
    SavedValue ntOrganization{HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOrganization"};
    SavedValue owner9x{HKEY_LOCAL_MACHINE, kWindowsKey, "RegisteredOwner"};
    SavedValue organization9x{HKEY_LOCAL_MACHINE, kWindowsKey, "RegisteredOrganization"};
    SavedValue programFiles{HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir"};
    HBITMAP picture;
};

// Internet Explorer's proxy: ProxyEnable as a 4-byte binary, and the server list.
void setIeProxy(DWORD enable, const char* server);
