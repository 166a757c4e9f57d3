// The whole wizard as the setup builds it: five real pages with the wizard picture.
#include "tests/wizard/environment.h"

#include <commctrl.h>

#include <string>

#include "support/bytes.h"
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

namespace {

// Adds nothing to PageEnvironment: the registry helpers, runSetupPages, runWizard, choices,
// commitAll, context and loaded() used below all come from it.
class FullWizard : public PageEnvironment {};

// Checks the button row of every page after the licence: Back shown and enabled, and exactly one
// of Next and Finish shown, Finish only when `last` is true.
void expectStandardButtons(WizardDriver& d, bool last) {
    EXPECT_TRUE(d.buttonVisible(kSheetBack));
    EXPECT_TRUE(d.buttonEnabled(kSheetBack));
    EXPECT_EQ(d.buttonText(kSheetBack), "< &Back");
    EXPECT_EQ(d.buttonVisible(kSheetNext), !last);
    EXPECT_EQ(d.buttonVisible(kSheetFinish), last);
    // Picks the visible button's id and its label together, so one check covers both the last page
    // and the others.
    EXPECT_EQ(d.buttonText(last ? kSheetFinish : kSheetNext), last ? "Finish" : "&Next >");
    EXPECT_EQ(d.buttonText(IDCANCEL), "Cancel");
}

}  // namespace

// Each waitForPage after the first passes the page just left, so the wait ends only once the sheet
// has really moved on and not on the old page, which may still be current just after a press.
TEST_F(FullWizard, EveryPageInTurnThenCommitAll) {
    // The test never types a name, so the owner set in both keys is the name expected under
    // "username" after commitAll.
    setString(HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOwner", "Ann Owner");
    setString(HKEY_LOCAL_MACHINE, kWindowsKey, "RegisteredOwner", "Ann Owner");
    // The proxy page shows the host part as the HTTP server, and the commit splits "gate:8080"
    // into server "gate" and port 8080 with type 1, as checked below.
    setIeProxy(1, "http=gate:8080");
    INT_PTR result = runSetupPages([](WizardDriver& d) {
        // The licence page has no Back button, names Next "&Yes" and Cancel "&No", and hides
        // Finish.
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        ASSERT_TRUE(page);
        EXPECT_FALSE(d.buttonVisible(kSheetBack));
        EXPECT_EQ(d.buttonText(kSheetNext), "&Yes");
        EXPECT_EQ(d.buttonText(IDCANCEL), "&No");
        EXPECT_FALSE(d.buttonVisible(kSheetFinish));
        d.screenshot("page1_licence");
        // press only posts the request; the next waitForPage is what waits for the move.
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        ASSERT_TRUE(page);
        expectStandardButtons(d, false);
        d.screenshot("page2_notice");
        d.press(PSBTN_NEXT);
        page = d.waitForPage(UserDetailsPage::kCountryBox, page);
        ASSERT_TRUE(page);
        expectStandardButtons(d, false);
        // The script sets only email and zip; the country is never chosen, yet "United States" is
        // expected after the commit.
        d.setControlText(UserDetailsPage::kEmailEdit, "ann@example.com");
        d.setControlText(UserDetailsPage::kZipEdit, "12345");
        d.screenshot("page3_user_details");
        d.press(PSBTN_NEXT);
        page = d.waitForPage(InstallOptionsPage::kPathEdit, page);
        ASSERT_TRUE(page);
        expectStandardButtons(d, false);
        // The folder is only recorded in choices: the file-attribute check after the run shows
        // that finishing does not create it.
        d.setControlText(InstallOptionsPage::kPathEdit, "C:\\Mossel Test Target");
        d.screenshot("page4_install_options");
        d.press(PSBTN_NEXT);
        page = d.waitForPage(ProxyPage::kIntroduction, page);
        ASSERT_TRUE(page);
        // The proxy page is the last one added, so Finish replaces Next here.
        expectStandardButtons(d, true);
        EXPECT_EQ(d.controlText(ProxyPage::kHttpServer), "gate");
        d.screenshot("page5_proxy");
        d.press(PSBTN_FINISH);
    });
    // A run ended by Finish is expected to return a positive result; the cancelled run in the next
    // test returns 0.
    ASSERT_GT(result, 0);
    char path[260];
    copyText(path, sizeof path, choices.installPath);
    EXPECT_STREQ(path, "C:\\Mossel Test Target");
    // The script never touches the options page's check boxes, so this is the value the page
    // starts with.
    EXPECT_TRUE(choices.desktopIcon);
    EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);

    // commitAll writes the choices as values of kUpdatesPath under HKEY_CURRENT_USER; each one is
    // read back below.
    EXPECT_TRUE(commitAll(choices));
    std::string text;
    DWORD value = 0;
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "username", &text));
    EXPECT_EQ(text, "Ann Owner");
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "email", &text));
    EXPECT_EQ(text, "ann@example.com");
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "zip", &text));
    EXPECT_EQ(text, "12345");
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "country", &text));
    EXPECT_EQ(text, "United States");
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", &value));
    EXPECT_EQ(value, 0x38u);
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", &value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyServer", &text));
    EXPECT_EQ(text, "gate");
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyPort", &value));
    EXPECT_EQ(value, 8080u);
}

// Cancels on the licence page, so the user details, options and proxy pages are never shown, yet
// commitAll still writes their choices.
TEST_F(FullWizard, PagesNeverReachedCommitWhatTheyLoaded) {
    // Both values are stored before the pages are built, and are expected back after the commit.
    setString(HKEY_CURRENT_USER, kUpdatesPath, "username", "Stored Name");
    setString(HKEY_CURRENT_USER, kUpdatesPath, "country", "Germany");
    LicencePage licence(nullptr, 0xEFD7FF);
    UserDetailsPage details(*context, nullptr, 0xEFD7FF, loaded());
    InstallOptionsPage options(nullptr, 0xEFD7FF, loadedPlan());
    ProxyPage proxy(nullptr, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    // The casts give the braced list a single element type, WizardPage*, so the loop can take the
    // four pages in order.
    for (WizardPage* page : {static_cast<WizardPage*>(&licence), static_cast<WizardPage*>(&details),
                             static_cast<WizardPage*>(&options), static_cast<WizardPage*>(&proxy)}) {
        sheet.addPage(page);
    }
    // Cancel raises a confirmation box; answering Yes ends the run.
    INT_PTR result = runWizard(sheet, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(LicencePage::kLicenceText));
        d.press(PSBTN_CANCEL);
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        d.answer(box, IDYES);
    });
    EXPECT_EQ(result, 0);
    // The settings are saved from the choices after an installation; pages that were never
    // shown leave their loaded values in them. The stored ones go first, so that what is read
    // back below is what the commit wrote from the choices.
    deleteKeyTree(HKEY_CURRENT_USER, kUpdatesPath);
    // Proves that the delete took the stored value, so a "username" read later can come only from
    // commitAll.
    ASSERT_FALSE(valuePresent(HKEY_CURRENT_USER, kUpdatesPath, "username"));
    EXPECT_TRUE(commitAll(choices));
    std::string text;
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "username", &text));
    EXPECT_EQ(text, "Stored Name");
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesPath, "country", &text));
    EXPECT_EQ(text, "Germany");
    DWORD value = 0;
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "Subscribe", &value));
    // The same Subscribe value as after the full run, though its page never showed here.
    EXPECT_EQ(value, 0x38u);
    // The HTTP row is the one stored, as an unattended run stores it: "None" here.
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesPath, "HTTPProxyType", &value));
    EXPECT_EQ(value, 0u);
}
