// Browser proxy detection, the proxy store and the proxy page.
#include "tests/wizard/environment.h"

#include <commctrl.h>

#include <string>

#include "model/proxy.h"
#include "wizard/proxy_page.h"
#include "wizard/wizard.h"

namespace {

// Exact text of the OK-only box shown when a type other than None lacks a host or a port. The
// tests compare box texts character for character, so the page's wording and this constant must
// change together.
const char kIncomplete[] =
    "The HTTP proxy settings are incomplete. If you choose any selection other than \"None\" then "
    "you must provide both a host and a port.";
// Exact text of the Yes/No question asked when a finished row differs from the browser's row. The
// \r\n\r\n splits it into two paragraphs in the box.
const char kDiffers[] =
    "The proxy settings you have selected appear to be different from the settings used by your "
    "web browser.\r\n\r\nDo you want to continue anyway?";

// Fixtures with no members of their own. ProxyDetection tests only construct a ProxyPage and read
// `choices`. ProxyPageUi tests also run the page in a sheet.
class ProxyDetection : public PageEnvironment {};
class ProxyPageUi : public PageEnvironment {};

// One expected outcome. `known` says whether a browser should be detected. `type`, `server` and
// `port` are what choices.proxy must hold and, when `known`, choices.browser as well. A port of -1
// means no port was given, as in the "http=b" case.
struct Expected {
    bool known;
    int type;
    const char* server;
    int port;
};

// choices.proxy is always compared. choices.browser is compared only when a browser is expected,
// because with none its fields carry no expectation. `known` is converted with `!= 0` because it
// is not compared as a bool.
void expectRow(const SetupChoices& choices, const Expected& e) {
    EXPECT_EQ(choices.browser.known != 0, e.known);
    EXPECT_EQ(choices.proxy.type, e.type);
    EXPECT_STREQ(choices.proxy.server, e.server);
    EXPECT_EQ(choices.proxy.port, e.port);
    if (e.known) {
        EXPECT_EQ(choices.browser.type, e.type);
        EXPECT_STREQ(choices.browser.server, e.server);
        EXPECT_EQ(choices.browser.port, e.port);
    }
}

// Writes the HTTP row of an earlier installation the way saveProxySettings stores it: DWORD type,
// string server, DWORD port.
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
    // choices.proxy is reset to None, empty and -1 before each page. Without this, a value left by
    // the previous case could satisfy the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        choices.proxy.type = 0;
        choices.proxy.server[0] = '\0';
        choices.proxy.port = -1;
        setIeProxy(c.enable, c.list);
        // Constructing the page is what runs detection and fills `choices`; no sheet is shown
        // here.
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        expectRow(choices, c.expected);
    }
}

TEST_F(ProxyDetection, NetscapeWhenInternetExplorerHasNothing) {
    // Only a SOCKS entry is in Internet Explorer's list, so the Netscape HTTP_Proxy and
    // HTTP_ProxyPort values answer instead. The host keeps its case ("NetGate"), unlike the
    // lowercased Internet Explorer hosts.
    setIeProxy(1, "socks=s:1080");
    setString(HKEY_CURRENT_USER, kNetscapeProxy, "HTTP_Proxy", "NetGate");
    setDword(HKEY_CURRENT_USER, kNetscapeProxy, "HTTP_ProxyPort", 8081);
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 1, "NetGate", 8081});
}

TEST_F(ProxyDetection, ProxyEnableStoredAsDwordIsNotInternetExplorers) {
    // A ProxyEnable written with setDword is not read as Internet Explorer's switch. The browser
    // is still found, but no proxy is taken from it.
    setDword(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable", 1);
    setString(HKEY_CURRENT_USER, kIeSettings, "ProxyServer", "http=gate:8080");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 0, "", -1});
}

TEST_F(ProxyDetection, NoBrowserAtAll) {
    // Without the Internet Explorer app path no browser is known and the row is None.
    ieAppPath.remove();
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 0, "", -1});
    // Netscape's file type alone counts as an installed browser.
    setString(HKEY_CLASSES_ROOT, "NetscapeMarkup\\shell\\open\\command", "", "netscape.exe %1");
    // With only the NetscapeMarkup open command present, a browser is known again, still with no
    // proxy.
    ProxyPage again(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {true, 0, "", -1});
}

TEST_F(ProxyDetection, StoredSettingsWinOverTheBrowser) {
    // Both a browser proxy and a stored row exist. The stored row wins, and `known` is false, so
    // the browser fields are not compared.
    setIeProxy(1, "http=gate:8080");
    storeHttp(2, "Stored", 99);
    {
        // The inner scope destroys the first page before the next one is constructed over the same
        // choices.
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        expectRow(choices, {false, 2, "Stored", 99});
    }
    // Adding HTTPUseProxy "1" beside the stored DWORD type 2 still yields type 2.
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPUseProxy", "1");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 2, "Stored", 99});
    // A stored type of another kind is not taken over: the enabled type stands.
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", "2");
    // HTTPProxyType is now a string rather than a DWORD. The stored server and port are still
    // taken, but the type comes out as 1.
    ProxyPage typed(nullptr, 0xEFD7FF, loaded());
    expectRow(choices, {false, 1, "Stored", 99});
}

// Saving writes the HTTP type, server and port, leaves HTTPUseProxy in place and writes no FTP
// values.
TEST_F(ProxyDetection, SaveStoresTheHttpRowOnly) {
    loaded();
    // loaded() is called for its setup; its result is not used in this test.
    choices.proxy = {2, "host", 3128};
    setString(HKEY_CURRENT_USER, kUpdatesPath, "HTTPUseProxy", "1");
    EXPECT_TRUE(saveProxySettings(choices.proxy));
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

    // A port of -1 (no port) is stored as the DWORD 0xFFFFFFFF, the 32-bit unsigned value of -1.
    choices.proxy.port = -1;
    EXPECT_TRUE(saveProxySettings(choices.proxy));
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", &port));
    EXPECT_EQ(port, 0xFFFFFFFFu);
}

namespace {

// Runs a sheet of the proxy page alone (its Finish is the page's own check).
INT_PTR runProxyPage(ProxyPage& page, const std::function<void(WizardDriver&)>& script) {
    // A one-page sheet, so Finish runs only this page's own check. runWizard plays the script
    // against the sheet and returns its result. The tests read a result above 0 as finished and 0
    // or below as cancelled.
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&page);
    return runWizard(sheet, script);
}

// Each read must succeed. Callers seed the outputs (type 9, server "x"), so a read that left them
// untouched would also show up in the comparisons.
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
        ASSERT_TRUE(d.waitForPage(ProxyPage::kHttpType));
        EXPECT_EQ(d.controlText(ProxyPage::kHttpLabel), "&HTTP proxy:");
        EXPECT_EQ(d.controlText(ProxyPage::kHttpAddressLabel), "&Address:");
        EXPECT_EQ(d.controlText(ProxyPage::kHttpPortLabel), "&Port:");
        // The combo index is the stored type: 0 None, 1 CERN, 2 SOCKS. These match the types
        // detected above (1 for an HTTP proxy), and the row-validation test stores exactly the
        // index selected.
        ASSERT_EQ(d.comboCount(ProxyPage::kHttpType), 3);
        EXPECT_EQ(d.comboEntry(ProxyPage::kHttpType, 0), "None");
        EXPECT_EQ(d.comboEntry(ProxyPage::kHttpType, 1), "CERN");
        EXPECT_EQ(d.comboEntry(ProxyPage::kHttpType, 2), "SOCKS");
        EXPECT_EQ(d.comboSelection(ProxyPage::kHttpType), 0);
        EXPECT_EQ(d.controlText(ProxyPage::kHttpServer), "");
        EXPECT_EQ(d.controlText(ProxyPage::kHttpPort), "");
        // With None selected, both host and port fields are disabled.
        EXPECT_FALSE(d.controlEnabled(ProxyPage::kHttpServer));
        EXPECT_FALSE(d.controlEnabled(ProxyPage::kHttpPort));
        // The row's layout: label, box after it; "Port:" ends where the port field begins and
        // the address field ends 16 units before "Port:".
        // Widths are the texts' in the labels' own font, in the page's dialog units.
        int lw = d.textUnits(ProxyPage::kHttpLabel, "&HTTP proxy:", false);
        // The 3 units added to the address and port label widths are part of the expected
        // geometry; the HTTP label gets none. Worked example with aw 40 and pw 25: the server
        // field starts at 132 and is 156-81=75 wide, so it ends at 207. "Port:" starts at
        // 248-25=223, leaving the 16-unit gap.
        int aw = d.textUnits(ProxyPage::kHttpAddressLabel, "&Address:", false) + 3;
        int pw = d.textUnits(ProxyPage::kHttpPortLabel, "&Port:", false) + 3;
        RECT label = d.controlPixels(ProxyPage::kHttpLabel), box = d.controlPixels(ProxyPage::kHttpType);
        RECT server = d.controlPixels(ProxyPage::kHttpServer), portLabel = d.controlPixels(ProxyPage::kHttpPortLabel);
        EXPECT_EQ(label.right - label.left, d.pagePixels(lw));
        EXPECT_EQ(box.left, d.pageLeft(lw + 92));
        EXPECT_EQ(box.right - box.left, d.pageWidth(lw + 92, 70));
        EXPECT_EQ(server.left, d.pageLeft(aw + 92));
        EXPECT_EQ(server.right - server.left, d.pageWidth(aw + 92, 156 - (aw + pw + 16)));
        EXPECT_EQ(portLabel.left, d.pageLeft(248 - pw));
        EXPECT_EQ(portLabel.right, d.pageLeft(248));
        d.screenshot("proxy_none");
        // Choosing CERN enables both fields. Going back to None disables them but keeps "typed",
        // so the text is emptied before Finish to check an empty stored server.
        d.selectComboEntry(ProxyPage::kHttpType, 1);
        EXPECT_TRUE(d.controlEnabled(ProxyPage::kHttpServer));
        EXPECT_TRUE(d.controlEnabled(ProxyPage::kHttpPort));
        d.setControlText(ProxyPage::kHttpServer, "typed");
        d.selectComboEntry(ProxyPage::kHttpType, 0);
        EXPECT_FALSE(d.controlEnabled(ProxyPage::kHttpServer));
        EXPECT_EQ(d.controlText(ProxyPage::kHttpServer), "typed");  // the text stays
        d.setControlText(ProxyPage::kHttpServer, "");
        // None with empty fields finishes without any message box.
        d.press(PSBTN_FINISH);
        EXPECT_FALSE(d.messageBoxShowing());
    });
    EXPECT_GT(result, 0);
    // Stored None: type 0, server "", and port 0xFFFFFFFF from -1.
    EXPECT_TRUE(saveProxySettings(choices.proxy));
    DWORD type = 9, port = 0;
    std::string server = "x";
    storedRow(&type, &server, &port);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(server, "");
    EXPECT_EQ(port, 0xFFFFFFFFu);
}

// A CERN row with only a host, or only a port, is refused with kIncomplete and the page stays.
// SOCKS with both fields empty is accepted and becomes type 0.
TEST_F(ProxyPageUi, IncompleteProxyStaysAndEmptyOneCountsAsNone) {
    ieAppPath.remove();
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        HWND current = d.waitForPage(ProxyPage::kHttpType);
        ASSERT_TRUE(current);
        d.selectComboEntry(ProxyPage::kHttpType, 1);
        d.setControlText(ProxyPage::kHttpServer, "gate");
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kIncomplete);
        // Only an OK button, no No: this tells the incomplete box apart from the kDiffers Yes/No
        // question.
        EXPECT_TRUE(GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO));
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), current);
        // A port alone is just as incomplete.
        d.setControlText(ProxyPage::kHttpServer, "");
        // The server is empty again, so only the port is filled.
        d.setControlText(ProxyPage::kHttpPort, "8080");
        d.press(PSBTN_FINISH);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kIncomplete);
        d.answer(box, IDOK);
        // SOCKS with neither: finishes, stored as none.
        d.selectComboEntry(ProxyPage::kHttpType, 2);
        // The server was already emptied above, so SOCKS finishes with neither field. The type is
        // still selected as 2, yet the row is kept as 0.
        d.setControlText(ProxyPage::kHttpPort, "");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxy.type, 0);
    saveProxySettings(choices.proxy);
    DWORD type = 9, port = 0;
    std::string server;
    storedRow(&type, &server, &port);
    EXPECT_EQ(type, 0u);
}

TEST_F(ProxyPageUi, DifferenceFromTheBrowserIsQuestioned) {
    // Internet Explorer's row pre-fills the page: CERN, "gate", 8080.
    setIeProxy(1, "http=gate:8080");
    ProxyPage page(nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runProxyPage(page, [](WizardDriver& d) {
        HWND current = d.waitForPage(ProxyPage::kHttpType);
        ASSERT_TRUE(current);
        EXPECT_EQ(d.comboSelection(ProxyPage::kHttpType), 1);
        EXPECT_EQ(d.controlText(ProxyPage::kHttpServer), "gate");
        EXPECT_EQ(d.controlText(ProxyPage::kHttpPort), "8080");
        EXPECT_TRUE(d.controlEnabled(ProxyPage::kHttpServer));
        // The comparison with the browser's row is case-sensitive: "Gate" against "gate" is asked
        // about.
        d.setControlText(ProxyPage::kHttpServer, "Gate");  // only the case differs
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kDiffers);
        d.answer(box, IDNO);
        EXPECT_EQ(d.currentPage(), current);
        // An incomplete row is refused before any question about the browser.
        d.setControlText(ProxyPage::kHttpPort, "");
        d.press(PSBTN_FINISH);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kIncomplete);
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), current);
        // Yes finishes with the user's values.
        d.setControlText(ProxyPage::kHttpPort, "3128");
        d.press(PSBTN_FINISH);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kDiffers);
        d.answer(box, IDYES);
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(choices.proxy.type, 1);
    EXPECT_STREQ(choices.proxy.server, "Gate");
    EXPECT_EQ(choices.proxy.port, 3128);
}

// A row typed on the page and finished: whether the difference from the browser is asked
// (answered Yes), and what the choices hold after.
TEST_F(ProxyPageUi, TypedRowsFinishWithOrWithoutTheQuestion) {
    // The three starting states. kStoredBesideTheBrowsers has both an Internet Explorer proxy and
    // a stored row.
    enum Before { kNoBrowser, kBrowserWithoutProxy, kStoredBesideTheBrowsers };
    struct Case {
        const char* name;
        Before before;
        int type;
        const char* server;
        const char* port;  // nullptr: the field is left as the page showed it
        bool questioned;
        int storedType;
        const char* storedServer;
        int storedPort;
    };
    // No browser: no question. A browser without a proxy: any chosen proxy is questioned. A stored
    // row: never questioned, and the untouched port keeps the stored 3128.
    const Case cases[] = {
        {"no browser", kNoBrowser, 2, "socks.example", "1080", false, 2, "socks.example", 1080},
        // A browser without a proxy questions a chosen one.
        {"browser without proxy", kBrowserWithoutProxy, 1, "gate", "80", true, 1, "gate", 80},
        // Stored settings are never questioned, whatever the browser has.
        {"stored settings", kStoredBesideTheBrowsers, 2, "other", nullptr, false, 2, "other", 3128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the Updates key and the Internet Explorer values and restores the app
        // path. An earlier case may have removed it, so this stops state carrying over between
        // cases.
        deleteKeyTree(HKEY_CURRENT_USER, kUpdatesPath);
        deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyEnable");
        deleteValue(HKEY_CURRENT_USER, kIeSettings, "ProxyServer");
        setString(HKEY_LOCAL_MACHINE, kIeAppPath, "", "C:\\Program Files\\Internet Explorer\\iexplore.exe");
        if (c.before == kNoBrowser) ieAppPath.remove();
        if (c.before == kStoredBesideTheBrowsers) {
            setIeProxy(1, "http=gate:8080");
            storeHttp(1, "stored", 3128);
        }
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        // `known` is checked only for the first two states. With a stored row,
        // StoredSettingsWinOverTheBrowser shows that `known` is false.
        if (c.before != kStoredBesideTheBrowsers) {
            EXPECT_EQ(choices.browser.known != 0, c.before == kBrowserWithoutProxy);
        }
        INT_PTR result = runProxyPage(page, [&c](WizardDriver& d) {
            ASSERT_TRUE(d.waitForPage(ProxyPage::kHttpType));
            if (c.before == kStoredBesideTheBrowsers) {
                EXPECT_EQ(d.controlText(ProxyPage::kHttpServer), "stored");
                EXPECT_EQ(d.controlText(ProxyPage::kHttpPort), "3128");
            }
            d.selectComboEntry(ProxyPage::kHttpType, c.type);
            d.setControlText(ProxyPage::kHttpServer, c.server);
            if (c.port) d.setControlText(ProxyPage::kHttpPort, c.port);
            d.press(PSBTN_FINISH);
            if (c.questioned) {
                HWND box = d.waitForMessageBox();
                ASSERT_TRUE(box);
                EXPECT_EQ(d.messageBoxText(box), kDiffers);
                d.answer(box, IDYES);
            } else {
                EXPECT_FALSE(d.messageBoxShowing());
            }
        });
        EXPECT_GT(result, 0);
        EXPECT_EQ(choices.proxy.type, c.storedType);
        EXPECT_STREQ(choices.proxy.server, c.storedServer);
        EXPECT_EQ(choices.proxy.port, c.storedPort);
    }
}

// With a browser whose settings differ, each row below is refused with its message before
// the question about the browser, and nothing is stored; a complete one is questioned and
// stored exactly.
TEST_F(ProxyPageUi, RowIsCompleteAndItsPortANumberBeforeTheBrowserQuestion) {
    // A port must be a decimal number from 1 to 65535 with nothing after it. The address is at
    // most 255 characters and may hold no control characters. Each refusal comes before the
    // browser question.
    const char kPortInvalid[] = "The HTTP proxy port must be a number from 1 to 65535.";
    const char kAddressNotOneLine[] =
        "The entry for \"HTTP proxy address\" contains a line break, a tab or another control "
        "character. Please type it on one line.";
    // 255 characters are accepted; host255 + "h", at 256, is refused as too long.
    const std::string host255(255, 'h');
    struct Case {
        int type;
        std::string server;
        const char* port;
        const char* message;  // null: questioned, answered Yes and stored
        int storedPort;
    };
    // "12abc" is refused although it starts with digits. "99999999999" is refused, though it
    // exceeds the 32-bit range. "-1" is refused for SOCKS as for CERN.
    const Case cases[] = {
        {1, "proxy", "", kIncomplete, 0},
        {1, "", "8080", kIncomplete, 0},
        {1, "proxy", "0", kPortInvalid, 0},
        {1, "proxy", "65536", kPortInvalid, 0},
        {1, "proxy", "abc", kPortInvalid, 0},
        {1, "proxy", "12abc", kPortInvalid, 0},
        {2, "proxy", "-1", kPortInvalid, 0},
        {2, "proxy", "99999999999", kPortInvalid, 0},
        {1, "proxy\r\nx", "8080", kAddressNotOneLine, 0},
        {1, host255 + "h", "8080",
         "The entry for \"HTTP proxy address\" is too long. Please shorten it to at most 255 "
         "characters.", 0},
        {1, host255, "65535", nullptr, 65535},
        {2, "proxy", "1", nullptr, 1},
    };
    for (const Case& c : cases) {
        // Only the first 20 characters of the server go into the trace, so the 255-character host
        // does not flood the output.
        SCOPED_TRACE(c.server.substr(0, 20) + ":" + c.port);
        deleteKeyTree(HKEY_CURRENT_USER, kUpdatesPath);
        // The browser row is http gate:8080, so every accepted row here differs from it and goes
        // through kDiffers answered Yes.
        setIeProxy(1, "http=gate:8080");
        ProxyPage page(nullptr, 0xEFD7FF, loaded());
        INT_PTR result = runProxyPage(page, [&c](WizardDriver& d) {
            HWND current = d.waitForPage(ProxyPage::kHttpType);
            ASSERT_TRUE(current);
            d.selectComboEntry(ProxyPage::kHttpType, c.type);
            d.setControlText(ProxyPage::kHttpServer, c.server.c_str());
            d.setControlText(ProxyPage::kHttpPort, c.port);
            d.press(PSBTN_FINISH);
            HWND box = d.waitForMessageBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(d.messageBoxText(box), c.message ? c.message : kDiffers);
            if (!c.message) {
                d.answer(box, IDYES);
                return;
            }
            d.answer(box, IDOK);
            EXPECT_EQ(d.currentPage(), current);
            // A refused row is left by cancelling the sheet. Any confirmation box is answered Yes;
            // waitForMessageBox may return null when none appears.
            d.press(PSBTN_CANCEL);
            if (HWND ask = d.waitForMessageBox()) d.answer(ask, IDYES);
        });
        if (c.message) {
            // For refused rows only the unfinished result is checked.
            EXPECT_LE(result, 0);
            continue;
        }
        EXPECT_GT(result, 0);
        EXPECT_TRUE(saveProxySettings(choices.proxy));
        DWORD type = 9, port = 0;
        std::string server;
        storedRow(&type, &server, &port);
        EXPECT_EQ(type, static_cast<DWORD>(c.type));
        EXPECT_EQ(server, c.server);
        // The stored port is compared as a DWORD with the port given in the case.
        EXPECT_EQ(port, static_cast<DWORD>(c.storedPort));
    }
}
