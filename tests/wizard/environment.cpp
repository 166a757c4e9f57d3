#include "tests/wizard/environment.h"

const char kIeSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char kIeAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
const char kNetscapeProxy[] = "Software\\Netscape\\Netscape Navigator\\Proxy Information";
const char kWindowsNtKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";

namespace {
// The table as compiled in, before any test changed it.
ProxySetting initialRows[kProxyRowCount];
const bool rowsSaved = (memcpy(initialRows, proxyTable, sizeof proxyTable), true);
}  // namespace

PageEnvironment::PageEnvironment() : picture(makeWizardBitmap()) {
    (void)rowsSaved;
    memcpy(proxyTable, initialRows, sizeof proxyTable);
    family.remove();
    netscape.remove();
    netscapeMarkup.remove();
    deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable");
    deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyServer");
    setString(HKEY_LOCAL_MACHINE, kIeAppPath, "", "C:\\Program Files\\Internet Explorer\\iexplore.exe");
}

PageEnvironment::~PageEnvironment() {
    if (picture) DeleteObject(picture);
    memcpy(proxyTable, initialRows, sizeof proxyTable);
}

void setIeProxy(DWORD enable, const char* server) {
    setBinary(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable", &enable, sizeof enable);
    setString(HKEY_CURRENT_USER, kIeSettings, "ProxyServer", server);
}
