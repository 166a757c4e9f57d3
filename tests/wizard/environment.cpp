#include "tests/wizard/environment.h"

const char kIeSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char kIeAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
const char kNetscapeProxy[] = "Software\\Netscape\\Netscape Navigator\\Proxy Information";
const char kWindowsNtKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";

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

InstallPlan& PageEnvironment::loadedPlan() {
    plan.context = context.get();
    loaded();
    return plan;
}

void setIeProxy(DWORD enable, const char* server) {
    setBinary(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable", &enable, sizeof enable);
    setString(HKEY_CURRENT_USER, kIeSettings, "ProxyServer", server);
}
