// Browser proxy detection, the proxy store and the proxy page.
#include "tests/wizard/environment.h"

#include <commctrl.h>

#include <string>

#include "wizard/proxy_page.h"
#include "wizard/wizard.h"

namespace {

enum { kLabel = 802, kType = 803, kAddressLabel = 804, kServer = 805, kPortLabel = 806, kPort = 807 };

const char kIncomplete[] =
    "The HTTP proxy settings are incomplete. If you choose any selection other than \"None\" then "
    "you must provide both a host and a port.";
const char kDiffers[] =
    "The proxy settings you have selected appear to be different from the settings used by your "
    "web browser.\r\n\r\nDo you want to continue anyway?";

class ProxyDetection : public PageEnvironment {};
class ProxyPageUi : public PageEnvironment {};

struct Expected {
    bool known;
    int type;
    const char* server;
    int port;
};

void expectRow(const SetupChoices& choices, const Expected& e) {
    EXPECT_EQ(choices.browser.known != 0, e.known);
    EXPECT_EQ(choices.proxies[0].type, e.type);
    EXPECT_STREQ(choices.proxies[0].server, e.server);
    EXPECT_EQ(choices.proxies[0].port, e.port);
    if (e.known) {
        EXPECT_EQ(choices.browser.type, e.type);
        EXPECT_STREQ(choices.browser.server, e.server);
        EXPECT_EQ(choices.browser.port, e.port);
    }
}

void storeHttp(DWORD type, const char* server, DWORD port) {
    setDword(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", type);
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyServer", server);
    setDword(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", port);
}

}  // namespace

TEST_F(ProxyDetection, InternetExplorerLists) {
    struct Case {
        DWORD enable;
        const char* list;
        Expected expected;
    } cases[] = {
        {1, "http=Gate:8080;ftp=f:21", {true, 1, "gate", 8080}},
        {1, "Gate:3128", {true, 1, "gate", 3128}},
        {1, "ftp=a:1;http=web://b:2", {true, 1, "b", 2}},
        {1, "http=b", {true, 1, "b", -1}},
        {0, "http=Gate:8080", {true, 0, "gate", 8080}},
        // Nothing usable from Internet Explorer: the installed browser answers, with no proxy.
        {1, "socks=s:1080", {true, 0, "", -1}},
        {1, "http=:8080", {true, 0, "", -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        choices.proxies[0].type = 0;
        choices.proxies[0].server[0] = '\0';
        choices.proxies[0].port = -1;
        setIeProxy(c.enable, c.list);
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        expectRow(choices, c.expected);
    }
}

TEST_F(ProxyDetection, NetscapeWhenInternetExplorerHasNothing) {
    setIeProxy(1, "socks=s:1080");
    setString(HKEY_CURRENT_USER, kNetscapeProxy, "HTTP_Proxy", "NetGate");
    setDword(HKEY_CURRENT_USER, kNetscapeProxy, "HTTP_ProxyPort", 8081);
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 1, "NetGate", 8081});
}

TEST_F(ProxyDetection, ProxyEnableStoredAsDwordIsNotInternetExplorers) {
    setDword(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable", 1);
    setString(HKEY_CURRENT_USER, kIeSettings, "ProxyServer", "http=gate:8080");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 0, "", -1});
}

TEST_F(ProxyDetection, NoBrowserAtAll) {
    ieAppPath.remove();
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 0, "", -1});
    // Netscape's file type alone counts as an installed browser.
    setString(HKEY_CLASSES_ROOT, "NetscapeMarkup\\shell\\open\\command", "", "netscape.exe %1");
    ProxyPage again(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 0, "", -1});
}

TEST_F(ProxyDetection, StoredSettingsWinOverTheBrowser) {
    setIeProxy(1, "http=gate:8080");
    storeHttp(2, "Stored", 99);
    {
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        expectRow(choices, {false, 2, "Stored", 99});
    }
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPUseProxy", "1");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 2, "Stored", 99});
    // A stored type of another kind is not taken over: the enabled type stands.
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", "2");
    ProxyPage typed(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 1, "Stored", 99});
}

TEST_F(ProxyDetection, SaveStoresActiveRowsOnly) {
    loaded();  // the rows and their protocols, HTTP first and FTP second
    choices.proxies[0] = {1, "HTTP", 802, 3, 2, "host", 3128};
    choices.proxies[1].type = 1;  // inactive: not stored
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPUseProxy", "1");
    EXPECT_TRUE(saveProxySettings(choices.proxies, kProxyRowCount));
    DWORD type = 0, port = 0;
    std::string server;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", &type));
    EXPECT_EQ(type, 2u);
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyServer", &server));
    EXPECT_EQ(server, "host");
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", &port));
    EXPECT_EQ(port, 3128u);
    EXPECT_TRUE(valuePresent(HKEY_CURRENT_USER, kUpdatesPath, "HTTPUseProxy"));  // kept for HTTP
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, kUpdatesPath, "FTPProxyType"));

    choices.proxies[0].port = -1;
    choices.proxies[1].active = 1;
    setString(HKEY_CURRENT_USER, kUpdatesPath, "FTPUseProxy", "1");
    EXPECT_TRUE(saveProxySettings(choices.proxies, kProxyRowCount));
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", &port));
    EXPECT_EQ(port, 0xFFFFFFFFu);
    EXPECT_TRUE(valuePresent(HKEY_CURRENT_USER, kUpdatesPath, "FTPProxyType"));
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, kUpdatesPath, "FTPUseProxy"));
}

namespace {

// Runs a sheet of the proxy page alone (its Finish is the page's own check).
INT_PTR runProxyPage(ProxyPage& page, const std::function<void(WizardDriver&)>& script) {
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&page);
    return runWizard(sheet, script);
}

void storedRow(DWORD* type, std::string* server, DWORD* port) {
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", type));
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyServer", server));
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", port));
}

}  // namespace

TEST_F(ProxyPageUi, NoProxyAnywhereShowsNoneAndStoresNone) {
    ieAppPath.remove();
    ProxyPage page(picture, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(kType));
        EXPECT_EQ(d.controlText(kLabel), "&HTTP proxy:");
        EXPECT_EQ(d.controlText(kAddressLabel), "&Address:");
        EXPECT_EQ(d.controlText(kPortLabel), "&Port:");
        ASSERT_EQ(d.comboCount(kType), 3);
        EXPECT_EQ(d.comboEntry(kType, 0), "None");
        EXPECT_EQ(d.comboEntry(kType, 1), "CERN");
        EXPECT_EQ(d.comboEntry(kType, 2), "SOCKS");
        EXPECT_EQ(d.comboSelection(kType), 0);
        EXPECT_EQ(d.controlText(kServer), "");
        EXPECT_EQ(d.controlText(kPort), "");
        EXPECT_FALSE(d.controlEnabled(kServer));
        EXPECT_FALSE(d.controlEnabled(kPort));
        // The row's layout: label, box after it; "Port:" ends where the port field begins and
        // the address field ends 16 units before "Port:".
        // Widths are the texts' in the labels' own font, in the page's dialog units.
        int lw = d.textUnits(kLabel, "&HTTP proxy:", false);
        int aw = d.textUnits(kAddressLabel, "&Address:", false) + 3;
        int pw = d.textUnits(kPortLabel, "&Port:", false) + 3;
        RECT label = d.controlPixels(kLabel), box = d.controlPixels(kType);
        RECT server = d.controlPixels(kServer), portLabel = d.controlPixels(kPortLabel);
        EXPECT_EQ(label.right - label.left, d.pagePixels(lw));
        EXPECT_EQ(box.left, d.pageLeft(lw + 92));
        EXPECT_EQ(box.right - box.left, d.pageWidth(lw + 92, 70));
        EXPECT_EQ(server.left, d.pageLeft(aw + 92));
        EXPECT_EQ(server.right - server.left, d.pageWidth(aw + 92, 156 - (aw + pw + 16)));
        EXPECT_EQ(portLabel.left, d.pageLeft(248 - pw));
        EXPECT_EQ(portLabel.right, d.pageLeft(248));
        d.screenshot("proxy_none");
        d.selectComboEntry(kType, 1);
        EXPECT_TRUE(d.controlEnabled(kServer));
        EXPECT_TRUE(d.controlEnabled(kPort));
        d.setControlText(kServer, "typed");
        d.selectComboEntry(kType, 0);
        EXPECT_FALSE(d.controlEnabled(kServer));
        EXPECT_EQ(d.controlText(kServer), "typed");  // the text stays
        d.setControlText(kServer, "");
        d.press(PSBTN_FINISH);
        EXPECT_FALSE(d.messageBoxShowing());
    });
    EXPECT_GT(result, 0);
    EXPECT_TRUE(saveProxySettings(choices.proxies, kProxyRowCount));
    DWORD type = 9, port = 0;
    std::string server = "x";
    storedRow(&type, &server, &port);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(server, "");
    EXPECT_EQ(port, 0xFFFFFFFFu);
}

TEST_F(ProxyPageUi, IncompleteProxyStaysAndEmptyOneCountsAsNone) {
    ieAppPath.remove();
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        HWND current = d.waitForPage(kType);
        ASSERT_TRUE(current);
        d.selectComboEntry(kType, 1);
        d.setControlText(kServer, "gate");
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kIncomplete);
        EXPECT_TRUE(GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO));
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), current);
        // A port alone is just as incomplete.
        d.setControlText(kServer, "");
        d.setControlText(kPort, "8080");
        d.press(PSBTN_FINISH);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kIncomplete);
        d.answer(box, IDOK);
        // SOCKS with neither: finishes, stored as none.
        d.selectComboEntry(kType, 2);
        d.setControlText(kPort, "");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxies[0].type, 0);
    saveProxySettings(choices.proxies, kProxyRowCount);
    DWORD type = 9, port = 0;
    std::string server;
    storedRow(&type, &server, &port);
    EXPECT_EQ(type, 0u);
}

TEST_F(ProxyPageUi, LettersInThePortReadAsZero) {
    ieAppPath.remove();
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(kType));
        d.selectComboEntry(kType, 2);
        d.setControlText(kServer, "socks.example");
        d.setControlText(kPort, "abc");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxies[0].type, 2);
    EXPECT_STREQ(choices.proxies[0].server, "socks.example");
    EXPECT_EQ(choices.proxies[0].port, 0);
}

TEST_F(ProxyPageUi, DifferenceFromTheBrowserIsQuestioned) {
    setIeProxy(1, "http=gate:8080");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        HWND current = d.waitForPage(kType);
        ASSERT_TRUE(current);
        EXPECT_EQ(d.comboSelection(kType), 1);
        EXPECT_EQ(d.controlText(kServer), "gate");
        EXPECT_EQ(d.controlText(kPort), "8080");
        EXPECT_TRUE(d.controlEnabled(kServer));
        d.setControlText(kServer, "Gate");  // only the case differs
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kDiffers);
        d.answer(box, IDNO);
        EXPECT_EQ(d.currentPage(), current);
        // Yes finishes with the user's values, without the completeness check.
        d.setControlText(kPort, "");
        d.press(PSBTN_FINISH);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kDiffers);
        d.answer(box, IDYES);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxies[0].type, 1);
    EXPECT_STREQ(choices.proxies[0].server, "Gate");
    EXPECT_EQ(choices.proxies[0].port, -1);
}

TEST_F(ProxyPageUi, BrowserWithoutProxyQuestionsAChosenProxy) {
    ProxyPage page(nullptr, 0xEFD7FF, loaded());  // Internet Explorer installed, no proxy
    ASSERT_TRUE(choices.browser.known);
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(kType));
        d.selectComboEntry(kType, 1);
        d.setControlText(kServer, "gate");
        d.setControlText(kPort, "80");
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kDiffers);
        d.answer(box, IDYES);
    });
    EXPECT_GT(result, 0);
}

TEST_F(ProxyPageUi, StoredSettingsAreNeverQuestioned) {
    setIeProxy(1, "http=gate:8080");
    storeHttp(1, "stored", 3128);
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(kType));
        EXPECT_EQ(d.controlText(kServer), "stored");
        EXPECT_EQ(d.controlText(kPort), "3128");
        d.selectComboEntry(kType, 2);
        d.setControlText(kServer, "other");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxies[0].type, 2);
    EXPECT_STREQ(choices.proxies[0].server, "other");
}
