/*
 * Collects the user's name, company, e-mail address, postcode and country. The country box lists
 * the table's entries sorted by display name, entry 0 first, from a DPA whose order is the box's,
 * so a box index finds its entry and the default is the entry whose match name best fits the
 * stored country. Leaving the page copies the fields back to the choices; Next and Finish copy
 * them and then refuse any that their checks reject.
 */
#include "wizard/user_details_page.h"

#include "model/catalogue.h"
#include "model/context.h"
#include "support/system.h"
#include "support/text.h"
#include "wizard/country_match.h"

namespace {

int CALLBACK compareDisplayNames(void* a, void* b, LPARAM) {
    return compareText(static_cast<const CountryEntry*>(a)->displayName,
                       static_cast<const CountryEntry*>(b)->displayName);
}

// The byte is widened through unsigned char so that characters above 127 do not sign-extend into
// the pointer's high word.
char upperChar(char c) {
    // CharUpperA converts a single character when the pointer's high word is zero.
    return static_cast<char>(reinterpret_cast<UINT_PTR>(
        CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
}

bool isLetter(char c) { return IsCharAlphaA(c) != 0; }

}  // namespace

UserDetailsPage::UserDetailsPage(const SetupContext& context, HBITMAP picture,
                                 COLORREF panelColour, SetupChoices& choices)
    : WizardPanelPage(kTemplateId, picture, panelColour), context_(context), choices_(choices),
      countryList_(nullptr) {}

UserDetailsPage::~UserDetailsPage() {
    if (countryList_) DPA_Destroy(countryList_);
}

void UserDetailsPage::buildCountryBox() {
    if (countryList_) DPA_Destroy(countryList_);  // a new window of the same page
    countryList_ = DPA_CreateEx(1, GetProcessHeap());
    if (!countryList_) return;
    // Grown once to the table's size, so that the inserts need not reallocate.
    DPA_Grow(countryList_, kCountryRows);
    for (int i = 1; i < kCountryRows; ++i) DPA_InsertPtr(countryList_, DA_LAST, &countryTable[i]);
    DPA_Sort(countryList_, compareDisplayNames, 0);
    DPA_InsertPtr(countryList_, 0, &countryTable[0]);  // "Other" always first
    // The box receives the entries in the array's order, so box index i and array index i name the
    // same entry, which onKillActive relies on.
    int count = DPA_GetPtrCount(countryList_);
    for (int i = 0; i < count; ++i) {
        const CountryEntry* entry = static_cast<const CountryEntry*>(DPA_GetPtr(countryList_, i));
        SendDlgItemMessageA(window(), kCountryBox, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry->displayName));
    }
}

int UserDetailsPage::defaultCountry() const {
    if (!countryList_) return 0;
    const char* names[kCountryRows];
    int count = DPA_GetPtrCount(countryList_);
    // names holds kCountryRows pointers, so a longer array is cut to that many.
    if (count > kCountryRows) count = kCountryRows;
    for (int i = 0; i < count; ++i) {
        names[i] = static_cast<const CountryEntry*>(DPA_GetPtr(countryList_, i))->matchName;
    }
    // The position returned is also the box index to select; with no acceptable match it is 0, the
    // first entry.
    return static_cast<int>(
        bestCountryMatch(names, count, choices_.country, sizeof choices_.country, upperChar,
                         isLetter));
}

void UserDetailsPage::layOut() {
    const char* const labels[] = {txtFullName.text(), txtCompanyName.text(), txtEmail.text(),
                                  txtZipCode.text(), txtCountry.text()};
    int w = 0;
    // The label ids are taken as kFullNameLabel to kFullNameLabel + 4, in the order of labels.
    for (int i = 0; i < 5; ++i) {
        int width = textWidthOf(kFullNameLabel + i, labels[i], false);
        if (width > w) w = width;
    }
    for (int id = kFullNameLabel; id <= kCountryLabel; ++id) setControlWidth(id, w);
    // The fields start 92 units past the widest label and end at 276, the postcode taking half:
    // with w 60, x is 152, the width 124 and the postcode's 62.
    int x = w + 92, width = 184 - w;
    moveControl(kFullNameEdit, x, width);
    moveControl(kCompanyEdit, x, width);
    moveControl(kEmailEdit, x, width);
    moveControl(kCountryBox, x, width);
    moveControl(kZipEdit, x, (184 - w) / 2);
    for (int i = 0; i < 5; ++i) setItemText(kFullNameLabel + i, labels[i]);
}

bool UserDetailsPage::onInitDialog() {
    buildCountryBox();
    int selection = defaultCountry();
    setItemMessage(kHeading, txtUserDetailsHeading.text(), contextDisplayName(context_));
    layOut();
    // Each field takes no more than is stored.
    static const struct {
        int id;
        int capacity;
    } limits[] = {{kFullNameEdit, kDetailCapacity}, {kCompanyEdit, kDetailCapacity},
                  {kEmailEdit, kDetailCapacity}, {kZipEdit, kZipCapacity}};
    for (const auto& limit : limits)
        SendDlgItemMessageA(window(), limit.id, EM_LIMITTEXT, limit.capacity - 1, 0);
    setItemText(kFullNameEdit, choices_.fullName);
    setItemText(kCompanyEdit, choices_.company);
    setItemText(kEmailEdit, choices_.email);
    setItemText(kZipEdit, choices_.zip);
    SendDlgItemMessageA(window(), kCountryBox, CB_SETCURSEL, selection, 0);
    return true;
}

bool UserDetailsPage::onKillActive() {
    getItemText(kFullNameEdit, choices_.fullName, sizeof choices_.fullName);
    getItemText(kCompanyEdit, choices_.company, sizeof choices_.company);
    getItemText(kEmailEdit, choices_.email, sizeof choices_.email);
    getItemText(kZipEdit, choices_.zip, sizeof choices_.zip);
    LRESULT selection = SendDlgItemMessageA(window(), kCountryBox, CB_GETCURSEL, 0, 0);
    // With no selection or no list, the box's own text is stored as the country.
    const CountryEntry* entry =
        selection == CB_ERR || !countryList_
            ? nullptr
            : static_cast<const CountryEntry*>(DPA_GetPtr(countryList_, selection));
    if (entry) {
        copyText(choices_.country, sizeof choices_.country, entry->matchName);
    } else {
        getItemText(kCountryBox, choices_.country, sizeof choices_.country);
    }
    return false;
}

bool UserDetailsPage::onWizardFinish() { return blockNext(); }

// Every field is copied first; the checks then run in field order and stop at the first refusal,
// so one field is reported at a time.
bool UserDetailsPage::blockNext() {
    onKillActive();
    // A text longer than is stored, or of more than one line, is refused, never cut.
    // So is a character that the code page cannot hold: the installed program reads these
    // values through the ANSI calls.
    return !takeField(kFullNameEdit, choices_.fullName, sizeof choices_.fullName, checkFullName,
                      txtFullName.text()) ||
           !takeField(kCompanyEdit, choices_.company, sizeof choices_.company, checkCompany,
                      txtCompanyName.text()) ||
           !takeField(kEmailEdit, choices_.email, sizeof choices_.email, checkEmail,
                      txtEmail.text()) ||
           !takeField(kZipEdit, choices_.zip, sizeof choices_.zip, checkZip, txtZipCode.text());
}
