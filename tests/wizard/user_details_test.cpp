// The user details page: its defaults, its country box, its layout and what it stores.
#include "tests/wizard/environment.h"

#include <commctrl.h>

#include <string>

#include "tests/common/windows_family.h"
#include "wizard/proxy_page.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

namespace {

// Fixture with no members of its own; the tests use its `choices`, `context`, `picture` and
// loaded().
class UserDetails : public PageEnvironment {};

// Same as runProxyPage, but for any WizardPage.
INT_PTR runPage(WizardPage& page, const std::function<void(WizardDriver&)>& script) {
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&page);
    return runWizard(sheet, script);
}

// Writes the same owner and organization under both the NT and the other Windows key, so results
// do not depend on which family is running. RegistrationOfTheRunningWindowsFamily sets them
// differently.
void setRegistration(const char* owner, const char* organization) {
    for (const char* key : {kWindowsNtKey, kWindowsKey}) {
        setString(HKEY_LOCAL_MACHINE, key, "RegisteredOwner", owner);
        setString(HKEY_LOCAL_MACHINE, key, "RegisteredOrganization", organization);
    }
}

// The read's success is ignored. The value starts as "<missing>", so an expected "" is not met by
// the seed.
std::string stored(const char* name) {
    std::string value = "<missing>";
    readStringValue(HKEY_CURRENT_USER, kUpdatesPath, name, &value);
    return value;
}

}  // namespace

TEST_F(UserDetails, FirstInstallationTakesWindowsRegistrationAndLocale) {
    setRegistration("Ann Owner", "Owner Corp");
    // An Updates key without "username" is no earlier installation.
    setString(HKEY_CURRENT_USER, kUpdatesPath, "email", "old@example.com");
    // With no "username", registration comes from Windows, the stored email is not taken, and the
    // country comes from the user locale's English name.
    UserDetailsPage page(*context, picture, 0xEFD7FF, loaded());
    EXPECT_STREQ(choices.fullName, "Ann Owner");
    EXPECT_STREQ(choices.company, "Owner Corp");
    EXPECT_STREQ(choices.email, "");
    // choices.country equals the locale's LOCALE_SENGCOUNTRY text before the page runs. After
    // Finish it holds the selected entry's match name.
    char localeCountry[256] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, localeCountry, sizeof localeCountry);
    EXPECT_STREQ(choices.country, localeCountry);
    INT_PTR result = runPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(UserDetailsPage::kCountryBox));
        EXPECT_EQ(d.controlText(UserDetailsPage::kHeading), "Please register your copy of PhoneMossel.");
        EXPECT_EQ(d.controlText(UserDetailsPage::kFullNameLabel), "&Full name:");
        EXPECT_EQ(d.controlText(UserDetailsPage::kCountryLabel), "&Country:");
        EXPECT_EQ(d.controlText(UserDetailsPage::kFullNameEdit), "Ann Owner");
        EXPECT_EQ(d.controlText(UserDetailsPage::kCompanyEdit), "Owner Corp");
        EXPECT_EQ(d.controlText(UserDetailsPage::kEmailEdit), "");
        EXPECT_EQ(d.controlText(UserDetailsPage::kZipEdit), "");
        EXPECT_EQ(d.comboEntry(UserDetailsPage::kCountryBox, d.comboSelection(UserDetailsPage::kCountryBox)),
                  "United States of America");

        // "Other", then the countries in the locale's order, case ignored.
        ASSERT_EQ(d.comboCount(UserDetailsPage::kCountryBox), 237);
        // 237 entries: "Other", then 236 countries. CompareStringA returns CSTR_LESS_THAN,
        // CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3), so at most CSTR_EQUAL means each name does
        // not sort after the next.
        EXPECT_EQ(d.comboEntry(UserDetailsPage::kCountryBox, 0), "Other");
        int guinea = -1, guineaBissau = -1;
        std::string previous = d.comboEntry(UserDetailsPage::kCountryBox, 1);
        for (int i = 2; i < 237; ++i) {
            std::string name = d.comboEntry(UserDetailsPage::kCountryBox, i);
            EXPECT_LE(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, previous.c_str(), -1,
                                     name.c_str(), -1),
                      CSTR_EQUAL)
                << previous << " / " << name;
            if (name == "Guinea") guinea = i;
            if (name == "Guinea-Bissau") guineaBissau = i;
            previous = name;
        }
        // Both names must be found, with "Guinea" before "Guinea-Bissau".
        EXPECT_GT(guinea, 0);
        EXPECT_LT(guinea, guineaBissau);

        // Labels as wide as the widest label; the fields after them to the page's edge, the
        // zip field half as wide.
        // Widths are the labels' texts in their own font, in the page's dialog units.
        int w = 0;
        // The label ids must be consecutive from kFullNameLabel in this array's order. The loop
        // below walks the same range up to kCountryLabel. Worked example with w 60: fields run
        // from 152 to 276, 124 units, and zip is (184-60)/2 = 62, half of that.
        const char* const labels[] = {"&Full name:", "Com&pany name:", "&Email address:", "&Zip code:",
                                      "&Country:"};
        for (int i = 0; i < 5; ++i) {
            int width = d.textUnits(UserDetailsPage::kFullNameLabel + i, labels[i], false);
            if (width > w) w = width;
        }
        for (int id = UserDetailsPage::kFullNameLabel; id <= UserDetailsPage::kCountryLabel; ++id) {
            RECT r = d.controlPixels(id);
            EXPECT_EQ(r.right - r.left, d.pagePixels(w)) << id;
        }
        for (int id : {int(UserDetailsPage::kFullNameEdit), int(UserDetailsPage::kCompanyEdit),
                       int(UserDetailsPage::kEmailEdit), int(UserDetailsPage::kCountryBox)}) {
            RECT r = d.controlPixels(id);
            EXPECT_EQ(r.left, d.pageLeft(w + 92)) << id;
            EXPECT_EQ(r.right, d.pageLeft(276)) << id;  // the page's right edge
        }
        RECT zip = d.controlPixels(UserDetailsPage::kZipEdit);
        EXPECT_EQ(zip.left, d.pageLeft(w + 92));
        EXPECT_EQ(zip.right - zip.left, d.pageWidth(w + 92, (184 - w) / 2));
        d.screenshot("user_details");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    // The entry shown is "United States of America", but the choice kept is its match name.
    EXPECT_STREQ(choices.country, "United States");  // the match name, not the name shown
    saveUserDetails(choices);
    EXPECT_EQ(stored("username"), "Ann Owner");
    EXPECT_EQ(stored("company"), "Owner Corp");
    EXPECT_EQ(stored("email"), "");
    EXPECT_EQ(stored("zip"), "");
    EXPECT_EQ(stored("country"), "United States");
}

TEST_F(UserDetails, LaterInstallationShowsStoredValues) {
    // A stored "username" makes this a later installation. The stored values are shown instead of
    // the Windows registration.
    setRegistration("Ann Owner", "Owner Corp");
    setString(HKEY_CURRENT_USER, kUpdatesPath, "username", "Stored Name");
    setString(HKEY_CURRENT_USER, kUpdatesPath, "email", "s@example.com");
    setString(HKEY_CURRENT_USER, kUpdatesPath, "company", "Stored Ltd");
    setString(HKEY_CURRENT_USER, kUpdatesPath, "zip", std::string(600, '9').c_str());  // too long
    setString(HKEY_CURRENT_USER, kUpdatesPath, "country", "Atlantis");
    UserDetailsPage page(*context, nullptr, 0xEFD7FF, loaded());
    // A 600-character zip is dropped. The unknown country "Atlantis" selects "Other", and "Other"
    // is what is kept.
    EXPECT_STREQ(choices.zip, "");  // a stored value too long for its field is not taken over
    INT_PTR result = runPage(page, [&](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(UserDetailsPage::kCountryBox));
        EXPECT_EQ(d.controlText(UserDetailsPage::kFullNameEdit), "Stored Name");
        EXPECT_EQ(d.controlText(UserDetailsPage::kEmailEdit), "s@example.com");
        EXPECT_EQ(d.controlText(UserDetailsPage::kCompanyEdit), "Stored Ltd");
        EXPECT_EQ(d.comboSelection(UserDetailsPage::kCountryBox), 0);  // "Other"
        // An emptied email is accepted and stored as "".
        d.setControlText(UserDetailsPage::kEmailEdit, "");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_STREQ(choices.country, "Other");
    saveUserDetails(choices);
    EXPECT_EQ(stored("username"), "Stored Name");
    EXPECT_EQ(stored("email"), "");
    EXPECT_EQ(stored("company"), "Stored Ltd");
}

// What is typed is stored exactly, or refused with a message that says why and the page
// stays with nothing stored; typing (or pasting) stops at what is stored.
TEST_F(UserDetails, TypedTextIsStoredExactlyOrRefusedWithItsReason) {
    // Full name and company allow 1023 characters, zip 511. Typing stops at the limit (1100 typed
    // gives 1023, 600 gives 511). Text put in whole beyond the limit is refused on Finish.
    const std::string name1023(1023, 'n'), name1100(1100, 'n'), zip511(511, 'z');
    struct Case {
        int field;
        const char* value;  // the stored value's name
        std::string set;    // put into the field whole (as a program or a paste of old could)
        std::string typed;  // typed into it, within its limit; used when `set` is empty
        std::string message;  // "" when accepted
        std::string stored;
    };
    const std::string tooLongName =
        "The entry for \"Full name\" is too long. Please shorten it to at most 1023 characters.";
    // Line breaks and tabs are refused as control characters. Bytes above 0x7F are accepted and
    // stored byte for byte.
    const Case cases[] = {
        {UserDetailsPage::kFullNameEdit, "username", "", name1100, "", name1023},
        {UserDetailsPage::kFullNameEdit, "username", name1100, "", tooLongName, ""},
        {UserDetailsPage::kFullNameEdit, "username", name1023, "", "", name1023},
        {UserDetailsPage::kCompanyEdit, "company", std::string(35000, 'c'), "",
         "The entry for \"Company name\" is too long. Please shorten it to at most 1023 characters.", ""},
        {UserDetailsPage::kZipEdit, "zip", std::string(512, 'z'), "",
         "The entry for \"Zip code\" is too long. Please shorten it to at most 511 characters.", ""},
        {UserDetailsPage::kZipEdit, "zip", "", std::string(600, 'z'), "", zip511},
        {UserDetailsPage::kEmailEdit, "email", "a@b.c\r\nBcc: x@y.z", "",
         "The entry for \"Email address\" contains a line break, a tab or another control "
         "character. Please type it on one line.", ""},
        {UserDetailsPage::kCompanyEdit, "company", "Owner\tCorp", "",
         "The entry for \"Company name\" contains a line break, a tab or another control "
         "character. Please type it on one line.", ""},
        {UserDetailsPage::kFullNameEdit, "username", "\xD6laf \xC9mile", "", "", "\xD6laf \xC9mile"},
    };
    for (const Case& c : cases) {
        // At most 40 characters of the text go into the trace.
        SCOPED_TRACE(std::string(c.value) + ": " + (c.set.empty() ? c.typed : c.set).substr(0, 40));
        deleteKeyTree(HKEY_CURRENT_USER, kUpdatesPath);
        // Only "username" is stored, so each case starts as a later installation with the other
        // fields empty.
        setString(HKEY_CURRENT_USER, kUpdatesPath, "username", "Stored Name");
        UserDetailsPage page(*context, nullptr, 0xEFD7FF, loaded());
        INT_PTR result = runPage(page, [&](WizardDriver& d) {
            HWND current = d.waitForPage(UserDetailsPage::kCountryBox);
            ASSERT_TRUE(current);
            // setControlText puts the whole text in past the field's limit. typeText enters it as
            // keystrokes, which the limit stops.
            if (!c.set.empty()) d.setControlText(c.field, c.set.c_str());
            else d.typeText(c.field, c.typed.c_str());
            d.press(PSBTN_FINISH);
            if (c.message.empty()) {
                EXPECT_FALSE(d.messageBoxShowing());
                return;
            }
            HWND box = d.waitForMessageBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(d.messageBoxText(box), c.message);
            d.answer(box, IDOK);
            EXPECT_EQ(d.currentPage(), current);
            // After a refusal the sheet is cancelled; any confirmation is answered Yes, so the
            // result is at most 0.
            d.press(PSBTN_CANCEL);
            if (HWND ask = d.waitForMessageBox()) d.answer(ask, IDYES);
        });
        if (c.message.empty()) {
            EXPECT_GT(result, 0);
            saveUserDetails(choices);
            EXPECT_EQ(stored(c.value), c.stored);
        } else {
            EXPECT_LE(result, 0);
        }
    }
}

TEST_F(UserDetails, ChosenCountryIsStoredByItsMatchName) {
    setString(HKEY_CURRENT_USER, kUpdatesPath, "username", "x");
    // A lowercase, differently spelled stored country still selects "Hong Kong", and finishing
    // keeps "Hong Kong".
    setString(HKEY_CURRENT_USER, kUpdatesPath, "country", "hong kong s.a.r.");
    UserDetailsPage page(*context, nullptr, 0xEFD7FF, loaded());
    INT_PTR result = runPage(page, [](WizardDriver& d) {
        ASSERT_TRUE(d.waitForPage(UserDetailsPage::kCountryBox));
        EXPECT_EQ(d.comboEntry(UserDetailsPage::kCountryBox, d.comboSelection(UserDetailsPage::kCountryBox)),
                  "Hong Kong");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    EXPECT_STREQ(choices.country, "Hong Kong");
}

TEST_F(UserDetails, RegistrationOfTheRunningWindowsFamily) {
    // The two keys hold different names, so the expectations show the page reads the key of the
    // running family.
    setString(HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOwner", "NT Owner");
    setString(HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOrganization", "NT Corp");
    setString(HKEY_LOCAL_MACHINE, kWindowsKey, "RegisteredOwner", "Nine Owner");
    setString(HKEY_LOCAL_MACHINE, kWindowsKey, "RegisteredOrganization", "Nine Corp");
    UserDetailsPage page(*context, nullptr, 0xEFD7FF, loaded());
    EXPECT_STREQ(choices.fullName, runningAs9x() ? "Nine Owner" : "NT Owner");
    EXPECT_STREQ(choices.company, runningAs9x() ? "Nine Corp" : "NT Corp");
}
