// The user's name, company, e-mail address, zip code and country, stored for the product
// family; filled in advance from an earlier installation or from Windows' registration.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "model/choices.h"
#include "wizard/panel_page.h"

class SetupContext;

class UserDetailsPage : public WizardPanelPage {
public:
    enum {
        kTemplateId = 104,
        kHeading = 600,
        kFullNameLabel = 601,
        kCompanyLabel = 602,
        kEmailLabel = 603,
        kZipLabel = 604,
        kCountryLabel = 605,
        kFullNameEdit = 606,
        kCompanyEdit = 607,
        kEmailEdit = 608,
        kZipEdit = 609,
        kCountryBox = 610,
    };

    // Shows and edits the user details of `choices`, which must outlive the page.
    UserDetailsPage(const SetupContext& context, HBITMAP picture, COLORREF panelColour,
                    SetupChoices& choices);
    ~UserDetailsPage() override;
    bool onInitDialog() override;
    bool blockNext() override;
    bool onWizardFinish() override;
    bool onKillActive() override;

private:
    void buildCountryBox();
    int defaultCountry() const;
    void layOut();

    const SetupContext& context_;
    SetupChoices& choices_;
    HDPA countryList_;
};
