// Text that the ANSI code page (1252 here) cannot hold, typed into the wizard's fields: each
// such entry is refused with a message that names its characters, the page stays with the
// focus in the field and nothing is taken; text the code page holds is taken exactly.
#include "tests/wizard/environment.h"

#include <commctrl.h>
#include <shlobj.h>

#include <string>

#include "tests/common/regsnap.h"
#include "tests/common/windows_family.h"
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/user_details_page.h"

namespace {

class CodePage : public PageEnvironment {};

struct Refusal {
    int field;
    std::wstring typed;
    std::string message;
};

std::string fieldMessage(const char* name, const char* characters) {
    return std::string("The entry for \"") + name +
           "\" contains characters that this Windows cannot keep here (" + characters +
           "). Please type it without them.";
}

std::string pathMessage(const char* characters) {
    return std::string("The installation path contains characters that this Windows cannot "
                       "keep in a path here (") +
           characters + "). Please choose a path without them.";
}

// Types each entry at the keyboard, presses Next and expects its message; the page stays,
// the focus is in the field, which still shows what was typed. The field is emptied after.
void expectRefusals(WizardDriver& d, HWND page, const Refusal* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Refusal& c = cases[i];
        SCOPED_TRACE(c.message);
        d.typeUnicode(c.field, c.typed);
        ASSERT_EQ(d.controlTextWide(c.field), c.typed);
        d.press(PSBTN_NEXT);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), c.message);
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), page);
        EXPECT_EQ(d.focus(), GetDlgItem(page, c.field));
        EXPECT_EQ(d.controlTextWide(c.field), c.typed);
        d.setControlText(c.field, "");
    }
}

BOOL CALLBACK findFolderBrowser(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32];
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameA(window, name, sizeof name) || lstrcmpA(name, "#32770") != 0 ||
        !FindWindowExA(window, nullptr, "SysTreeView32", nullptr))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The folder browser of this process, once shown; null after the deadline.
HWND waitForFolderBrowser() {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(20)) {
        HWND browser = nullptr;
        EnumWindows(findFolderBrowser, reinterpret_cast<LPARAM>(&browser));
        if (browser) return browser;
    }
    return nullptr;
}

// Walks from the licence to the user details page: that page, or null after a failure.
HWND walkToUserDetails(WizardDriver& d) {
    HWND page = d.waitForPage(LicencePage::kLicenceText);
    if (!page) return nullptr;
    d.press(PSBTN_NEXT);
    page = d.waitForPage(NoticePage::kNoticeText, page);
    if (!page) return nullptr;
    d.press(PSBTN_NEXT);
    return d.waitForPage(UserDetailsPage::kCountryBox, page);
}

}  // namespace

// A folder picked with Browse comes back exactly, so that a folder outside the code page is
// refused naming its characters, as typed text is.
TEST_F(CodePage, AFolderPickedOutsideTheCodePageIsRefusedNamingItsCharacters) {
    ASSERT_FALSE(runningAs9x());
    ASSERT_EQ(GetACP(), 1252u);
    const std::wstring root = L"C:\\mossel-browse";
    const std::wstring folder = root + L"\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B";
    CreateDirectoryW(root.c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::string defaultPath;
    const RegistrySnapshot before = takeSnapshot();
    INT_PTR result = runSetupPages([&](WizardDriver& d) {
        HWND page = walkToUserDetails(d);
        ASSERT_TRUE(page);
        d.setControlText(UserDetailsPage::kFullNameEdit, "Olaf");
        d.press(PSBTN_NEXT);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, page);
        ASSERT_TRUE(page);
        defaultPath = d.controlText(InstallOptionsPage::kPathEdit);
        PostMessageA(GetDlgItem(page, InstallOptionsPage::kBrowse), BM_CLICK, 0, 0);
        HWND browser = waitForFolderBrowser();
        ASSERT_TRUE(browser) << "the folder browser did not appear";
        // The browser runs on the wizard's thread of this process: the path's pointer holds.
        // It is asked again until the tree, filled as the dialog starts, shows the folder.
        HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
        std::wstring selected;
        for (DWORD start = GetTickCount();
             selected != folder.substr(root.size() + 1) && GetTickCount() - start < 30000;
             Sleep(20)) {
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            wchar_t label[MAX_PATH] = L"";
            TVITEMW item = {};
            item.mask = TVIF_TEXT;
            item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            item.pszText = label;
            item.cchTextMax = MAX_PATH;
            if (item.hItem && SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
                selected = label;
        }
        ASSERT_EQ(selected, folder.substr(root.size() + 1)) << "the browser did not select the folder";
        PostMessageA(browser, WM_COMMAND, IDOK, 0);
        for (DWORD start = GetTickCount(); IsWindow(browser) && GetTickCount() - start < 30000;)
            Sleep(20);
        ASSERT_FALSE(IsWindow(browser));
        d.settle();
        EXPECT_EQ(d.controlTextWide(InstallOptionsPage::kPathEdit), folder);
        d.press(PSBTN_NEXT);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), pathMessage("U+041F U+0440 U+043E U+0433 U+0430 U+043C U+044B"));
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), page);
        d.setControlText(InstallOptionsPage::kPathEdit, defaultPath.c_str());
        d.press(PSBTN_NEXT);
        page = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(page);
        d.press(PSBTN_FINISH);
    });
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(root.c_str());
    EXPECT_GT(result, 0);
    for (const RegistryChange& change : compareSnapshots(before, takeSnapshot()))
        ADD_FAILURE() << "changed: " << change.entry;
    EXPECT_EQ(std::string(choices.installPath), defaultPath);
}

TEST_F(CodePage, TextOutsideTheCodePageIsRefusedNamingItsCharacters) {
    // The NT family (the 9x family has the code page alone), code page 1252.
    ASSERT_FALSE(runningAs9x());
    ASSERT_EQ(GetACP(), 1252u);
    const Refusal details[] = {
        {UserDetailsPage::kFullNameEdit, L"\u0418\u0432\u0430\u043D \u041F\u0435\u0442\u0440\u043E\u0432 \u00D6laf",
         fieldMessage("Full name", "U+0418 U+0432 U+0430 U+043D U+041F U+0435 U+0442 U+0440 U+043E")},
        // Best fit would make it "Lukasz Waz".
        {UserDetailsPage::kFullNameEdit, L"\u0141ukasz W\u0105\u017C",
         fieldMessage("Full name", "U+0141 U+0105 U+017C")},
        {UserDetailsPage::kCompanyEdit, L"\u041E\u041E\u041E \u00ABM\u00BB",
         fieldMessage("Company name", "U+041E")},
        {UserDetailsPage::kEmailEdit, L"ivan@\u043F\u0440\u0438\u043C\u0435\u0440.com",
         fieldMessage("Email address", "U+043F U+0440 U+0438 U+043C U+0435")},
        {UserDetailsPage::kZipEdit, L"\u2116 12345", fieldMessage("Zip code", "U+2116")},
    };
    const Refusal paths[] = {
        // Best fit would make it C:\Lódz.
        {InstallOptionsPage::kPathEdit, L"C:\\\u0141\u00F3d\u017A", pathMessage("U+0141 U+017A")},
        {InstallOptionsPage::kPathEdit, L"C:\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B",
         pathMessage("U+041F U+0440 U+043E U+0433 U+0430 U+043C U+044B")},
    };
    const Refusal proxy[] = {
        {ProxyPage::kHttpServer, L"\u043F\u0440\u043E\u043A\u0441\u0438.example",
         fieldMessage("HTTP proxy address", "U+043F U+0440 U+043E U+043A U+0441 U+0438")},
    };
    // The browser's proxy is the one finally typed: no question about a difference.
    setIeProxy(1, "http=gate:8080");
    std::string defaultPath;
    const RegistrySnapshot before = takeSnapshot();
    INT_PTR result = runSetupPages([&](WizardDriver& d) {
        HWND page = walkToUserDetails(d);
        ASSERT_TRUE(page);
        // Fields that keep what is typed whatever the code page: an ANSI field would turn
        // those characters into "?" as they arrive.
        EXPECT_TRUE(IsWindowUnicode(GetDlgItem(page, UserDetailsPage::kFullNameEdit)));
        expectRefusals(d, page, details, sizeof details / sizeof details[0]);
        d.typeUnicode(UserDetailsPage::kFullNameEdit, L"\u00D6laf M\u00FCller");
        d.press(PSBTN_NEXT);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, page);
        ASSERT_TRUE(page);
        defaultPath = d.controlText(InstallOptionsPage::kPathEdit);
        expectRefusals(d, page, paths, sizeof paths / sizeof paths[0]);
        d.setControlText(InstallOptionsPage::kPathEdit, defaultPath.c_str());
        d.press(PSBTN_NEXT);
        page = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(page);
        d.selectComboEntry(ProxyPage::kHttpType, 1);
        d.setControlText(ProxyPage::kHttpPort, "8080");
        expectRefusals(d, page, proxy, sizeof proxy / sizeof proxy[0]);
        // A port of digits the code page lacks (full-width, which best fit makes "80").
        d.setControlText(ProxyPage::kHttpServer, "gate");
        SendMessageW(GetDlgItem(page, ProxyPage::kHttpPort), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"\uFF18\uFF10"));
        d.press(PSBTN_FINISH);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), "The HTTP proxy port must be a number from 1 to 65535.");
        d.answer(box, IDOK);
        EXPECT_EQ(d.currentPage(), page);
        d.setControlText(ProxyPage::kHttpPort, "8080");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    // The pages wrote nothing; what the code page holds is taken exactly.
    for (const RegistryChange& change : compareSnapshots(before, takeSnapshot()))
        ADD_FAILURE() << "changed: " << change.entry;
    EXPECT_STREQ(choices.fullName, "\xD6laf M\xFC" "ller");
    EXPECT_EQ(std::string(choices.installPath), defaultPath);
    EXPECT_STREQ(choices.proxy.server, "gate");
    EXPECT_EQ(choices.proxy.port, 8080);
    saveUserDetails(choices);
    std::string stored;
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "username", &stored));
    EXPECT_EQ(stored, "\xD6laf M\xFC" "ller");
}
